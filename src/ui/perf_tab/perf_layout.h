#pragma once
// The sizes of the Performance view's graphs and cards, as pure functions of the space the
// toolkit offers. Widths and heights passed in are the toolkit's pixels; the fixed lengths
// (minimum sizes, gaps) are points, multiplied by `scale` (pixels per point). A size that is
// not finite counts as 0, so the minimum sizes hold.
#include <cstddef>

namespace ui {

inline constexpr float kCpuRowHeightPt = 146.0f;
inline constexpr float kMemoryRowHeightPt = 118.0f;
inline constexpr float kDiskRowHeightPt = 138.0f;
inline constexpr float kCoreGridGapPt = 6.0f;

// The width of the CPU history graph: what the card offers, at least 260 pt.
float cpu_history_width(float available, float scale = 1.0f);

// The per-core grid: 2 columns below 5 cores, 4 below 17, else 6; cells share the width with
// 6 pt between them (at least 90 pt wide) and are 70 pt high for up to two rows, else 54 pt.
struct CoreGrid {
    std::size_t columns = 0;
    std::size_t rows = 0;
    float cell_width = 0;
    float cell_height = 0;
};
CoreGrid core_grid(std::size_t core_count, float width, float scale = 1.0f);

// The compact mode's graphs share the height left under the hint bar (40 pt) among 4 graphs,
// or 5 with an NPU, each at least 48 pt high and 180 pt wide.
struct CompactGraphSize {
    float width = 0;
    float height = 0;
};
CompactGraphSize compact_graph_size(float width, float height, bool npu_known, float scale = 1.0f);

// The width of each graph card of the memory row from the row's width after the memory meter:
// two cards (three with an NPU), 44 pt apart, over at least 320 pt; each at least 160 pt.
float memory_row_graph_width(float available, bool npu_known, float scale = 1.0f);

// The inner widths of the disk row's two cards after its meter: the graph takes 54 % of the
// width (at least 180 pt), the drive list the rest (at least 160 pt) less the cards' margins
// (32 pt) and the `spacing` between the two cards, over at least 320 pt.
struct DiskRowWidths {
    float graph = 0;
    float drives = 0;
};
DiskRowWidths disk_row_widths(float available, float spacing, float scale = 1.0f);

// Each of the two summary columns: half the width less 36 pt, at least 200 pt.
float summary_column_width(float available, float scale = 1.0f);

}  // namespace ui
