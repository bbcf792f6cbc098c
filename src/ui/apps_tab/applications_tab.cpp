/*
 * Draws the Applications view with ImGui on the shared table frame: a search toolbar, a plain
 * header, one row per window that passes the filter, and a bottom bar of buttons.
 * draw_applications_tab hands table_frame its callbacks in drawing order. The count callback fills
 * the display list that the row callback then indexes, so the count callback must run first. The
 * selection is kept as a window handle in the caller's optional. Each click, menu entry or button
 * overwrites the one UiAction returned for the frame, so when several fire, the last write wins.
 */
#include "ui/apps_tab/applications_tab.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <imgui.h>

#include "ui/widgets/buttons.h"

using sys_backend::AppWindowRow;
using sys_backend::WindowHandle;

namespace ui {
namespace {

constexpr float kSearchWidthPt = 220.0f;
constexpr float kRowHeightPt = 22.0f;
constexpr float kCellHeightPt = 20.0f;
constexpr float kBoxReservePt = 42.0f;
constexpr float kBoxMinPt = 160.0f;

}  // namespace

void apps_toolbar(std::string& app_search, const FontSet& fonts) {
    search_field("apps_search", app_search, kSearchWidthPt, fonts);
}

void apps_header(const ThemePalette& palette, const FontSet& fonts) {
    header_cells(app_columns(),
                 [&](const AppColumn& column) { plain_header_cell(column.title, column.width, palette, fonts); });
}

void app_context_menu(const AppWindowRow& row, UiAction& action) {
    // The entries are checked in order, so the last one chosen sets the action. These labels are
    // literal strings and are not taken from kButtons.
    if (ImGui::MenuItem("切り替え(S)")) action = app_command_action(AppCommand::SwitchTo, row);
    if (ImGui::MenuItem("プロセスへ移動(G)")) action = app_command_action(AppCommand::GoToProcess, row);
    ImGui::Separator();
    if (ImGui::MenuItem("タスクの終了(E)")) action = app_command_action(AppCommand::EndTask, row);
}

CellResponse app_row_cells(const AppWindowRow& row, bool selected, UiAction& action, const ThemePalette& palette,
                           const FontSet& fonts) {
    return row_cells(
        app_columns(), selected, kCellHeightPt, palette, fonts,
        [&](const AppColumn& column) { return app_cell_text(row, column.cell); },
        [&](const AppColumn& column) {
            // Only the status column is coloured by responsiveness (p24 or p23); every other cell
            // uses p6.
            return CellLook{column.cell == AppCell::Status ? app_status_colour(row.responding, palette) : palette.p6};
        },
        [&] { app_context_menu(row, action); });
}

void app_rows(const AppWindowRow& row, std::optional<WindowHandle>& selected_window, UiAction& action,
              const ThemePalette& palette, const FontSet& fonts) {
    const RowId id(row.hwnd);
    // The selection is matched by window handle, so it survives refreshes and reordering as long
    // as the window keeps its handle.
    const bool selected = selected_window && *selected_window == row.hwnd;
    const CellResponse response = app_row_cells(row, selected, action, palette, fonts);
    if (response.clicked) selected_window = row.hwnd;
    // Runs after app_row_cells, so a double click's SwitchTo replaces any action the row's context
    // menu wrote in the same frame.
    if (response.double_clicked) action = app_command_action(AppCommand::SwitchTo, row);
}

void app_action_buttons(const AppWindowRow* selected, UiAction& action, float right) {
    const float y = ImGui::GetCursorScreenPos().y;
    ImGui::PushID("app_actions");
    // With no selection the buttons draw greyed out. A click is also checked against null before
    // the row is dereferenced.
    ImGui::BeginDisabled(selected == nullptr);
    for (const AppButton& button : app_buttons()) {
        if (leftward_button(button.label, right, y) && selected != nullptr)
            action = app_command_action(button.command, *selected);
    }
    ImGui::EndDisabled();
    ImGui::PopID();
}

void apps_bottom_bar(const AppWindowRow* selected, UiAction& action) {
    // The bar is the rest of the view: its buttons sit on one line in the middle of its height.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const float free_height = avail.y - ImGui::GetFrameHeight();
    // Example: with 60 pt available and a 20 pt frame height, free_height is 40, so y is origin.y
    // + 20. A negative free height clamps to 0, and a non-finite one puts the buttons at the top.
    const float y = origin.y + (std::isfinite(free_height) ? std::max(0.0f, std::floor(free_height * 0.5f)) : 0.0f);
    // A negative available width clamps to the left edge.
    float right = origin.x + std::max(0.0f, avail.x);
    ImGui::PushID("apps_bar");
    if (leftward_button(kNewTaskButton, right, y)) action = new_task_action();
    // Moves the cursor to the bar's line so that app_action_buttons reads the same y from the
    // cursor position.
    ImGui::SetCursorScreenPos(ImVec2(origin.x, y));
    app_action_buttons(selected, action, right);
    ImGui::PopID();
}

UiAction draw_applications_tab(const std::vector<AppWindowRow>& windows, std::optional<WindowHandle>& selected_window,
                               std::string& app_search, const ThemePalette& palette, const FontSet& fonts) {
    UiAction action;
    std::vector<const AppWindowRow*> shown;
    // The label counts every window, not only those that pass the filter.
    const std::string count = app_count_label(windows.size());
    const TableFrameParams params{.scroll_id = "apps_table",
                                  .count_label = count,
                                  .box_reserve = kBoxReservePt,
                                  .box_min = kBoxMinPt,
                                  .row_height = kRowHeightPt,
                                  .cell_height = kCellHeightPt};
    table_frame(
        params, palette, fonts, [&] { apps_toolbar(app_search, fonts); },
        [&] {
            // Rebuilt every frame from the current search. `shown` holds pointers into `windows`,
            // which the row callback dereferences by index.
            shown = app_display_list(windows, app_search);
            return shown.size();
        },
        [&] { apps_header(palette, fonts); },
        [&](std::size_t i) { app_rows(*shown[i], selected_window, action, palette, fonts); },
        [&] {
            // The selection is looked up in the full list, so the buttons still act on it while
            // the filter hides its row.
            const AppWindowRow* selected =
                find_selected(windows, selected_window, [](const AppWindowRow& row) { return row.hwnd; });
            apps_bottom_bar(selected, action);
        });
    // Stays None unless something fired this frame.
    return action;
}

}  // namespace ui
