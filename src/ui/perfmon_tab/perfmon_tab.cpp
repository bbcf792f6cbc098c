/*
 * Draws the counter monitor tab: a toolbar, the shared counter graph sized from the space below
 * it, and a table with one row per counter. Enabled flags and scale maxima are edited in place in
 * history.counters. Logging, CSV export and resetting the statistics are handed back as a UiAction
 * for the caller to carry out. Pure helpers such as counter_stat_texts, clamp_scale_max and the
 * graph size functions hold the arithmetic, and the drawing functions only lay things out.
 */
#include "ui/perfmon_tab/perfmon_tab.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "ui/widgets/format.h"
#include "ui/widgets/paint.h"
#include "ui/widgets/widgets.h"

using monitor::MonitorHistory;
using monitor::PerfCounter;
using monitor::counter_average;

namespace ui {
namespace {

constexpr float kGapPt = 6.0f;
constexpr float kGraphMinWidthPt = 240.0f;
constexpr float kGraphMinHeightPt = 160.0f;
constexpr float kGraphMaxHeightPt = 290.0f;
constexpr float kGraphHeightShare = 0.44f;
constexpr float kSwatchWidthPt = 22.0f;
constexpr float kSwatchHeightPt = 12.0f;
constexpr float kSwatchRoundingPt = 2.0f;
constexpr float kScaleDragSpeed = 10.0f;

// The action carries only the tag; arg is left at its default.
UiAction tagged(UiActionTag tag) {
    UiAction action;
    action.tag = tag;
    return action;
}

// A widget in a cell of exactly width x height pixels, centred vertically on the row.
template <class Widget>
void widget_cell(float width, float height, Widget&& widget) {
    // The widget is drawn lower by half the gap between the cell and a frame's height, for example
    // 4 px in a 28 px cell with 20 px frames. The max keeps a taller widget from rising above the
    // row. The cursor then goes back to the origin, and the Dummy gives the group the full cell
    // size even when the widget is smaller.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImGui::BeginGroup();
    ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + std::max(0.0f, (height - ImGui::GetFrameHeight()) * 0.5f)));
    std::forward<Widget>(widget)();
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(ImVec2(width, height));
    ImGui::EndGroup();
}

// One decimal, a space, then the unit. For example, 12.34 with "%" reads "12.3 %".
std::string value_text(double value, std::string_view unit) {
    std::string text = format_fixed(value, 1);
    text += ' ';
    text += unit;
    return text;
}

}  // namespace

bool is_main_counter(std::string_view id) {
    return std::find(kMainCounterIds.begin(), kMainCounterIds.end(), id) != kMainCounterIds.end();
}

void enable_all_counters(std::vector<PerfCounter>& counters) {
    for (PerfCounter& counter : counters) counter.enabled = true;
}

void enable_main_counters_only(std::vector<PerfCounter>& counters) {
    for (PerfCounter& counter : counters) counter.enabled = is_main_counter(counter.id);
}

std::size_t kept_log_line_count(const std::vector<std::string>& log_lines) {
    // Counts every line but one. An empty log gives 0 instead of wrapping the unsigned
    // subtraction.
    return log_lines.empty() ? 0 : log_lines.size() - 1;
}

std::string log_status_text(bool logging, std::size_t kept_lines) {
    const std::string n = std::to_string(kept_lines);
    return logging ? "● 記録中 (" + n + " 行)" : "保持ログ: " + n + " 行";
}

UiAction logging_toggle_action(bool logging) {
    UiAction action = tagged(UiActionTag::SetPerfMonLogging);
    // arg is the new state: 0 stops logging that is running, and 1 starts it.
    action.arg = logging ? 0 : 1;
    return action;
}

CounterStatTexts counter_stat_texts(const PerfCounter& counter) {
    // A counter with no samples yet shows 0 as its minimum whatever min holds. Current, average
    // and max are shown as they are.
    const bool sampled = counter.count > 0;
    return CounterStatTexts{
        value_text(counter.current, counter.unit),
        value_text(sampled ? counter.min : 0.0f, counter.unit),
        value_text(counter_average(counter), counter.unit),
        value_text(counter.max, counter.unit),
    };
}

