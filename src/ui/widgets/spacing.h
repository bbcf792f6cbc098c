#pragma once
// Space and separator lines between layout items, with lengths in points.
#include "ui/widgets/fonts.h"

namespace ui {

// Empty vertical space of `pt` points below the last item (the style's item spacing comes on top).
void vertical_space(float pt, const FontSet& fonts);

// A horizontal line in the middle of `pt` points of vertical space, `width` pixels long (the
// available width when negative).
void spaced_separator(float pt, const FontSet& fonts, float width = -1.0f);

// A vertical line as the next item of a row: `pt` points wide, as tall as a framed item.
void spaced_vertical_separator(float pt, const FontSet& fonts);

}  // namespace ui
