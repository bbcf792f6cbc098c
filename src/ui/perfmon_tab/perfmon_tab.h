#pragma once
// The PerfMonitor view: a toolbar to record, export and reset the PerfMon counters, one graph
// of the enabled counters, and a table where each counter is shown or hidden and given its
// scale maximum. It changes only the counters' enabled flags and scale maxima; everything
// else it asks of the shell through the action it returns.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/history.h"
#include "ui/base/ui_action.h"
#include "ui/themes/palette.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/inset_table.h"

namespace ui {

// The counters that "主要カウンタのみ" leaves shown.
inline constexpr std::array<std::string_view, 6> kMainCounterIds = {"cpu_total", "cpu_kernel", "mem_pct",
                                                                    "gpu_pct",   "npu_pct",    "disk_active"};

inline constexpr std::array<HeaderCell, 8> kPerfmonColumns{{
    {"表示", 46},
    {"色", 34},
    {"パフォーマンス カウンタ", 240},
    {"現在値", 92},
    {"最小値", 92},
    {"平均値", 92},
    {"最大値", 92},
    {"スケール上限", 110},
}};
// The check box, the colour and the name stay in view when the table scrolls sideways, so the
// figures and the scale being edited always show whose they are.
inline constexpr std::size_t kPerfmonPinnedColumns = 3;

inline constexpr double kScaleMaxLow = 1.0;
inline constexpr double kScaleMaxHigh = 10'000'000.0;
inline constexpr float kPerfmonTableMinHeightPt = 130.0f;

bool is_main_counter(std::string_view id);
void enable_all_counters(std::vector<monitor::PerfCounter>& counters);
void enable_main_counters_only(std::vector<monitor::PerfCounter>& counters);

// The recorded lines of the log, its header not counted.
std::size_t kept_log_line_count(const std::vector<std::string>& log_lines);
// "● 記録中 (24 行)" while recording, else "保持ログ: 24 行".
std::string log_status_text(bool logging, std::size_t kept_lines);

// The action of the recording button: stop while recording, else start.
UiAction logging_toggle_action(bool logging);

// The value columns of a row, each "{value} {unit}" with one decimal. Minimum and average
// read 0 until the counter has values since its last reset; the maximum is the stored one.
struct CounterStatTexts {
    std::string current;
    std::string min;
    std::string average;
    std::string max;
    friend bool operator==(const CounterStatTexts&, const CounterStatTexts&) = default;
};
CounterStatTexts counter_stat_texts(const monitor::PerfCounter& counter);

// A scale maximum as edited: kept within 1..10,000,000; NaN becomes 1.
float clamp_scale_max(double value);

// Pixel sizes of the graph and the table box from the space available at that point.
float perfmon_graph_width(float avail_width, float px_per_pt);
float perfmon_graph_height(float avail_height, float px_per_pt);

// The pieces of the view, each the next layout item(s) of the current window.
void perfmon_toolbar(monitor::MonitorHistory& history, const ThemePalette& palette, const FontSet& fonts,
                     UiAction& action);
void perfmon_log_status(const monitor::MonitorHistory& history, const ThemePalette& palette, const FontSet& fonts);
void perfmon_header(const ThemePalette& palette, const FontSet& fonts);
void perfmon_counter_list(std::vector<monitor::PerfCounter>& counters, const ThemePalette& palette,
                          const FontSet& fonts);
void perfmon_counter_row(monitor::PerfCounter& counter, const ThemePalette& palette, const FontSet& fonts);

UiAction draw_perfmon_tab(monitor::MonitorHistory& history, const ThemePalette& palette, const FontSet& fonts);

}  // namespace ui
