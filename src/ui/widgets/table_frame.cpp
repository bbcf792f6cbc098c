/*
 * Implements the untemplated steps of table_frame and the cells that views draw. table_box_begin
 * reserves the whole box with a Dummy item, remembers the cursor below it, moves the cursor back
 * inside and opens the side-scroll child. table_rows_end closes that child and pops the identity
 * pushed in table_box_begin, so the two calls must pair. table_box_end then returns the cursor
 * below the box. Cells draw their own text onto the draw list after their item, clipped to the
 * item's rectangle.
 */
#include "ui/widgets/table_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>

#include "platform/text.h"
#include "ui/themes/theme_look.h"
#include "ui/widgets/paint.h"
#include "ui/widgets/spacing.h"
#include "ui/widgets/text_input.h"
#include "ui/widgets/widgets.h"

namespace ui {
namespace {

constexpr float kToolbarGapPt = 4.0f;
constexpr float kBelowBoxGapPt = 6.0f;
constexpr float kBoxInsetPt = 3.0f;
// Also subtracted in table_rows_begin when the rows' view height is estimated, so both uses stay
// in step.
constexpr float kSeparatorPt = 6.0f;
constexpr float kCellTextPadPt = 2.0f;

// Pixels from points; sizes that are not finite or negative count as 0.
float px(float pt, const FontSet& fonts) { return std::isfinite(pt) && pt > 0.0f ? pt * px_per_pt(fonts) : 0.0f; }

// Moves the next item `pt` further down than the item spacing alone would.
void extra_space(float pt, const FontSet& fonts) {
    // The Dummy brings one item spacing of its own after it, so subtracting one spacing makes the
    // extra gap exactly pt. For example, 6 px wanted with a spacing of 4 gives a 2 px dummy. A pt
    // smaller than the spacing adds nothing.
    ImGui::Dummy(ImVec2(0, std::max(0.0f, px(pt, fonts) - ImGui::GetStyle().ItemSpacing.y)));
}

// One line of text in the rectangle: left-aligned after a small pad or centred, vertically
// centred, clipped to the rectangle.
void cell_text(const FontChoice& font, ImVec2 min, ImVec2 max, Rgba colour, std::string_view text, bool centred,
               float strong, const FontSet& fonts) {
    if (text.empty()) return;
    const float w = text_size(font, text).x + strong;
    // For example, a 100 px cell with 40 px of text starts the text 30 px in.
    const float x = centred ? std::floor(min.x + (max.x - min.x - w) * 0.5f) : min.x + px(kCellTextPadPt, fonts);
    // Text wider than the cell would start left of it; the clamp keeps its start visible and the
    // clip cuts the end.
    const ImVec2 at(std::max(min.x, x), std::floor(min.y + (max.y - min.y - font.size) * 0.5f));
    draw_clipped_text(*ImGui::GetWindowDrawList(), font, min, max, at, colour, text, strong);
}

}  // namespace

float table_box_height(float available, float reserve, float minimum) {
    if (!std::isfinite(available)) return minimum;
    return std::max(available - reserve, minimum);
}

void table_toolbar_begin() { ImGui::AlignTextToFramePadding(); }

void table_toolbar_end(const TableFrameParams& params, const ThemePalette& palette, const FontSet& fonts) {
    ImGui::SameLine();
    const std::string_view label = params.count_label;
    const float width = ImGui::CalcTextSize(label.data(), label.data() + label.size()).x;
    const float right = ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x;
    // Right-aligns the count. When the row is already fuller than the label allows, the label
    // follows the last item instead of overlapping it.
    ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), right - width));
    ImGui::PushStyleColor(ImGuiCol_Text, straight_alpha(palette.p7));
    ImGui::TextUnformatted(label.data(), label.data() + label.size());
    ImGui::PopStyleColor();
    extra_space(kToolbarGapPt, fonts);
}

