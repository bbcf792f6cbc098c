#pragma once
// The frame shared by the table views (Processes, Services, Applications): a toolbar row with a
// count at its right end, a sunken box holding a header row and a scrolling list of rows made
// of fixed-width cells, and a part below the box for the selected item. The frame fixes the
// order of drawing and the geometry; the view hands in its pieces as routines.
//
// Lengths handed to anything in this header are points: the frame multiplies them by the
// FontSet's DPI scale, so a view passes the widths of its column table as they are.
//
// Order within one frame, as table_frame runs it:
//   1. toolbar()            The view's toolbar items on one row, left to right, separated by
//                           ImGui::SameLine(); text is aligned to the frame padding, so labels
//                           sit level with the fields and buttons. The frame then puts
//                           params.count_label at the row's right end, in p7.
//   2. 4 pt of space.
//   3. entries() -> count   Builds this frame's display list (needle, filter, order) and returns
//                           its length (and, to bring one row into view, its index: a
//                           TableEntries). It runs after the toolbar, so a toggle clicked or text
//                           typed there applies to the rows of the same frame.
//   4. The box, W x max(H - box_reserve, box_min), where W and H are what is left of the
//      window's content region; a sunken bevel filled with p2. Inside it, 3 pt in from every
//      edge, top down:
//        header()           The header cells (sort_header_cell, plain_header_cell), separated
//                           by ImGui::SameLine(). It runs after entries(), so a header click
//                           changes the order from the next frame on.
//                           A horizontal separator with 6 pt of spacing.
//        row(i)             The scroll area (identity params.scroll_id, so each view keeps its
//                           own scroll position). row(i) runs only for the display indices whose
//                           rows are visible, in display order. Rows stand at a pitch of
//                           row_height plus the style's vertical item spacing; the cursor starts
//                           each row at its left edge with the cell height centred in the row
//                           height. Draw the cells left to right, separated by
//                           ImGui::SameLine(), inside a RowId of the item's key.
//      When the columns are wider than the box, header and rows scroll sideways together under
//      one scroll bar at the bottom of the box (ui/widgets/side_scroll.h), all but the first
//      column (header_cells, row_cells), which stays at the box's left edge.
//   5. 6 pt of space, then below(): the part under the box. The view looks up its selected item
//      there (find_selected), after the rows, so a click on a row shows in the same frame.
//
// Actions: a view starts each frame with a none UiAction, every control that acts writes it
// (replacing what it holds) and the view returns it at the end; the routines here only report
// clicks and never hold an action themselves.
//
// A view, in outline (see ui/proc_tab/processes_tab.cpp for a whole one):
//   UiAction action;
//   std::vector<const Item*> shown;
//   const std::string count = "件数: " + std::to_string(items.size());
//   TableFrameParams params{"my_rows", count, 42, 160, 21, 19};
//   table_frame(params, palette, fonts,
//       [&] { search_field("my_search", search, 200, fonts); },
//       [&] { shown = filter_and_order(items, search_needle(search)); return shown.size(); },
//       [&] { sort_header_cell("名前", mark, 200, palette, fonts); ImGui::SameLine(); ... },
//       [&](std::size_t i) {
//           const RowId id(shown[i]->key);
//           const CellResponse r = selectable_cell(shown[i]->name, selected == shown[i]->key, 200, 19,
//                                                  palette, fonts, [&] { my_context_menu(*shown[i], action); });
//           if (r.clicked) selected = shown[i]->key;
//           ImGui::SameLine();
//           text_cell(shown[i]->other, 80, 19, palette.p6, fonts);
//       },
//       [&] { my_bottom_bar(find_selected(items, selected, key_of), action); });
//   return action;
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <imgui.h>

#include "ui/themes/palette.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/row_texts.h"
#include "ui/widgets/side_scroll.h"

