#pragma once
// The Applications view: the visible top-level application windows of the last refresh on the
// shared table frame (ui/widgets/table_frame.h), with its toolbar, header, context menu and the
// buttons under the table. It acts on nothing itself: switching, closing, going to the process
// and starting a new task come back as the frame's UiAction.
#include <optional>
#include <string>
#include <vector>

#include "sys_backend/records.h"
#include "ui/apps_tab/app_rows.h"
#include "ui/base/ui_action.h"
#include "ui/themes/palette.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/table_frame.h"

namespace ui {

// Draws the view into the current window; returns the action of this frame (none when the
// user asked for nothing).
UiAction draw_applications_tab(const std::vector<sys_backend::AppWindowRow>& windows,
                               std::optional<sys_backend::WindowHandle>& selected_window, std::string& app_search,
                               const ThemePalette& palette, const FontSet& fonts);

// The pieces, in the order the view draws them.

// 検索: [search] クリア (the count is the frame's).
void apps_toolbar(std::string& app_search, const FontSet& fonts);

// The four plain header cells.
void apps_header(const ThemePalette& palette, const FontSet& fonts);

// One table row: its cells, selection on a click of the first cell, switching on a double click.
void app_rows(const sys_backend::AppWindowRow& row, std::optional<sys_backend::WindowHandle>& selected_window,
              UiAction& action, const ThemePalette& palette, const FontSet& fonts);
CellResponse app_row_cells(const sys_backend::AppWindowRow& row, bool selected, UiAction& action,
                           const ThemePalette& palette, const FontSet& fonts);

// The entries of a row's context menu; each writes its action.
void app_context_menu(const sys_backend::AppWindowRow& row, UiAction& action);

// Under the table, right to left and centred in the height left: the new-task button, then the
// buttons of the selected window, disabled without one.
void apps_bottom_bar(const sys_backend::AppWindowRow* selected, UiAction& action);
// Lays its buttons out leftwards from `right` (screen x) on the current cursor line.
void app_action_buttons(const sys_backend::AppWindowRow* selected, UiAction& action, float right);

}  // namespace ui
