// What the Applications view shows, as plain functions: filter, cells and actions.
#include "ui/apps_tab/app_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/themes/palette.h"

using sys_backend::AppWindowRow;
using sys_backend::WindowHandle;

namespace {

using ui::UiAction;
using ui::UiActionTag;

// Builds a row by aggregate initialization in the field order title, process, handle, PID,
// responding; responding defaults to true, so only the hung cases pass it.
AppWindowRow window(std::string title, std::string process, WindowHandle hwnd, std::uint32_t pid,
                    bool responding = true) {
    return AppWindowRow{std::move(title), std::move(process), hwnd, pid, responding};
}

// Maps the filtered row pointers back to their window handles in the order returned, so each case
// compares against a plain handle list; every pointer is dereferenced, so none may be null.
std::vector<WindowHandle> handles(const std::vector<const AppWindowRow*>& rows) {
    std::vector<WindowHandle> out;
    for (const AppWindowRow* r : rows) out.push_back(r->hwnd);
    return out;
}

TEST(AppFilter, TitleOrProcessNameTrimmedAndLowerCasedInListOrder) {
    // Handles 3, 1, 2, 9 are not in numeric order and two rows share PID 42, so an expected list
    // in this order shows the filter keeps the input order rather than sorting by handle or PID.
    const std::vector<AppWindowRow> windows = {
        window("無題 - メモ帳", "notepad.exe", 3, 42),
        window("Release Notes", "Browser.EXE", 1, 77),
        window("Settings", "notepad.exe", 2, 42),
        window("\xff broken", "Unknown", 9, 420),
    };
    const struct {
        const char* search;
        std::vector<WindowHandle> shown;
    } cases[] = {
        {"", {3, 1, 2, 9}},
        {" \u3000 ", {3, 1, 2, 9}},
        {"notepad", {3, 2}},  // the process, whatever the titles
        {"\u3000NOTEPAD.EXE ", {3, 2}},
        {"browser", {1}},
        {"notes", {1}},  // the title, any case
        {"メモ帳", {3}},
        {"42", {}},     // the PID is not searched
        {"\xff", {9}},  // ill-formed bytes compare as U+FFFD on both sides
        {"zzz", {}},
    };
    // Each failing case prints its search text; an empty expected vector means the filter returned
    // no rows.
    for (const auto& c : cases) EXPECT_EQ(handles(ui::app_display_list(windows, c.search)), c.shown) << c.search;
}

TEST(AppCells, TextsUncutAndTheStatusColour) {
    const ui::ThemePalette pal = ui::theme_palette(2);
    // A 500-character title must come back whole from the Task cell, with no cut or ellipsis.
    const std::string long_title(500, 'w');
    // 4294967295 is the largest std::uint32_t, so the Pid cell must format it as unsigned rather
    // than as -1.
    const AppWindowRow up = window(long_title, "editor.exe", 0x10, 4294967295u, true);
    // The hung row has an empty process name and PID 0, which must print as an empty string and
    // "0".
    const AppWindowRow hung = window("x", "", 0x11, 0, false);
    const struct {
        const AppWindowRow& row;
        ui::AppCell cell;
        std::string text;
    } cases[] = {
        {up, ui::AppCell::Task, long_title},     {up, ui::AppCell::Process, "editor.exe"},
        {up, ui::AppCell::Pid, "4294967295"},    {up, ui::AppCell::Status, "実行中"},
        {hung, ui::AppCell::Process, ""},        {hung, ui::AppCell::Pid, "0"},
        {hung, ui::AppCell::Status, "応答なし"},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::app_cell_text(c.row, c.cell), c.text) << static_cast<int>(c.cell);
    // The responding flag picks between two palette fields: p24 when true, p23 when false.
    EXPECT_EQ(ui::app_status_colour(true, pal), pal.p24);
    EXPECT_EQ(ui::app_status_colour(false, pal), pal.p23);

    std::vector<std::string> titles;
    float total = 0;
    // Titles and widths are read in the order app_columns returns them.
    for (const ui::AppColumn& c : ui::app_columns()) {
        titles.emplace_back(c.title);
        total += c.width;
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"タスク (ウィンドウタイトル)", "プロセス", "PID", "状態"}));
    // The four widths must add to 730, the sum of 420, 150, 70 and 90.
    EXPECT_EQ(total, 420 + 150 + 70 + 90);
    EXPECT_EQ(ui::app_count_label(0), "実行中ウィンドウ: 0 件");
    EXPECT_EQ(ui::app_count_label(12), "実行中ウィンドウ: 12 件");
}

TEST(AppActions, CommandsCarryThePidAndTheWindowWhereTheyNeedIt) {
    // The handle 0xABCDEF0123 needs more than 32 bits, so the actions must carry the window handle
    // at full width.
    const AppWindowRow row = window("Editor", "editor.exe", 0xABCDEF0123ull, 4242);
    EXPECT_EQ(ui::app_command_action(ui::AppCommand::SwitchTo, row),
              (UiAction{UiActionTag::SwitchTo, 0, 4242, 0xABCDEF0123ull, ""}));
    EXPECT_EQ(ui::app_command_action(ui::AppCommand::EndTask, row),
              (UiAction{UiActionTag::EndTask, 0, 4242, 0xABCDEF0123ull, ""}));
    // GoToProcess names only the process: PID 4242, with the window field left at 0.
    EXPECT_EQ(ui::app_command_action(ui::AppCommand::GoToProcess, row),
              (UiAction{UiActionTag::GoToProcess, 0, 4242, 0, ""}));
    // New Task refers to no row, so every numeric field is 0 and the text is empty.
    EXPECT_EQ(ui::new_task_action(), (UiAction{UiActionTag::NewTask, 0, 0, 0, ""}));

    std::vector<std::string> labels;
    for (const ui::AppButton& b : ui::app_buttons()) labels.emplace_back(b.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"切り替え(S)", "タスクの終了(E)", "プロセスへ移動(G)"}));
}

}  // namespace
