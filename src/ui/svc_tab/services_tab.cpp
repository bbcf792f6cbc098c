/*
 * Draws the Services view with Dear ImGui on the shared table frame: a toolbar, a sortable header,
 * one row per service from the display cache, and a settings box for the selected service. Nothing
 * here touches a service. Every button, menu entry and toolbar click writes a UiAction into the
 * single value draw_services_tab returns, so within one frame the last writer wins. The search
 * text, filter, sort column and direction, selected name and pending start type belong to the
 * caller and are changed through references. Sizes given in points are multiplied by the font
 * set's DPI scale where they are used here.
 */
#include "ui/svc_tab/services_tab.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <string_view>

#include <imgui.h>

#include "ui/themes/theme_look.h"
#include "ui/widgets/group_box.h"
#include "ui/widgets/paint.h"

using sys_backend::ServiceInfo;
using sys_backend::ServiceOp;
using sys_backend::ServiceStartType;

namespace ui {
namespace {

// Sizes in points, passed on to the frame, the search field and the gap helper.
constexpr float kSearchWidthPt = 210.0f;
constexpr float kRowHeightPt = 21.0f;
constexpr float kCellHeightPt = 19.0f;
constexpr float kBoxReservePt = 122.0f;
constexpr float kBoxMinPt = 160.0f;
constexpr float kNotePt = 11.5f;
constexpr float kControlGapPt = 4.0f;
constexpr std::string_view kPanelTitle = "サービス設定・操作パネル";
constexpr std::string_view kNoSelection =
    "一覧からサービスを選択すると、開始/停止/再起動およびスタートアップの種類を変更できます。";

// A non-finite, zero or negative DPI scale falls back to 1, so a bad font setup gives unscaled
// sizes instead of NaN or collapsed ones; for example NaN gives 1, and 1.5 stays 1.5.
float scale_of(const FontSet& fonts) {
    return std::isfinite(fonts.dpi_scale) && fonts.dpi_scale > 0.0f ? fonts.dpi_scale : 1.0f;
}

// Moves the next item `pt` further down than the item spacing alone would.
void vertical_gap(float pt, const FontSet& fonts) {
    // The dummy is itself followed by one item spacing, so its height is the wanted gap minus that
    // spacing. With 4 pt at scale 1.5 and a spacing of 4 px, the dummy is 2 px tall and the next
    // item lands 6 px lower. The clamp keeps the height from going negative when the spacing alone
    // exceeds the gap.
    ImGui::Dummy(ImVec2(0, std::max(0.0f, pt * scale_of(fonts) - ImGui::GetStyle().ItemSpacing.y)));
}

// The screen x where the panel's contents end: the box keeps its right margin inside the view.
float panel_right(const FontSet& fonts) {
    // Read from the current cursor, so it must be called on the line whose right edge is wanted;
    // the margin is scaled like the other point sizes.
    return ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x - kGroupBoxMarginPt * scale_of(fonts);
}

// One line of text as the next item, at most `max_width` wide and clipped there, so a long
// name or path never widens the panel past the view. The text is drawn as it is: no "##" or
// "%" in it is read by the toolkit.
void clipped_label(std::string_view text, const FontChoice& font, Rgba colour, bool strong, float max_width,
                   const FontSet& fonts) {
    // A strong label is drawn with an offset copy, so it needs that many more pixels; an empty
    // text gets no offset and stays zero wide.
    const float offset = strong && !text.empty() ? strong_offset(fonts) : 0.0f;
    const ImVec2 size = text_size(font, text);
    // Example: a 300 px text with max_width 200 reserves 200 px and shows its first 200 px. A
    // negative max_width reserves a zero-wide item that still takes the text's height.
    const float width = std::clamp(size.x + offset, 0.0f, std::max(0.0f, max_width));
    ImGui::Dummy(ImVec2(width, size.y));
    // The layout space is reserved even when nothing is painted, so the items below keep their
    // place while the label is scrolled away or empty.
    if (!ImGui::IsItemVisible() || text.empty() || width <= 0.0f) return;
    const ImVec2 min = ImGui::GetItemRectMin();
    ImDrawList& painter = *ImGui::GetWindowDrawList();
    // Intersecting with the current clip rectangle keeps the text inside the window as well as
    // inside the reserved width.
    painter.PushClipRect(min, ImVec2(min.x + width, min.y + size.y), true);
    if (strong) {
        draw_strong_text(painter, font, offset, min, colour, text);
    } else {
        painter.AddText(font.font, font.size, min, to_u32(colour), text.data(), text.data() + text.size());
    }
    // Pops the rectangle pushed above, so later drawing on this list is not clipped to the label.
    painter.PopClipRect();
}

// The same width clipped_label reserves before its clamp, so callers can make room that matches
// what it will draw.
float label_width(std::string_view text, const FontChoice& font, bool strong, const FontSet& fonts) {
    return text_size(font, text).x + (strong && !text.empty() ? strong_offset(fonts) : 0.0f);
}

// Unsortable columns and every column other than the current sort get no mark, so at most one
// header shows a direction.
SortMark mark_of(const SvcColumn& column, ServiceSortCol current, bool descending) {
    if (!column.sortable || column.sort != current) return SortMark::None;
    return descending ? SortMark::Descending : SortMark::Ascending;
}

// A selectable label as wide as its text plus the frame padding and as tall as a button, so it
// sits in the toolbar row like one. `id` keeps the identity apart from the shown text. The
// selected one keeps its selected fill under the mouse and while pressed, and is written as a
// selected table row is, so its label reads on that fill in every theme.
bool toolbar_selectable(std::string_view text, const char* id, bool selected, const ThemePalette& palette) {
    const ImGuiStyle& style = ImGui::GetStyle();
    // Text plus frame padding on both sides, the width a button of the same text would take.
    const float width = ImGui::CalcTextSize(text.data(), text.data() + text.size()).x + style.FramePadding.x * 2;
    // After "###" only the id counts toward the widget's identity, so the shown text can change
    // without the toolkit treating it as a new item.
    std::string label(text);
    label += "###";
    label += id;
    constexpr ImGuiCol kPointerFills[] = {ImGuiCol_HeaderHovered, ImGuiCol_HeaderActive};
    if (selected) {
        // The hovered and active fills are replaced by the plain selected fill, so the selected
        // entry does not change colour under the pointer.
        for (const ImGuiCol fill : kPointerFills) ImGui::PushStyleColor(fill, style.Colors[ImGuiCol_Header]);
        ImGui::PushStyleColor(ImGuiCol_Text, straight_alpha(selected_cell_colours(palette).text));
    }
    ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, ImVec2(0.5f, 0.5f));
    const bool clicked =
        ImGui::Selectable(label.c_str(), selected, ImGuiSelectableFlags_None, ImVec2(width, ImGui::GetFrameHeight()));
    ImGui::PopStyleVar();
    // The pop count must match the pushes above: one per pointer fill plus the text colour, and
    // only when selected, since only then was anything pushed.
    if (selected) ImGui::PopStyleColor(static_cast<int>(std::size(kPointerFills)) + 1);
    return clicked;
}

// Wide enough for the longest start-type text beside the arrow, so no choice is cut off.
float startup_combo_width() {
    float widest = 0;
    // Measures every start-type position up to and including Unknown, so the "不明" text a service
    // may show also fits, though it is never offered.
    for (std::uint8_t i = 0; i <= static_cast<std::uint8_t>(ServiceStartType::Unknown); ++i) {
        const std::string text = startup_choice_text(i);
        widest = std::max(widest, ImGui::CalcTextSize(text.c_str()).x);
    }
    // GetFrameHeight adds room for the square arrow button at the combo's right end.
    return widest + ImGui::GetStyle().FramePadding.x * 2 + ImGui::GetFrameHeight();
}

}  // namespace

