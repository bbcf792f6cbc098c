#pragma once
// Small bridges from the widgets' plain geometry to the toolkit's painter: colour and point
// conversions, and text drawn at a size in points with an anchor.
#include <string_view>

#include <imgui.h>

#include "ui/themes/palette.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/geometry.h"

namespace ui {

inline ImU32 to_u32(Rgba c) { return IM_COL32(c.r, c.g, c.b, c.a); }
inline Rgba with_alpha(Rgba c, std::uint8_t alpha) { return Rgba{c.r, c.g, c.b, alpha}; }
inline ImVec2 to_vec(Point p) { return ImVec2(p.x, p.y); }

// Which point of the text's box the anchor names.
enum class TextAnchor { TopLeft, TopRight, BottomLeft, Centre };

// The top-left corner of a text box of width w and height h placed by its anchor.
Point text_origin(Point anchor, TextAnchor kind, float w, float h);

// The font to draw pt in: the baked face nearest to it, or the current font when none is
// installed; `size` is the pixel size to draw at.
FontChoice text_font(const FontSet& fonts, FontFamily family, float pt);

ImVec2 text_size(const FontChoice& font, std::string_view text);

void draw_text(ImDrawList& painter, const FontSet& fonts, FontFamily family, float pt, Point anchor, TextAnchor kind,
               Rgba colour, std::string_view text);

// Pixels per point of the font set's scale (1 when it is unusable): the views' fixed lengths
// are points.
float px_per_pt(const FontSet& fonts);

// "Strong" text: the program's fonts have no bold face, so strong text is the regular face
// drawn twice, apart horizontally by the whole pixels of a point: one pixel up to 199 %, two
// from 200 %. It is that much wider than the regular text.
float strong_offset(const FontSet& fonts);
void draw_strong_text(ImDrawList& painter, const FontChoice& font, float offset, ImVec2 top_left, Rgba colour,
                      std::string_view text);

// `text` with its top left at `at`, clipped to the rectangle min..max; strong (see above)
// when `strong_offset` is above 0.
void draw_clipped_text(ImDrawList& painter, const FontChoice& font, ImVec2 min, ImVec2 max, ImVec2 at, Rgba colour,
                       std::string_view text, float strong_offset = 0.0f);

// A strong label as the next layout item, in the proportional family at pt.
void strong_label(const FontSet& fonts, float pt, Rgba colour, std::string_view text);

}  // namespace ui