float clamp_scale_max(double value) {
    // NaN is handled first, because std::clamp returns NaN unchanged, since every comparison with
    // it is false.
    if (std::isnan(value)) return static_cast<float>(kScaleMaxLow);
    return static_cast<float>(std::clamp(value, kScaleMaxLow, kScaleMaxHigh));
}

float perfmon_graph_width(float avail_width, float px_per_pt) {
    const float low = kGraphMinWidthPt * px_per_pt;
    // For example, 180 px available at 1.5 px/pt is raised to 240·1.5 = 360 px.
    return std::isfinite(avail_width) ? std::max(avail_width, low) : low;
}

float perfmon_graph_height(float avail_height, float px_per_pt) {
    const float low = kGraphMinHeightPt * px_per_pt;
    if (!std::isfinite(avail_height)) return low;
    // At 1 px/pt, 500 px available gives 0.44·500 = 220, which is kept, and 800 px gives 352,
    // which is held to 290.
    return std::clamp(avail_height * kGraphHeightShare, low, kGraphMaxHeightPt * px_per_pt);
}

void perfmon_log_status(const MonitorHistory& history, const ThemePalette& palette, const FontSet& fonts) {
    const float s = px_per_pt(fonts);
    const std::string text = log_status_text(history.logging, kept_log_line_count(history.log_lines));
    // While logging, the text is strong and in p23; otherwise it is plain and in p7.
    const CellStyle style{FontFamily::Proportional, history.logging, history.logging ? palette.p23 : palette.p7};
    float width = text_size(text_font(fonts, style.family, kDefaultFontPt), text).x;
    if (style.strong) width += strong_offset(fonts);
    // The width is rounded up, so a cell of whole pixels covers the text.
    width = std::ceil(width);
    // Laid out from the row's right end; a row too narrow for it leaves it right after the buttons.
    const float free = ImGui::GetContentRegionAvail().x - width;
    if (free > 0) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + free);
    // cell_text takes points, so the pixel widths are divided by s. Using the frame height as the
    // row height centres the text beside the buttons.
    cell_text(text, width / s, style, fonts, ImGui::GetFrameHeight() / s);
}

void perfmon_toolbar(MonitorHistory& history, const ThemePalette& palette, const FontSet& fonts, UiAction& action) {
    if (ImGui::Button(history.logging ? "■ ログ記録停止" : "● ログ記録開始")) {
        // Only the action is set here; history.logging itself is not changed by this tab.
        action = logging_toggle_action(history.logging);
    }
    ImGui::SameLine();
    if (ImGui::Button("💾 CSV エクスポート...")) action = tagged(UiActionTag::ExportPerfMonCsv);
    ImGui::SameLine();
    if (ImGui::Button("🧹 統計リセット")) action = tagged(UiActionTag::ResetPerfMonStats);
    ImGui::SameLine();
    spaced_vertical_separator(kGapPt, fonts);
    ImGui::SameLine();
    // The two counter-selection buttons change the counters at once and return no action.
    if (ImGui::Button("全カウンタ ON")) enable_all_counters(history.counters);
    ImGui::SameLine();
    if (ImGui::Button("主要カウンタのみ")) enable_main_counters_only(history.counters);
    ImGui::SameLine();
    perfmon_log_status(history, palette, fonts);
}

void perfmon_header(const ThemePalette& palette, const FontSet& fonts) {
    table_header(kPerfmonColumns, kPerfmonPinnedColumns, palette, fonts);
}