void svc_toolbar(std::string& service_search, ServiceStatusFilter& service_status_filter, UiAction& action,
                 const ThemePalette& palette, const FontSet& fonts) {
    search_field("svc_search", service_search, kSearchWidthPt, fonts);
    ImGui::SameLine();
    toolbar_separator(fonts);
    for (const StatusFilterEntry& entry : status_filter_entries()) {
        ImGui::SameLine();
        // The id is the filter's numeric value, so each entry is distinct and keeps its identity
        // whatever its label says.
        const std::string id = "svc_filter_" + std::to_string(static_cast<int>(entry.filter));
        const bool selected = service_status_filter == entry.filter;
        // A click on the entry already in effect changes nothing; only a different entry replaces
        // the filter.
        if (toolbar_selectable(entry.label, id.c_str(), selected, palette) && !selected)
            service_status_filter = entry.filter;
    }
    ImGui::SameLine();
    toolbar_separator(fonts);
    ImGui::SameLine();
    // The toolbar is drawn before the rows and the panel, so an action written later in the same
    // frame replaces this one.
    if (ImGui::Button("↻ サービス再読込")) action = reload_services_action();
}

void svc_header_cell(const SvcColumn& column, ServiceSortCol& service_sort_col, bool& service_sort_desc,
                     const ThemePalette& palette, const FontSet& fonts) {
    // sort_header_cell returns true for a click; without one the sort stays as it is.
    if (!sort_header_cell(column.title, mark_of(column, service_sort_col, service_sort_desc), column.width, palette,
                          fonts))
        return;
    // Example: with name ascending, a click on サービス名 gives name descending; a click on PID then
    // gives PID ascending.
    const SvcSort next = svc_header_click(SvcSort{service_sort_col, service_sort_desc}, column.sort);
    service_sort_col = next.column;
    service_sort_desc = next.descending;
}

