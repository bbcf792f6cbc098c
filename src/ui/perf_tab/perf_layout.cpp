/*
 * Size arithmetic with no drawing. Each function first turns non-finite pixel inputs into 0 with
 * finite_or_zero, then converts its point lengths with usable_scale(scale), and finally raises the
 * result to a minimum, so the toolkit always gets positive sizes, even from NaN or very small
 * regions.
 */
#include "ui/perf_tab/perf_layout.h"

#include <algorithm>
#include <cmath>

#include "ui/widgets/geometry.h"

namespace ui {
namespace {

float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

float cpu_history_width(float available, float scale) {
    return std::max(finite_or_zero(available), 260.0f * usable_scale(scale));
}

CoreGrid core_grid(std::size_t core_count, float width, float scale) {
    const float s = usable_scale(scale);
    CoreGrid grid;
    if (core_count == 0) return grid;
    // For example, 8 cores give 4 columns, rows = (8 + 3) / 4 = 2, and so 70 pt cells.
    grid.columns = core_count < 5 ? 2 : core_count < 17 ? 4 : 6;
    grid.rows = (core_count + grid.columns - 1) / grid.columns;
    const auto c = static_cast<float>(grid.columns);
    // With 4 columns, a width of 400 px and a scale of 1: (400 − 6·3) / 4 = 95.5 px, which is
    // above the 90 px floor.
    grid.cell_width = std::max((finite_or_zero(width) - kCoreGridGapPt * s * (c - 1)) / c, 90.0f * s);
    grid.cell_height = (grid.rows < 3 ? 70.0f : 54.0f) * s;
    return grid;
}

CompactGraphSize compact_graph_size(float width, float height, bool npu_known, float scale) {
    const float s = usable_scale(scale);
    // A height of 600 px at a scale of 1 without an NPU gives (600 − 40) / 4 = 140 px per graph.
    const float k = npu_known ? 5.0f : 4.0f;
    return CompactGraphSize{std::max(finite_or_zero(width), 180.0f * s),
                            std::max((finite_or_zero(height) - 40.0f * s) / k, 48.0f * s)};
}

float memory_row_graph_width(float available, bool npu_known, float scale) {
    const float s = usable_scale(scale);
    const float k = npu_known ? 3.0f : 2.0f;
    const float b = std::max(finite_or_zero(available), 320.0f * s);
    // 800 px without an NPU at a scale of 1 gives (800 − 44) / 2 = 378 px per card.
    return std::max((b - 44.0f * s * (k - 1)) / k, 160.0f * s);
}

DiskRowWidths disk_row_widths(float available, float spacing, float scale) {
    const float s = usable_scale(scale);
    const float b = std::max(finite_or_zero(available), 320.0f * s);
    DiskRowWidths widths;
    widths.graph = std::max((b - 36.0f * s) * 0.54f, 180.0f * s);
    // With b = 600 and a spacing of 8 at a scale of 1: graph = (600 − 36)·0.54 = 304.56, drives =
    // 600 − 304.56 − 32 − 8 = 255.44.
    widths.drives = std::max(b - widths.graph - 32.0f * s - finite_or_zero(spacing), 160.0f * s);
    return widths;
}

float summary_column_width(float available, float scale) {
    const float s = usable_scale(scale);
    return std::max((finite_or_zero(available) - 36.0f * s) * 0.5f, 200.0f * s);
}

}  // namespace ui
