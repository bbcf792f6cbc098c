#pragma once
// The compact graph mode: a hint bar and one graph per resource stacked to fill the central
// area. The button of the bar and a double click on any graph ask to leave the mode.
#include <optional>
#include <string>

#include "ui/perf_tab/perf_draw.h"

namespace ui {

void compact_mode_bar(const ThemePalette& palette, const FontSet& fonts, UiAction& action);

UiAction draw_compact_mode(const PerfViewInputs& in, const std::optional<std::string>& selected_disk);

}  // namespace ui
