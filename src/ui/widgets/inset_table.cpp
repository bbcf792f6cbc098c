/*
 * Draws the sunken tables. inset_table_begin reserves the box as one group, paints its bevel and
 * opens the side-scrolling child 4 pt inside it; the caller then draws the header.
 * inset_table_rows_begin adds the separator and the rows area. inset_table_end closes rows, child
 * and group in reverse order, so the calls must come in that order.
 */
#include "ui/widgets/inset_table.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <imgui.h>

#include "ui/widgets/paint.h"
#include "ui/widgets/widgets.h"

namespace ui {

void cell_text(std::string_view text, float width_pt, const CellStyle& style, const FontSet& fonts, float height_pt) {
    const float s = px_per_pt(fonts);
    // The Dummy reserves the cell even when the text is empty or out of view, so the next cell
    // stays in its column; negative sizes become 0.
    const ImVec2 size(std::max(0.0f, width_pt * s), std::max(0.0f, height_pt * s));
    ImGui::Dummy(size);
    if (text.empty() || !ImGui::IsItemVisible()) return;
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    const FontChoice font = text_font(fonts, style.family, kDefaultFontPt);
    const ImVec2 extent = text_size(font, text);
    // Floored to a whole pixel: a 20 px cell holding 13 px text, at a whole min.y, is drawn 3 px
    // down rather than 3.5.
    const ImVec2 at(min.x, std::floor(min.y + (size.y - extent.y) * 0.5f));
    draw_clipped_text(*ImGui::GetWindowDrawList(), font, min, max, at, style.colour, text,
                      style.strong ? strong_offset(fonts) : 0.0f);
}

void table_header(std::span<const HeaderCell> cells, std::size_t pinned, const ThemePalette& palette,
                  const FontSet& fonts) {
    const CellStyle style{FontFamily::Proportional, true, palette.p6};
    std::optional<PinnedLeadingCells> pin;
    // Built only when cells are pinned. It shifts the line by the scroll; after_pinned, called
    // before cell `pinned`, clips the remaining cells; its destruction at return pops that clip.
    if (pinned > 0) pin.emplace();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) {
            if (i == pinned) pin->after_pinned();
            ImGui::SameLine();
        }
        cell_text(cells[i].label, cells[i].width_pt, style, fonts);
    }
}

void inset_table_begin(const char* id, float min_height_pt, const ThemePalette& palette, const FontSet& fonts) {
    const float s = px_per_pt(fonts);
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const ImVec2 size(std::max(0.0f, avail.x), std::max(avail.y, min_height_pt * s));
    const float inset = kTableInsetPt * s;
    // A child of size 0 would mean "the rest of the window": keep the inner area at least 1 px.
    const ImVec2 inner(std::max(1.0f, size.x - 2 * inset), std::max(1.0f, size.y - 2 * inset));

    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // The group makes box and inner area one item of the view, the size of the box.
    ImGui::BeginGroup();
    ImGui::Dummy(size);
    draw_bevel(*ImGui::GetWindowDrawList(), Rect{origin.x, origin.y, origin.x + size.x, origin.y + size.y},
               BevelStyle::Sunken, palette, palette.p2, s);
    ImGui::SetCursorScreenPos(ImVec2(origin.x + inset, origin.y + inset));
    side_scroll_box_begin(id, inner);
}

SideScrollRows inset_table_rows_begin(const char* rows_id, const FontSet& fonts) {
    return side_scroll_rows_begin(rows_id, kTableSeparatorPt, fonts, 0.0f, -1.0f);
}

void inset_table_end(const SideScrollRows& rows) {
    side_scroll_rows_end(rows);
    ImGui::EndChild();
    ImGui::EndGroup();
}

}  // namespace ui
