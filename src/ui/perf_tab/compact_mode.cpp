/*
 * Draws the compact graph mode: a hint bar, then the graphs from compact_graphs stacked top to
 * bottom at the size compact_graph_size derives from the area. Both the bar's button and a double
 * click on any graph become compact_mode_action(false), which is returned to the caller as a
 * UiAction.
 */
#include "ui/perf_tab/compact_mode.h"

#include "ui/perf_tab/graph_specs.h"
#include "ui/perf_tab/perf_layout.h"
#include "ui/perf_tab/selected_disk.h"

namespace ui {

void compact_mode_bar(const ThemePalette& palette, const FontSet& fonts, UiAction& action) {
    sized_label(fonts, FontFamily::Proportional, 11.0f, palette.p7, "簡易グラフモード (ダブルクリックで通常表示に戻る)",
                false, ImGui::GetFrameHeight());
    ImGui::SameLine();
    if (ImGui::Button("標準表示へ")) action = compact_mode_action(false);
}

UiAction draw_compact_mode(const PerfViewInputs& in, const std::optional<std::string>& selected_disk) {
    UiAction action;
    // Measured before the bar takes its share, as the graph heights allow for it.
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    compact_mode_bar(in.palette, in.fonts, action);
    const CompactGraphSize size = compact_graph_size(avail.x, avail.y, in.npu_known(), in.scale());
    const SelectedDisk disk = find_selected_disk(in.metrics, in.history, selected_disk);
    const float peak = disk_peak(disk);
    // The flag is ORed over every graph, so all of them are still drawn this frame; the action is
    // set only once, after the loop.
    bool leave = false;
    for (const GraphSpec& graph :
         compact_graphs(in.metrics, in.history, in.hardware, in.kernel_overlay, disk, peak, in.palette)) {
        leave |= draw_graph(graph, size.width, size.height, in.palette, in.fonts).double_clicked;
    }
    if (leave) action = compact_mode_action(false);
    return action;
}

}  // namespace ui