TableBox table_box_begin(const TableFrameParams& params, const ThemePalette& palette, const FontSet& fonts) {
    const float scale = px_per_pt(fonts);
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    // At least one pixel each way, because the child window needs sizes above 0.
    const float width = std::max(1.0f, avail.x);
    const float height =
        std::max(1.0f, table_box_height(avail.y, px(params.box_reserve, fonts), px(params.box_min, fonts)));
    TableBox box;
    box.origin = ImGui::GetCursorScreenPos();
    // The Dummy holds the box's place in the parent window; everything drawn afterwards inside the
    // box is placed by moving the cursor.
    ImGui::Dummy(ImVec2(width, height));
    box.after = ImGui::GetCursorScreenPos();
    draw_bevel(*ImGui::GetWindowDrawList(),
               Rect{box.origin.x, box.origin.y, box.origin.x + width, box.origin.y + height}, BevelStyle::Sunken,
               palette, palette.p2, scale);

    const float inset = px(kBoxInsetPt, fonts);
    ImGui::SetCursorScreenPos(ImVec2(box.origin.x + inset, box.origin.y + inset));
    // Scopes the "box" and "rows" children by the view's scroll_id; popped in table_rows_end.
    ImGui::PushID(params.scroll_id);
    side_scroll_box_begin("box", ImVec2(std::max(1.0f, width - 2 * inset), std::max(1.0f, height - 2 * inset)));
    return box;
}

int table_row_count(std::size_t count) {
    // Counts past INT32_MAX are clamped instead of wrapping negative.
    return count > static_cast<std::size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(count);
}

TableRowsLayout table_rows_begin(const TableFrameParams& params, const FontSet& fonts, int rows,
                                 std::optional<std::size_t> reveal) {
    TableRowsLayout layout;
    const float row_h = px(params.row_height, fonts);
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    // At least one pixel, so the clipper always gets a positive row height.
    layout.pitch = std::max(1.0f, row_h + spacing);
    // The last row has no spacing after it. For example, 3 rows of 21 px with a spacing of 4 give
    // 3 × 25 − 4 = 71 px.
    const float content = rows > 0 ? static_cast<float>(rows) * layout.pitch - spacing : 0.0f;
    float scroll_y = -1.0f;
    // A reveal index outside the list is ignored, and the scroll position stays where it is.
    if (reveal && *reveal < static_cast<std::size_t>(rows)) {
        // The rows fill the box below the separator; the toolkit keeps the scroll within the list.
        const float view = ImGui::GetContentRegionAvail().y - px(kSeparatorPt, fonts) - spacing;
        // Puts the row's middle in the middle of the view. For example, index 10 at pitch 25 with
        // a 200 px view and 21 px rows gives 250 − 89.5 = 160.5. Rows near the top clamp to 0.
        scroll_y = std::max(0.0f, static_cast<float>(*reveal) * layout.pitch - (view - row_h) * 0.5f);
    }
    layout.area = side_scroll_rows_begin("rows", kSeparatorPt, fonts, content, scroll_y);
    // Centres the cell height in the row, for example (21 − 19) / 2 = 1 px. A cell taller than its
    // row gets no offset.
    layout.cell_offset = std::max(0.0f, std::floor((row_h - px(params.cell_height, fonts)) * 0.5f));
    // Taken after side_scroll_rows_begin, so this start already includes the sideways scroll.
    const ImVec2 start = ImGui::GetCursorScreenPos();
    layout.start_x = start.x;
    layout.start_y = start.y;
    return layout;
}

void table_row_begin(const TableRowsLayout& layout, int index) {
    // Each row is placed from its index alone, so the clipper can skip the rows that are out of
    // view.
    ImGui::SetCursorScreenPos(ImVec2(layout.start_x,
                                     layout.start_y + static_cast<float>(index) * layout.pitch + layout.cell_offset));
}

void table_row_end(const TableRowsLayout& layout, int index) {
    // A row that drew nothing leaves the cursor where it was put; an empty item settles it,
    // since a moved cursor must be followed by an item.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    if (at.x == layout.start_x &&
        at.y == layout.start_y + static_cast<float>(index) * layout.pitch + layout.cell_offset)
        ImGui::Dummy(ImVec2(0, 0));
}

void table_rows_end(const TableRowsLayout& layout) {
    side_scroll_rows_end(layout.area);
    // Closes the "box" child from table_box_begin; the PopID pairs with its PushID.
    ImGui::EndChild();  // box
    ImGui::PopID();
}

void table_box_end(const TableBox& box, const FontSet& fonts) {
    // Leaves the box's inside for the spot below the reserved Dummy.
    ImGui::SetCursorScreenPos(box.after);
    extra_space(kBelowBoxGapPt, fonts);
}

RowId::RowId(std::uint64_t key) { ImGui::PushID(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(key))); }

// Hashed first: the toolkit reads "###" inside a text identity as a reset, which a name may hold.
RowId::RowId(std::string_view key) {
    ImGui::PushID(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(std::hash<std::string_view>{}(key))));
}

// One pop serves either constructor.
RowId::~RowId() { ImGui::PopID(); }