namespace ui {

// ---- Geometry ----

// The box height: max(available - reserve, minimum); a non-finite available height gives the
// minimum. All in the same unit.
float table_box_height(float available, float reserve, float minimum);

// The fixed header cell height, points.
inline constexpr float kHeaderCellHeightPt = 20.0f;

// ---- The frame ----

struct TableFrameParams {
    // The scroll area's identity; fixed and different for each view.
    const char* scroll_id = "table_rows";
    // Drawn at the toolbar's right end; it counts the whole list handed in, not the filtered one.
    std::string_view count_label;
    float box_reserve = 42.0f;  // the box takes max(H - box_reserve, box_min)
    float box_min = 160.0f;
    float row_height = 21.0f;  // without the item spacing
    float cell_height = 19.0f;
};

// The pieces of table_frame, for its template below; views call table_frame itself.
struct TableBox {
    ImVec2 origin;  // top-left corner of the box, screen pixels
    ImVec2 after;   // the cursor below the box
};
// What entries() hands back: the length of the display list and, when set, the index of a row
// that the rows scroll to (centred in the box, as far as the list allows) in this same frame.
struct TableEntries {
    // A bare count converts.
    TableEntries(std::size_t count_, std::optional<std::size_t> reveal_ = std::nullopt)
        : count(count_), reveal(reveal_) {}
    std::size_t count = 0;
    std::optional<std::size_t> reveal;
};

struct TableRowsLayout {
    SideScrollRows area;  // area.visible: the scroll area is drawn at all
    float pitch = 0;      // pixels from one row's top to the next one's
    float start_x = 0;    // screen position of row 0's top-left corner
    float start_y = 0;
    float cell_offset = 0;  // the cells' top below the row's top
};
void table_toolbar_begin();
void table_toolbar_end(const TableFrameParams& params, const ThemePalette& palette, const FontSet& fonts);
TableBox table_box_begin(const TableFrameParams& params, const ThemePalette& palette, const FontSet& fonts);
// The toolkit counts rows in int; a longer list shows its first INT_MAX rows.
int table_row_count(std::size_t count);
TableRowsLayout table_rows_begin(const TableFrameParams& params, const FontSet& fonts, int rows,
                                 std::optional<std::size_t> reveal);
void table_row_begin(const TableRowsLayout& layout, int index);
void table_row_end(const TableRowsLayout& layout, int index);
void table_rows_end(const TableRowsLayout& layout);
void table_box_end(const TableBox& box, const FontSet& fonts);

// Draws one table view into the current window; see the order at the top of this header.
//   toolbar: void()   entries: TableEntries() (or std::size_t())   header: void()
//   row: void(std::size_t)   below: void()
template <class Toolbar, class Entries, class Header, class Row, class Below>
void table_frame(const TableFrameParams& params, const ThemePalette& palette, const FontSet& fonts, Toolbar&& toolbar,
                 Entries&& entries, Header&& header, Row&& row, Below&& below) {
    table_toolbar_begin();
    toolbar();
    table_toolbar_end(params, palette, fonts);
    const TableEntries shown = entries();
    const int rows = table_row_count(shown.count);
    const TableBox box = table_box_begin(params, palette, fonts);
    header();
    const TableRowsLayout layout = table_rows_begin(params, fonts, rows, shown.reveal);
    if (layout.area.visible && rows > 0) {
        ImGuiListClipper clipper;
        clipper.Begin(rows, layout.pitch);
        while (clipper.Step()) {
            for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
                table_row_begin(layout, i);
                row(static_cast<std::size_t>(i));
                table_row_end(layout, i);
            }
        }
    }
    table_rows_end(layout);
    table_box_end(box, fonts);
    below();
}

// ---- Rows ----

// The identity scope of one row, from the item's key (a PID, a window handle, a service name),
// so that a row's clicks and its open context menu stay with the item when the order changes.
class RowId {
public:
    explicit RowId(std::uint64_t key);
    explicit RowId(std::string_view key);
    ~RowId();
    RowId(const RowId&) = delete;
    RowId& operator=(const RowId&) = delete;
};

// The first item of the whole list whose key equals the selection key; none when the key is
// unset or no item has it. key_of(item) gives an item's key.
template <class Item, class Key, class KeyOf>
const Item* find_selected(const std::vector<Item>& items, const std::optional<Key>& key, KeyOf&& key_of) {
    if (!key) return nullptr;
    for (const Item& item : items) {
        if (key_of(item) == *key) return &item;
    }
    return nullptr;
}

// What the pointer did to a row's first cell this frame.
struct CellResponse {
    bool clicked = false;         // primary click (on release): select the item
    bool double_clicked = false;  // primary double click (on the second press)
};