void perfmon_counter_row(PerfCounter& counter, const ThemePalette& palette, const FontSet& fonts) {
    const float s = px_per_pt(fonts);
    const float height = kCellHeightPt * s;
    // Scoping each row's widgets by the counter id keeps the rows' "##enabled" and "##scale_max"
    // widgets apart, so they do not share state.
    ImGui::PushID(counter.id.data(), counter.id.data() + counter.id.size());
    PinnedLeadingCells pin;  // the first kPerfmonPinnedColumns cells

    widget_cell(kPerfmonColumns[0].width_pt * s, height, [&] { ImGui::Checkbox("##enabled", &counter.enabled); });

    ImGui::SameLine();
    // The swatch cell is reserved with a Dummy, and the rounded swatch is painted at its left,
    // centred vertically on a whole pixel, only when the cell is visible.
    ImGui::Dummy(ImVec2(kPerfmonColumns[1].width_pt * s, height));
    if (ImGui::IsItemVisible()) {
        const ImVec2 cell = ImGui::GetItemRectMin();
        const ImVec2 min(cell.x, std::floor(cell.y + (height - kSwatchHeightPt * s) * 0.5f));
        const ImVec2 max(min.x + kSwatchWidthPt * s, min.y + kSwatchHeightPt * s);
        ImGui::GetWindowDrawList()->AddRectFilled(min, max, to_u32(counter.colour), kSwatchRoundingPt * s);
    }

    ImGui::SameLine();
    // cell_text takes its width in points, so these widths are passed without multiplying by s,
    // unlike widget_cell's pixel widths.
    cell_text(counter.label, kPerfmonColumns[2].width_pt, CellStyle{FontFamily::Proportional, false, palette.p6},
              fonts);
    // The checkbox, the swatch and the label are the cells before this call.
    pin.after_pinned();

    const CounterStatTexts stats = counter_stat_texts(counter);
    const CellStyle figure{FontFamily::Monospace, false, palette.p6};
    ImGui::SameLine();
    // The current value is drawn strong, and min, average and max plainly.
    cell_text(stats.current, kPerfmonColumns[3].width_pt, CellStyle{FontFamily::Monospace, true, palette.p6}, fonts);
    ImGui::SameLine();
    cell_text(stats.min, kPerfmonColumns[4].width_pt, figure, fonts);
    ImGui::SameLine();
    cell_text(stats.average, kPerfmonColumns[5].width_pt, figure, fonts);
    ImGui::SameLine();
    cell_text(stats.max, kPerfmonColumns[6].width_pt, figure, fonts);

    ImGui::SameLine();
    const float scale_width = kPerfmonColumns[7].width_pt * s;
    widget_cell(scale_width, height, [&] {
        // The drag works on a double copy. The counter is written back only when the drag reports
        // a change, and then through clamp_scale_max, so a NaN cannot reach scale_max.
        double value = counter.scale_max;
        const double low = kScaleMaxLow;
        const double high = kScaleMaxHigh;
        ImGui::SetNextItemWidth(scale_width);
        if (ImGui::DragScalar("##scale_max", ImGuiDataType_Double, &value, kScaleDragSpeed, &low, &high, "%.0f",
                              ImGuiSliderFlags_AlwaysClamp)) {
            counter.scale_max = clamp_scale_max(value);
        }
    });

    ImGui::PopID();
}

void perfmon_counter_list(std::vector<PerfCounter>& counters, const ThemePalette& palette, const FontSet& fonts) {
    for (PerfCounter& counter : counters) perfmon_counter_row(counter, palette, fonts);
}

UiAction draw_perfmon_tab(MonitorHistory& history, const ThemePalette& palette, const FontSet& fonts) {
    UiAction action;
    const float s = px_per_pt(fonts);
    perfmon_toolbar(history, palette, fonts, action);
    vertical_space(kGapPt, fonts);
    // The space is measured after the toolbar and the gap, so the graph's 44 % share is taken from
    // what is left, with the table below it.
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    counter_graph(history.counters, palette, perfmon_graph_width(avail.x, s), perfmon_graph_height(avail.y, s), fonts);
    vertical_space(kGapPt, fonts);
    // inset_table gets the header and the counter rows as two callbacks.
    inset_table(
        "perfmon_table", "perfmon_counter_list", kPerfmonTableMinHeightPt, palette, fonts,
        [&] { perfmon_header(palette, fonts); }, [&] { perfmon_counter_list(history.counters, palette, fonts); });
    return action;
}

}  // namespace ui