CellResponse selectable_cell_item(std::string_view text, bool selected, float width, float height,
                                  const ThemePalette& palette, const FontSet& fonts) {
    const ImVec2 size(std::max(1.0f, px(width, fonts)), std::max(1.0f, px(height, fonts)));
    // No item spacing while the selectable is laid out: it would widen the highlight and the
    // clickable area into the gaps between the cells.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    // A selected row keeps its look under the mouse and while pressed: the pale hover fill would
    // leave its text unreadable.
    const CellColours selection = selected_cell_colours(palette);
    constexpr ImGuiCol kFills[] = {ImGuiCol_Header, ImGuiCol_HeaderHovered, ImGuiCol_HeaderActive};
    if (selected)
        for (const ImGuiCol fill : kFills) ImGui::PushStyleColor(fill, straight_alpha(selection.fill));
    CellResponse response;
    // The label carries no visible text; cell_text draws the name, and the enclosing RowId keeps
    // "##cell" distinct for each row.
    response.clicked = ImGui::Selectable("##cell", selected, ImGuiSelectableFlags_None, size);
    if (selected) ImGui::PopStyleColor(static_cast<int>(std::size(kFills)));
    ImGui::PopStyleVar();
    // Still refers to the selectable, because the style pops add no item.
    const bool hovered = ImGui::IsItemHovered();
    // Reported only while the pointer is over the cell.
    response.double_clicked = hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
    if (ImGui::IsItemVisible()) {
        const Rgba colour = selected ? selection.text : palette.p6;
        cell_text(text_font(fonts, FontFamily::Proportional, kDefaultFontPt), ImGui::GetItemRectMin(),
                  ImGui::GetItemRectMax(), colour, text, false, 0.0f, fonts);
    }
    return response;
}

// Opens on a secondary click over the last item, so it must follow selectable_cell_item directly.
bool begin_cell_menu() { return ImGui::BeginPopupContextItem("cell_menu"); }

void text_cell(std::string_view text, float width, float height, Rgba colour, const FontSet& fonts, FontFamily family) {
    ImGui::Dummy(ImVec2(px(width, fonts), px(height, fonts)));
    if (!ImGui::IsItemVisible()) return;
    cell_text(text_font(fonts, family, kDefaultFontPt), ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), colour, text,
              false, 0.0f, fonts);
}

std::string sort_header_text(std::string_view title, SortMark mark) {
    std::string text(title);
    // SortMark::None leaves the title unchanged.
    if (mark == SortMark::Ascending) text += " \u25B2";
    if (mark == SortMark::Descending) text += " \u25BC";
    return text;
}

bool sort_header_cell(std::string_view title, SortMark mark, float width, const ThemePalette& palette,
                      const FontSet& fonts) {
    // The identity is the title alone, so the button stays the same item when its mark changes.
    ImGui::PushID(title.data(), title.data() + title.size());
    const bool clicked =
        ImGui::Button("##sort", ImVec2(std::max(1.0f, px(width, fonts)), px(kHeaderCellHeightPt, fonts)));
    ImGui::PopID();
    // Refers to the button; PopID adds no item.
    if (ImGui::IsItemVisible()) {
        cell_text(text_font(fonts, FontFamily::Proportional, kDefaultFontPt), ImGui::GetItemRectMin(),
                  ImGui::GetItemRectMax(), palette.p6, sort_header_text(title, mark), true, strong_offset(fonts),
                  fonts);
    }
    return clicked;
}

void plain_header_cell(std::string_view title, float width, const ThemePalette& palette, const FontSet& fonts) {
    ImGui::Dummy(ImVec2(px(width, fonts), px(kHeaderCellHeightPt, fonts)));
    if (!ImGui::IsItemVisible()) return;
    cell_text(text_font(fonts, FontFamily::Proportional, kDefaultFontPt), ImGui::GetItemRectMin(),
              ImGui::GetItemRectMax(), palette.p6, title, true, strong_offset(fonts), fonts);
}

void search_field(const char* id, std::string& text, float width, const FontSet& fonts) {
    ImGui::TextUnformatted("検索:");
    ImGui::SameLine();
    // Scopes "##text" so that fields with different ids keep separate state.
    ImGui::PushID(id);
    ImGui::SetNextItemWidth(px(width, fonts));
    input_string("##text", text);
    ImGui::PopID();
    ImGui::SameLine();
    // Because entries() runs after the toolbar, a clear applies to the rows of the same frame.
    if (ImGui::Button("クリア")) text.clear();
}

void toolbar_separator(const FontSet& fonts) { spaced_vertical_separator(kSeparatorPt, fonts); }

}  // namespace ui
