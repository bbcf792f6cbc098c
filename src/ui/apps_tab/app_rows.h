#pragma once
// What the Applications view shows, as plain functions of the window rows: the filter, the
// columns, the cell texts and colours, and the actions its menu entries and buttons hand back.
// Drawing is in applications_tab.h.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sys_backend/records.h"
#include "ui/base/ui_action.h"
#include "ui/themes/palette.h"

namespace ui {

// ---- Toolbar ----

std::string app_count_label(std::size_t count);  // "実行中ウィンドウ: 3 件"

// ---- Filter ----

// An empty needle, or one found in the lower-cased title or the lower-cased process name.
bool app_filter(const sys_backend::AppWindowRow& row, std::string_view needle);

// The rows that pass app_filter with the needle of `search`, in list order: the windows are
// shown as the window manager enumerated them.
std::vector<const sys_backend::AppWindowRow*> app_display_list(const std::vector<sys_backend::AppWindowRow>& windows,
                                                               std::string_view search);

// ---- Columns and cells ----

enum class AppCell : std::uint8_t { Task, Process, Pid, Status };

struct AppColumn {
    std::string_view title;
    float width = 0;  // points
    AppCell cell = AppCell::Task;
};

// The columns left to right; none of them sorts.
std::span<const AppColumn> app_columns();

// "実行中" or "応答なし".
std::string_view app_status_text(bool responding);
// p24 while the window responds, p23 when it is hung.
Rgba app_status_colour(bool responding, const ThemePalette& palette);

// The text of any cell of a row, uncut.
std::string app_cell_text(const sys_backend::AppWindowRow& row, AppCell cell);

// ---- Actions ----

enum class AppCommand : std::uint8_t { SwitchTo, EndTask, GoToProcess };

UiAction app_command_action(AppCommand command, const sys_backend::AppWindowRow& row);
UiAction new_task_action();

struct AppButton {
    std::string_view label;
    AppCommand command = AppCommand::SwitchTo;
};
// The buttons that act on the selected window, the first nearest the right end.
std::span<const AppButton> app_buttons();

inline constexpr std::string_view kNewTaskButton = "新しいタスク(N)...";

}  // namespace ui