void svc_header(ServiceSortCol& service_sort_col, bool& service_sort_desc, const ThemePalette& palette,
                const FontSet& fonts) {
    header_cells(svc_columns(), [&](const SvcColumn& column) {
        // Unsortable columns, here only the account column, are drawn as plain headers, so
        // clicking them never changes the sort.
        if (column.sortable) {
            svc_header_cell(column, service_sort_col, service_sort_desc, palette, fonts);
        } else {
            plain_header_cell(column.title, column.width, palette, fonts);
        }
    });
}

void svc_context_menu(const ServiceInfo& service, UiAction& action) {
    if (ImGui::MenuItem("▶ 開始 (Start)")) action = service_control_action(ServiceOp::Start, service);
    if (ImGui::MenuItem("■ 停止 (Stop)")) action = service_control_action(ServiceOp::Stop, service);
    if (ImGui::MenuItem("↻ 再起動 (Restart)")) action = service_control_action(ServiceOp::Restart, service);
    // A PID of 0, shown as "-" in the row, offers no jump to a process.
    if (service.pid != 0) {
        ImGui::Separator();
        if (ImGui::MenuItem("プロセスへ移動(G)")) action = service_go_to_process_action(service);
    }
}

CellResponse svc_row_cells(const ServiceInfo& service, bool selected, UiAction& action, const ThemePalette& palette,
                           const FontSet& fonts) {
    return row_cells(
        svc_columns(), selected, kCellHeightPt, palette, fonts,
        [&](const SvcColumn& column) { return svc_cell_text(service, column.cell); },
        [&](const SvcColumn& column) {
            // Only the status cell takes a state colour; every other cell uses p6.
            return CellLook{column.cell == SvcCell::Status ? service_state_colour(service.status, palette)
                                                           : palette.p6};
        },
        [&] { svc_context_menu(service, action); });
}