// The first cell of a row: a selectable of exactly width x height showing `text` (p10 on the
// selection fill p9 when selected, p6 otherwise), left-aligned, vertically centred and clipped.
// A secondary click on it opens its context menu; while open, `menu()` draws the entries
// (ImGui::MenuItem / BeginMenu), and an entry chosen closes the menu, from a submenu as well.
// The text is drawn as it is: names holding "##" or "%" need no escaping.
CellResponse selectable_cell_item(std::string_view text, bool selected, float width, float height,
                                  const ThemePalette& palette, const FontSet& fonts);
bool begin_cell_menu();  // ImGui::EndPopup() when true
template <class Menu>
CellResponse selectable_cell(std::string_view text, bool selected, float width, float height,
                             const ThemePalette& palette, const FontSet& fonts, Menu&& menu) {
    const CellResponse response = selectable_cell_item(text, selected, width, height, palette, fonts);
    if (begin_cell_menu()) {
        std::forward<Menu>(menu)();
        ImGui::EndPopup();
    }
    return response;
}

// A plain cell of exactly width x height: one line of text in `colour`, left-aligned,
// vertically centred, clipped to the cell; the family's font at the default size. It does not
// react to the pointer.
void text_cell(std::string_view text, float width, float height, Rgba colour, const FontSet& fonts,
               FontFamily family = FontFamily::Proportional);

// How a plain cell's text is drawn.
struct CellLook {
    Rgba colour;
    FontFamily family = FontFamily::Proportional;
};

// The cells of one row, left to right, one per column (each column has a `width`): the first
// is the selectable cell with the context menu `menu`, the others plain cells. text_of(column)
// gives a cell's text, look_of(column) a plain cell's look; every text is handed to the bound
// row-text listener (row_texts.h). The first cell stays at the box's left edge when the box
// scrolls sideways, so the row can be clicked and shows its selection at every scroll position.
template <class Column, class TextOf, class LookOf, class Menu>
CellResponse row_cells(std::span<const Column> columns, bool selected, float cell_height, const ThemePalette& palette,
                       const FontSet& fonts, TextOf&& text_of, LookOf&& look_of, Menu&& menu) {
    CellResponse response;
    PinnedLeadingCells pin;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string text = text_of(columns[i]);
        row_text_drawn(text);
        if (i == 0) {
            response = selectable_cell(text, selected, columns[i].width, cell_height, palette, fonts, menu);
            pin.after_pinned();
            continue;
        }
        ImGui::SameLine();
        const CellLook look = look_of(columns[i]);
        text_cell(text, columns[i].width, cell_height, look.colour, fonts, look.family);
    }
    return response;
}

// ---- Header cells ----

// The header's cells, left to right, one per column, each drawn by cell(column); the first stays
// at the box's left edge over the others, as the rows' first cells do.
template <class Column, class Cell>
void header_cells(std::span<const Column> columns, Cell&& cell) {
    PinnedLeadingCells pin;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) {
            if (i == 1) pin.after_pinned();
            ImGui::SameLine();
        }
        cell(columns[i]);
    }
}

enum class SortMark : std::uint8_t { None, Ascending, Descending };

// The title with " ▲" (ascending) or " ▼" (descending) when its column is the sort column.
std::string sort_header_text(std::string_view title, SortMark mark);

// A sortable column title: a button of exactly width x 20 pt with sort_header_text in strong
// text (p6), centred. True when clicked; the view decides what the click changes.
bool sort_header_cell(std::string_view title, SortMark mark, float width, const ThemePalette& palette,
                      const FontSet& fonts);

// A title that does not sort: strong text (p6), centred in a cell of exactly width x 20 pt.
void plain_header_cell(std::string_view title, float width, const ThemePalette& palette, const FontSet& fonts);

// ---- Toolbar and bottom-row pieces ----

// The search items of a toolbar: the label "検索:", a single-line field editing `text` (grown as
// needed; identity `id`, `width` wide) and the button "クリア", which empties it.
void search_field(const char* id, std::string& text, float width, const FontSet& fonts);

// A vertical line between toolbar items, with 6 pt of spacing in all.
void toolbar_separator(const FontSet& fonts);

}  // namespace ui
