#pragma once
// The two summary columns at the foot of the Performance view: totals and commit charge on the
// left, physical memory and kernel memory & I/O on the right.
#include "sys_backend/records.h"
#include "ui/perf_tab/perf_texts.h"
#include "ui/themes/palette.h"
#include "ui/widgets/fonts.h"

namespace ui {

void memory_summary_columns(const sys_backend::PerfMetrics& metrics, const ThemePalette& palette, const FontSet& fonts);

// One column, at least `width` wide: two cards 4 pt apart.
void memory_summary_left(const std::array<SummaryCard, 4>& cards, float width, const ThemePalette& palette,
                         const FontSet& fonts);
void memory_summary_right(const std::array<SummaryCard, 4>& cards, float width, const ThemePalette& palette,
                          const FontSet& fonts);

}  // namespace ui
