/*
 * Bridges plain geometry and the toolkit painter for text. Fonts are chosen by point size, falling
 * back to the current font, then measured, placed by an anchor and drawn. Strong text is drawn
 * twice through draw_strong_text, which strong_label and draw_clipped_text share, so it has the
 * same width wherever it appears. Points become pixels through px_per_pt.
 */
#include "ui/widgets/paint.h"

#include <cfloat>
#include <cmath>

namespace ui {

// For example, Centre with a 40 x 12 box anchored at (100, 50) gives (80, 44). The final return
// covers a kind outside the enumerators.
Point text_origin(Point anchor, TextAnchor kind, float w, float h) {
    switch (kind) {
    case TextAnchor::TopLeft: return anchor;
    case TextAnchor::TopRight: return Point{anchor.x - w, anchor.y};
    case TextAnchor::BottomLeft: return Point{anchor.x, anchor.y - h};
    case TextAnchor::Centre: return Point{anchor.x - w / 2, anchor.y - h / 2};
    }
    return anchor;
}

FontChoice text_font(const FontSet& fonts, FontFamily family, float pt) {
    FontChoice choice = font_for(fonts, family, pt);
    if (choice.font == nullptr) choice.font = ImGui::GetFont();
    return choice;
}

ImVec2 text_size(const FontChoice& font, std::string_view text) {
    // Empty text measures 0 x 0. With no font, non-empty text gets zero width and the font's pixel
    // size as its height.
    if (font.font == nullptr || text.empty()) return ImVec2(0, text.empty() ? 0 : font.size);
    return font.font->CalcTextSizeA(font.size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
}

void draw_text(ImDrawList& painter, const FontSet& fonts, FontFamily family, float pt, Point anchor, TextAnchor kind,
               Rgba colour, std::string_view text) {
    if (text.empty()) return;
    const FontChoice font = text_font(fonts, family, pt);
    const ImVec2 size = text_size(font, text);
    const Point origin = text_origin(anchor, kind, size.x, size.y);
    painter.AddText(font.font, font.size, to_vec(origin), to_u32(colour), text.data(), text.data() + text.size());
}

float px_per_pt(const FontSet& fonts) { return usable_scale(fonts.dpi_scale); }

float strong_offset(const FontSet& fonts) {
    // Whole pixels, never more than the stroke is wide: at 150 % strokes are about 1.5 px, and
    // a copy 2 px away reads as a double outline.
    const float scale = std::isfinite(fonts.dpi_scale) && fonts.dpi_scale > 1.0f ? fonts.dpi_scale : 1.0f;
    return std::floor(scale);
}

void draw_strong_text(ImDrawList& painter, const FontChoice& font, float offset, ImVec2 top_left, Rgba colour,
                      std::string_view text) {
    if (text.empty()) return;
    const char* const end = text.data() + text.size();
    painter.AddText(font.font, font.size, top_left, to_u32(colour), text.data(), end);
    painter.AddText(font.font, font.size, ImVec2(top_left.x + offset, top_left.y), to_u32(colour), text.data(), end);
}

void draw_clipped_text(ImDrawList& painter, const FontChoice& font, ImVec2 min, ImVec2 max, ImVec2 at, Rgba colour,
                       std::string_view text, float strong_offset) {
    if (text.empty()) return;
    // The clip is intersected with the current one, so a cell never draws outside the window's
    // clip either.
    painter.PushClipRect(min, max, true);
    if (strong_offset > 0.0f) {
        draw_strong_text(painter, font, strong_offset, at, colour, text);
    } else {
        painter.AddText(font.font, font.size, at, to_u32(colour), text.data(), text.data() + text.size());
    }
    painter.PopClipRect();
}

void strong_label(const FontSet& fonts, float pt, Rgba colour, std::string_view text) {
    const FontChoice font = text_font(fonts, FontFamily::Proportional, pt);
    const float offset = strong_offset(fonts);
    ImVec2 size = text_size(font, text);
    // The offset widens the reserved item only when text is drawn, matching the second copy's
    // shift.
    if (!text.empty()) size.x += offset;
    ImGui::Dummy(size);
    if (!ImGui::IsItemVisible()) return;
    draw_strong_text(*ImGui::GetWindowDrawList(), font, offset, ImGui::GetItemRectMin(), colour, text);
}

}  // namespace ui