void svc_rows(const ServiceInfo& service, std::optional<std::string>& selected_service, std::uint8_t& startup_choice,
              UiAction& action, const ThemePalette& palette, const FontSet& fonts) {
    // Built from the service name and alive while the cells are drawn, so rows whose cell texts
    // are identical are still kept apart by name.
    const RowId id(service.name);
    // The selection is held by name rather than by position or pointer, so it survives reloads,
    // re-sorting and filtering.
    const bool selected = selected_service && *selected_service == service.name;
    const CellResponse response = svc_row_cells(service, selected, action, palette, fonts);
    if (response.clicked) {
        selected_service = service.name;
        // Selecting a row resets the pending start type to the service's own, dropping any choice
        // not yet applied for the previous selection.
        startup_choice = static_cast<std::uint8_t>(service.startup);
    }
}

void svc_account_label(const ServiceInfo& service, const ThemePalette& palette, const FontSet& fonts) {
    const std::string text = svc_account_text(service);
    const FontChoice font = text_font(fonts, FontFamily::Proportional, kDefaultFontPt);
    const float width = label_width(text, font, false, fonts);
    const float x = ImGui::GetCursorScreenPos().x;
    // Right-aligned at the panel's right edge, but never moved left of where the cursor already is
    // after the title.
    ImGui::SetCursorScreenPos(ImVec2(std::max(x, panel_right(fonts) - width), ImGui::GetCursorScreenPos().y));
    // The label's own width is its limit, so the account text is never cut; the title gives way
    // instead.
    clipped_label(text, font, palette.p7, false, width, fonts);
}

void svc_detail_header(const ServiceInfo& service, const ThemePalette& palette, const FontSet& fonts) {
    const std::string title = svc_detail_title(service);
    const std::string account = svc_account_text(service);
    const FontChoice font = text_font(fonts, FontFamily::Proportional, kDefaultFontPt);
    // The title gives way to the account label when both do not fit.
    const float room = panel_right(fonts) - ImGui::GetCursorScreenPos().x - ImGui::GetStyle().ItemSpacing.x -
                       label_width(account, font, false, fonts);
    // Example: with the right edge at 800, the cursor at 20, a spacing of 8 and an account label
    // 200 wide, the title gets 572 px. A 650 px title is clipped there and the account label
    // starts at 600.
    clipped_label(title, font, palette.p6, true, room, fonts);
    ImGui::SameLine();
    svc_account_label(service, palette, fonts);
}

void svc_startup_options(std::uint8_t& startup_choice) {
    for (const StartupOption& option : svc_startup_option_list()) {
        // The label is copied because Selectable takes a NUL-terminated string, which a
        // string_view need not be.
        const std::string label(option.label);
        // Unknown has no entry, so while the pending choice is Unknown no entry is highlighted
        // until the user picks one.
        if (ImGui::Selectable(label.c_str(), startup_choice == option.value)) startup_choice = option.value;
    }
}

