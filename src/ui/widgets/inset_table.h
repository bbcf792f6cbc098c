#pragma once
// The sunken tables of the PerfMonitor and Networking views: a box filling the rest of the
// view, and inside it a header row of strong labels, a separator and a scrolling list of rows
// whose cells have fixed sizes, so header and rows line up column by column. When the columns
// are wider than the box, header and rows scroll sideways together (ui/widgets/side_scroll.h),
// all but the leading cells that name a row, which stay at the box's left edge in the header
// (table_header) and in every row (PinnedLeadingCells, drawn by the view).
#include <cstddef>
#include <span>
#include <string_view>
#include <utility>

#include "ui/themes/palette.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/side_scroll.h"
#include "ui/widgets/spacing.h"

namespace ui {

inline constexpr float kCellHeightPt = 20.0f;
inline constexpr float kTableInsetPt = 4.0f;
inline constexpr float kTableSeparatorPt = 6.0f;

struct CellStyle {
    FontFamily family = FontFamily::Proportional;
    bool strong = false;
    Rgba colour;
};

// A text at the default size as the next layout item, in a cell of exactly width x height pt:
// left-aligned, centred vertically and cut off at the cell's edges.
void cell_text(std::string_view text, float width_pt, const CellStyle& style, const FontSet& fonts,
               float height_pt = kCellHeightPt);

struct HeaderCell {
    std::string_view label;
    float width_pt = 0;
};

// One row of strong labels in the main text colour, each in its cell of 20 pt height; the first
// `pinned` of them stay at the box's left edge, over the rows' cells pinned likewise.
void table_header(std::span<const HeaderCell> cells, std::size_t pinned, const ThemePalette& palette,
                  const FontSet& fonts);

// Opens the box as the next item (the available width x the larger of the available height and
// `min_height_pt`, sunken on p2) and the top-down area 4 pt inside it, where the header goes.
void inset_table_begin(const char* id, float min_height_pt, const ThemePalette& palette, const FontSet& fonts);
// Below the header: the separator and the scrolling area `rows_id`. Its `visible` is true when
// the rows are to be drawn; inset_table_end closes everything either way.
SideScrollRows inset_table_rows_begin(const char* rows_id, const FontSet& fonts);
void inset_table_end(const SideScrollRows& rows);

template <class Header, class Rows>
void inset_table(const char* id, const char* rows_id, float min_height_pt, const ThemePalette& palette,
                 const FontSet& fonts, Header&& header, Rows&& rows) {
    inset_table_begin(id, min_height_pt, palette, fonts);
    std::forward<Header>(header)();
    const SideScrollRows area = inset_table_rows_begin(rows_id, fonts);
    if (area.visible) std::forward<Rows>(rows)();
    inset_table_end(area);
}

}  // namespace ui
