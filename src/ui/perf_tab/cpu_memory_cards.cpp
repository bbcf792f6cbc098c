/*
 * Draws the first two card rows of the Performance view as cards placed side by side with
 * SameLine. Both public functions take the shared PerfViewInputs and write into the caller's
 * UiAction only when a graph is double-clicked, setting compact_mode_action(true); otherwise the
 * action is left untouched. Graph contents come from the graph_specs builders, and sizes come from
 * the perf_layout helpers scaled by in.scale().
 */
#include "ui/perf_tab/cpu_memory_cards.h"

#include "monitor/history.h"
#include "ui/perf_tab/perf_layout.h"
#include "ui/widgets/group_box.h"

using config::CpuLayout;
using monitor::memory_used_pct;

namespace ui {
namespace {

// core_grid chooses the rows, the columns and the cell size for n rings within `width`. Cells fill
// row by row as core = row * columns + col, so 6 cores in 4 columns put cores 4 and 5 on the
// second row.
void core_grid_cells(const PerfViewInputs& in, float width, UiAction& action) {
    const float s = in.scale();
    const std::size_t n = in.history.core_hists.size();
    const CoreGrid grid = core_grid(n, width, s);
    // The tighter spacing is pushed only around this group and popped right after it, so the push
    // and the pop stay balanced.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(kCoreGridGapPt * s, kCoreGridGapPt * s));
    ImGui::BeginGroup();
    for (std::size_t row = 0; row < grid.rows; ++row) {
        for (std::size_t col = 0; col < grid.columns; ++col) {
            const std::size_t core = row * grid.columns + col;
            // Ends the last, partial row once every core has a cell.
            if (core >= n) break;
            if (col > 0) ImGui::SameLine();
            const GraphResponse r = draw_graph(core_graph(in.metrics, in.history, core, in.palette), grid.cell_width,
                                               grid.cell_height, in.palette, in.fonts);
            if (r.double_clicked) action = compact_mode_action(true);
        }
    }
    ImGui::EndGroup();
    ImGui::PopStyleVar();
}

}  // namespace

void cpu_cards(const PerfViewInputs& in, UiAction& action) {
    const float s = in.scale();
    group_box("CPU 使用率", in.palette, in.fonts, [&] {
        led_meter("CPU", in.metrics.cpu_total_pct, in.palette.p16, in.palette, kCpuRowHeightPt * s, in.fonts);
    });
    ImGui::SameLine();
    group_box("CPU 使用率の履歴 (ダブルクリックで簡易表示)", in.palette, in.fonts, [&] {
        // The CPU history graph, or the core grid, takes its width from the card's inner width.
        const float w = cpu_history_width(card_inner_width(in.fonts), s);
        // Before the first sample there are no per-core rings: the combined graph stands in.
        if (in.cpu_layout == CpuLayout::PerCore && !in.history.core_hists.empty()) {
            core_grid_cells(in, w, action);
            return;
        }
        const GraphSpec graph = combined_cpu_graph(in.metrics, in.history, in.hardware, in.kernel_overlay, in.palette);
        if (draw_graph(graph, w, kCpuRowHeightPt * s, in.palette, in.fonts).double_clicked) {
            action = compact_mode_action(true);
        }
    });
}

void memory_gpu_npu_cards(const PerfViewInputs& in, UiAction& action) {
    const float s = in.scale();
    const float height = kMemoryRowHeightPt * s;
    group_box("メモリ", in.palette, in.fonts,
              [&] { led_meter("MEM", memory_used_pct(in.metrics), in.palette.p18, in.palette, height, in.fonts); });
    ImGui::SameLine();
    // Measured after SameLine, so this is the width left to the right of the memory meter card.
    // Whether an NPU card will be present is passed along, since that card also needs room.
    const float d = memory_row_graph_width(ImGui::GetContentRegionAvail().x, in.npu_known(), s);
    const std::vector<CardGraph> cards = memory_row_graphs(in.metrics, in.history, in.hardware, in.palette);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        group_box(cards[i].card_title, in.palette, in.fonts, [&] {
            if (draw_graph(cards[i].graph, d, height, in.palette, in.fonts).double_clicked) {
                action = compact_mode_action(true);
            }
        });
    }
}

}  // namespace ui