void svc_control_panel(const ServiceInfo& service, std::uint8_t& startup_choice, UiAction& action,
                       const FontSet& fonts) {
    if (ImGui::Button("▶ 開始")) action = service_control_action(ServiceOp::Start, service);
    ImGui::SameLine();
    if (ImGui::Button("■ 停止")) action = service_control_action(ServiceOp::Stop, service);
    ImGui::SameLine();
    if (ImGui::Button("↻ 再起動")) action = service_control_action(ServiceOp::Restart, service);
    ImGui::SameLine();
    toolbar_separator(fonts);
    ImGui::SameLine();
    ImGui::TextUnformatted("スタートアップ:");
    ImGui::SameLine();
    // Sized to the widest start-type text, so the shown choice is never cut.
    ImGui::SetNextItemWidth(startup_combo_width());
    const std::string shown = startup_choice_text(startup_choice);
    // Choosing in the combo changes only startup_choice; nothing is sent until 設定を適用 builds the
    // action from it.
    if (ImGui::BeginCombo("##svc_startup_combo", shown.c_str())) {
        svc_startup_options(startup_choice);
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    if (ImGui::Button("設定を適用")) action = service_startup_action(startup_choice, service);
    // As in the context menu, the go-to button appears only for a nonzero PID.
    if (service.pid != 0) {
        ImGui::SameLine();
        if (ImGui::Button("プロセスへ移動")) action = service_go_to_process_action(service);
    }
}

void svc_panel(const ServiceInfo* selected, std::uint8_t& startup_choice, UiAction& action, const ThemePalette& palette,
               const FontSet& fonts) {
    const FontChoice body = text_font(fonts, FontFamily::Proportional, kDefaultFontPt);
    // Without a selection the box holds only the hint, clipped to the panel's width.
    if (selected == nullptr) {
        clipped_label(kNoSelection, body, palette.p7, false, panel_right(fonts) - ImGui::GetCursorScreenPos().x, fonts);
        return;
    }
    svc_detail_header(*selected, palette, fonts);
    // Drawn in the smaller note font and clipped to the panel width, so a long path cannot widen
    // the box.
    const std::string note = svc_panel_note(*selected);
    clipped_label(note, text_font(fonts, FontFamily::Proportional, kNotePt), palette.p7, false,
                  panel_right(fonts) - ImGui::GetCursorScreenPos().x, fonts);
    // Puts a 4 pt gap between the note and the buttons.
    vertical_gap(kControlGapPt, fonts);
    svc_control_panel(*selected, startup_choice, action, fonts);
}

void svc_service_panel(const ServiceInfo* selected, std::uint8_t& startup_choice, UiAction& action,
                       const ThemePalette& palette, const FontSet& fonts) {
    group_box(kPanelTitle, palette, fonts, [&] { svc_panel(selected, startup_choice, action, palette, fonts); });
}

UiAction draw_services_tab(const std::vector<ServiceInfo>& services, std::uint64_t services_generation,
                           SvcDisplayCache& display_cache, std::optional<std::string>& selected_service,
                           std::string& service_search, ServiceStatusFilter& service_status_filter,
                           ServiceSortCol& service_sort_col, bool& service_sort_desc, std::uint8_t& startup_choice,
                           bool services_loading, const ThemePalette& palette, const FontSet& fonts) {
    UiAction action;
    // Set only inside the count callback and dereferenced by the row callback, so table_frame must
    // ask for the count before it draws any row.
    const std::vector<const ServiceInfo*>* shown = nullptr;
    // The count is of the whole list, not of the rows left after the search and filter.
    const std::string count = svc_count_label(services.size(), services_loading);
    const TableFrameParams params{.scroll_id = "svc_table",
                                  .count_label = count,
                                  .box_reserve = kBoxReservePt,
                                  .box_min = kBoxMinPt,
                                  .row_height = kRowHeightPt,
                                  .cell_height = kCellHeightPt};
    table_frame(
        params, palette, fonts, [&] { svc_toolbar(service_search, service_status_filter, action, palette, fonts); },
        [&] {
            // The query is built from the current view state on every frame, so a changed search,
            // filter or sort reaches this frame's list.
            shown = &display_cache.shown(services, services_generation,
                                         SvcListQuery{service_search, service_status_filter, service_sort_col,
                                                      service_sort_desc});
            return shown->size();
        },
        [&] { svc_header(service_sort_col, service_sort_desc, palette, fonts); },
        [&](std::size_t i) { svc_rows(*(*shown)[i], selected_service, startup_choice, action, palette, fonts); },
        [&] {
            // The lookup gets the whole services list rather than the shown rows, and its result,
            // null or not, is handed straight to the panel.
            const ServiceInfo* selected = display_cache.selected(services, services_generation, selected_service);
            svc_service_panel(selected, startup_choice, action, palette, fonts);
        });
    // A default-constructed action when nothing wrote one this frame.
    return action;
}

}  // namespace ui
