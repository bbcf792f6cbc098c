/*
 * Draws the Networking view from the monitor's history rings and adapter rows, only reading its
 * inputs and laying out ImGui items in order in the current window. traffic_figures reduces the
 * receive and send rings to their newest values and one shared peak, which give the traffic graph
 * both its scale and its caption. Below the card, the adapter table is drawn row by row through
 * network_row_cells, which takes the cell texts from network_row_texts and colours the state cell
 * by comparing the link status with the connected text.
 */
#include "ui/net_tab/net_tab.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "ui/widgets/format.h"
#include "ui/widgets/group_box.h"
#include "ui/widgets/paint.h"
#include "ui/widgets/widgets.h"

using monitor::HistoryRing;
using monitor::MonitorHistory;
using monitor::NetworkRow;

namespace ui {
namespace {

constexpr float kGapPt = 6.0f;
constexpr float kGraphMinWidthPt = 240.0f;
constexpr float kGraphHeightPt = 185.0f;
constexpr std::string_view kConnected = "接続中";

// An empty ring shows 0 instead of reading back() from nothing.
float newest(const HistoryRing& ring) { return ring.empty() ? 0.0f : ring.back(); }

// Only ever raises `peak` and skips NaN samples, so rings whose largest value is 30 KB/s leave a
// peak of 64 as it was.
void raise_to_peak(float& peak, const HistoryRing& ring) {
    for (const float value : ring) {
        if (!std::isnan(value) && value > peak) peak = value;
    }
}

}  // namespace

// Both rings share one peak, so receive and send are drawn on the same scale. For example, an rx
// maximum of 80 and a tx maximum of 120 give a peak of 120 and a scale of 138 KB/s, while an idle
// link keeps the 64 floor and a scale of 73.6.
TrafficFigures traffic_figures(const HistoryRing& rx, const HistoryRing& tx) {
    TrafficFigures figures;
    figures.last_rx = newest(rx);
    figures.last_tx = newest(tx);
    raise_to_peak(figures.peak, rx);
    raise_to_peak(figures.peak, tx);
    return figures;
}

std::string traffic_caption(const TrafficFigures& figures) {
    return "Rx " + format_fixed(figures.last_rx, 1) + " KB/s | Tx " + format_fixed(figures.last_tx, 1) + " KB/s";
}

// This is an exact text comparison: any status that differs from kConnected takes p7.
Rgba link_status_colour(std::string_view link_status, const ThemePalette& palette) {
    return link_status == kConnected ? palette.p24 : palette.p7;
}

// The order must match kNetworkColumns, because network_row_cells pairs each text with the column
// of the same index for its width.
std::array<std::string, 7> network_row_texts(const NetworkRow& row) {
    return {row.name,
            row.link_status,
            row.mac_address,
            format_rate(row.rx_bps),
            format_rate(row.tx_bps),
            format_bytes(row.rx_total),
            format_bytes(row.tx_total)};
}

void network_header(const ThemePalette& palette, const FontSet& fonts) {
    table_header(kNetworkColumns, kNetworkPinnedColumns, palette, fonts);
}

// All cells go on one line. Column 0 uses the name style, column 1 the state colour, and every
// later column the monospace figure style.
void network_row_cells(const NetworkRow& row, const ThemePalette& palette, const FontSet& fonts) {
    const std::array<std::string, 7> texts = network_row_texts(row);
    const CellStyle name{FontFamily::Proportional, false, palette.p6};
    const CellStyle state{FontFamily::Proportional, false, link_status_colour(row.link_status, palette)};
    const CellStyle figure{FontFamily::Monospace, false, palette.p6};
    PinnedLeadingCells pin;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) {
            // after_pinned is called once, just before the first unpinned column (index 1), so
            // only the adapter name stays fixed when the table scrolls sideways.
            if (i == kNetworkPinnedColumns) pin.after_pinned();
            ImGui::SameLine();
        }
        cell_text(texts[i], kNetworkColumns[i].width_pt, i == 0 ? name : i == 1 ? state : figure, fonts);
    }
}

void draw_network_rows(const std::vector<NetworkRow>& networks, const ThemePalette& palette, const FontSet& fonts) {
    for (const NetworkRow& row : networks) network_row_cells(row, palette, fonts);
}

void draw_networking_tab(const MonitorHistory& history, const std::vector<NetworkRow>& networks,
                         const ThemePalette& palette, const FontSet& fonts) {
    const float s = px_per_pt(fonts);
    // The figures are computed once, outside the card, so the caption and the graph's scale come
    // from the same values.
    const TrafficFigures figures = traffic_figures(history.net_rx_hist, history.net_tx_hist);
    const std::string caption = traffic_caption(figures);
    group_box("ネットワーク トラフィック履歴 (合計 Rx / Tx)", palette, fonts, [&] {
        // Inside the card the room ends one margin short of the view's right edge.
        const float room = ImGui::GetContentRegionAvail().x - kGroupBoxMarginPt * s;
        // The graph is never narrower than the minimum, and a room that is not finite falls back
        // to it. For example, at s = 1.5 with 300 px of room, max(300, 360) gives 360.
        const float width = std::isfinite(room) ? std::max(room, kGraphMinWidthPt * s) : kGraphMinWidthPt * s;
        history_graph("緑: 受信 (Rx)   黄/橙: 送信 (Tx)", history.net_rx_hist, &history.net_tx_hist, palette.p21,
                      palette.p22, true, figures.scale_max(), palette, width, kGraphHeightPt * s, caption, fonts);
    });
    // A gap between the traffic card and the adapter table.
    vertical_space(kGapPt, fonts);
    inset_table(
        "network_table", "network_rows", kNetworkTableMinHeightPt, palette, fonts,
        [&] { network_header(palette, fonts); }, [&] { draw_network_rows(networks, palette, fonts); });
}

}  // namespace ui
