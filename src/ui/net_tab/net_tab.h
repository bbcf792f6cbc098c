#pragma once
// The Networking view: a card with the history of the machine's total traffic and, below it,
// a table of the adapters with their state, hardware address, rates and totals. It only reads:
// no selection, sorting or action of its own.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/history.h"
#include "monitor/monitor_records.h"
#include "ui/themes/palette.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/inset_table.h"

namespace ui {

inline constexpr std::array<HeaderCell, 7> kNetworkColumns{{
    {"アダプタ名", 220},
    {"状態", 80},
    {"MAC アドレス", 130},
    {"受信速度", 100},
    {"送信速度", 100},
    {"累計受信", 100},
    {"累計送信", 100},
}};
// The adapter's name stays in view when the table scrolls sideways.
inline constexpr std::size_t kNetworkPinnedColumns = 1;

inline constexpr float kTrafficPeakFloor = 64.0f;  // KB/s: an idle link still gets a readable scale
inline constexpr float kTrafficHeadroom = 1.15f;
inline constexpr float kNetworkTableMinHeightPt = 140.0f;

// What the traffic card shows of the two rings (KB/s).
struct TrafficFigures {
    float last_rx = 0;  // newest receive value, 0 for an empty ring
    float last_tx = 0;
    float peak = kTrafficPeakFloor;  // the largest value of both rings, at least the floor
    float scale_max() const { return peak * kTrafficHeadroom; }
};
TrafficFigures traffic_figures(const monitor::HistoryRing& rx, const monitor::HistoryRing& tx);

// "Rx 12.3 KB/s | Tx 4.0 KB/s".
std::string traffic_caption(const TrafficFigures& figures);

// The colour of an adapter's state: p24 while connected, p7 otherwise.
Rgba link_status_colour(std::string_view link_status, const ThemePalette& palette);

// The texts of a row's cells, left to right.
std::array<std::string, 7> network_row_texts(const monitor::NetworkRow& row);

// The pieces of the view, each the next layout item(s) of the current window.
void network_header(const ThemePalette& palette, const FontSet& fonts);
void draw_network_rows(const std::vector<monitor::NetworkRow>& networks, const ThemePalette& palette,
                       const FontSet& fonts);
void network_row_cells(const monitor::NetworkRow& row, const ThemePalette& palette, const FontSet& fonts);

void draw_networking_tab(const monitor::MonitorHistory& history, const std::vector<monitor::NetworkRow>& networks,
                         const ThemePalette& palette, const FontSet& fonts);

}  // namespace ui
