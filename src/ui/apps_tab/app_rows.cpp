/*
 * Turns the backend's window rows into what the Applications view shows: a filter over the
 * lower-cased title and process name, fixed tables of columns and buttons, cell texts, status
 * colours, and the UiAction records that the drawing code hands back. Nothing here keeps state.
 * The tables are constant, and each function depends only on its arguments.
 */
#include "ui/apps_tab/app_rows.h"

#include "platform/text.h"
#include "ui/widgets/format.h"

using sys_backend::AppWindowRow;

namespace ui {
namespace {

// Widths are in points and add up to 730. app_cell_text chooses each column's text by its AppCell,
// so the order here sets only the left-to-right layout.
constexpr AppColumn kColumns[] = {
    {"タスク (ウィンドウタイトル)", 420, AppCell::Task},
    {"プロセス", 150, AppCell::Process},
    {"PID", 70, AppCell::Pid},
    {"状態", 90, AppCell::Status},
};

// app_action_buttons lays these out leftwards, so the first entry ends up nearest the right edge.
constexpr AppButton kButtons[] = {
    {"切り替え(S)", AppCommand::SwitchTo},
    {"タスクの終了(E)", AppCommand::EndTask},
    {"プロセスへ移動(G)", AppCommand::GoToProcess},
};

}  // namespace

std::string app_count_label(std::size_t count) { return "実行中ウィンドウ: " + std::to_string(count) + " 件"; }

bool app_filter(const AppWindowRow& row, std::string_view needle) {
    if (needle.empty()) return true;
    // Only the row texts are lower-cased here. The needle is compared as given, as
    // app_display_list builds it with search_needle.
    return contains_text(platform::to_lower(row.title), needle) ||
           contains_text(platform::to_lower(row.process_name), needle);
}

std::vector<const AppWindowRow*> app_display_list(const std::vector<AppWindowRow>& windows, std::string_view search) {
    const std::string needle = search_needle(search);
    std::vector<const AppWindowRow*> shown;
    // The pointers point into `windows`, so the result is valid only while that vector is neither
    // changed nor freed.
    shown.reserve(windows.size());
    for (const AppWindowRow& row : windows) {
        if (app_filter(row, needle)) shown.push_back(&row);
    }
    return shown;
}

std::span<const AppColumn> app_columns() { return kColumns; }

std::string_view app_status_text(bool responding) { return responding ? "実行中" : "応答なし"; }

Rgba app_status_colour(bool responding, const ThemePalette& palette) { return responding ? palette.p24 : palette.p23; }

std::string app_cell_text(const AppWindowRow& row, AppCell cell) {
    switch (cell) {
    case AppCell::Task: return row.title;
    case AppCell::Process: return row.process_name;
    case AppCell::Pid: return std::to_string(row.pid);
    case AppCell::Status: return std::string(app_status_text(row.responding));
    }
    // Reached only for a value outside the enumeration, and gives an empty cell.
    return {};
}

UiAction app_command_action(AppCommand command, const AppWindowRow& row) {
    UiAction action;
    // Every command carries the pid. SwitchTo and EndTask also carry the window handle, while
    // GoToProcess leaves it at 0.
    action.pid = row.pid;
    switch (command) {
    case AppCommand::SwitchTo:
        action.tag = UiActionTag::SwitchTo;
        action.hwnd = row.hwnd;
        break;
    case AppCommand::EndTask:
        action.tag = UiActionTag::EndTask;
        action.hwnd = row.hwnd;
        break;
    case AppCommand::GoToProcess: action.tag = UiActionTag::GoToProcess; break;
    }
    return action;
}

UiAction new_task_action() {
    UiAction action;
    action.tag = UiActionTag::NewTask;
    return action;
}

std::span<const AppButton> app_buttons() { return kButtons; }

}  // namespace ui
