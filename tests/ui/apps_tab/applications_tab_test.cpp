// The Applications view drawn headless: its toolbar, rows, context menu and the buttons under
// the table pressed, and the selection and action they leave.
#include "ui/apps_tab/applications_tab.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/themes/palette.h"
#include "ui/widgets/headless_imgui.h"
#include "ui/widgets/table_view_fixture.h"
#include "ui/widgets/paint.h"

#include <imgui_internal.h>

using sys_backend::AppWindowRow;
using sys_backend::WindowHandle;

namespace {

using test_ui::id_in;
using test_ui::window_containing;

using ui::UiAction;
using ui::UiActionTag;

class ApplicationsTab : public test_ui::TableViewFixture {
protected:
    ApplicationsTab() : TableViewFixture(22) {}

    // Each frame() draws the tab from the fixture's fields, so a test changes windows, selected or
    // search and then draws; the tab writes back into selected and search, and returns the action
    // of that frame.
    UiAction draw() override { return ui::draw_applications_tab(windows, selected, search, palette, fonts); }

    // Rows 0 and 1 share process notepad.exe and PID 42, so actions on them differ only by window
    // handle; the second title contains "##" and "%s", text that ImGui treats specially in labels
    // and format strings.
    void SetUp() override {
        windows = {
            {"Editor", "notepad.exe", 0x100, 42, true},
            {"Help ##x %s", "notepad.exe", 0x200, 42, true},
            {"Calculator", "calc.exe", 0x300, 7, true},
        };
        // An empty frame first gives the headless context one finished frame before the tab is
        // drawn.
        imgui.frame([] {});
    }

    // New Task's ID hangs directly under "apps_bar", while the three row buttons sit under its
    // "app_actions" scope, so the label alone decides which path is hashed.
    static ImGuiID button_id(std::string_view label) {
        if (label == ui::kNewTaskButton) return view_id({"apps_bar", label});
        return view_id({"apps_bar", "app_actions", label});
    }

    // The items the pointer finds along a horizontal line, left to right, each once.
    std::vector<ImGuiID> hovered_along(float y) {
        std::vector<ImGuiID> seen;
        // Steps 4 points at a time across the display width, one frame per step; only a repeat of
        // the item just seen is dropped, so an item met again after a gap would be listed twice.
        for (float x = 0; x < ImGui::GetIO().DisplaySize.x; x += 4) {
            imgui.mouse_to(x, y);
            frame();
            const ImGuiID id = GImGui->HoveredId;
            if (id != 0 && (seen.empty() || seen.back() != id)) seen.push_back(id);
        }
        return seen;
    }

    ui::ThemePalette palette = ui::theme_palette(2);
    std::vector<AppWindowRow> windows;
    // The selection is a window handle, not a row index, so it stays meaningful when the search
    // hides or reorders rows.
    std::optional<WindowHandle> selected;
    std::string search;
};

TEST_F(ApplicationsTab, ClearEmptiesTheSearch) {
    search = "calc";
    frame();
    // The Clear button's ID has no "apps_bar" prefix, unlike the other bar buttons.
    press(view_id({"クリア"}));
    EXPECT_EQ(search, "");
    // Clearing is handled inside the tab and yields no action.
    EXPECT_TRUE(take().is_none());
}

TEST_F(ApplicationsTab, TitleCellSelectsAndDoubleClickSwitches) {
    frame();
    // A single click on row 1's title cell selects handle 0x200 but yields no action.
    mouse(ImGuiMouseButton_Left, row_point(1));
    EXPECT_EQ(selected, std::optional<WindowHandle>(0x200));
    EXPECT_TRUE(take().is_none());

    // The PID cell neither selects nor switches.
    mouse(ImGuiMouseButton_Left, row_point(2, 600), 2);
    EXPECT_EQ(selected, std::optional<WindowHandle>(0x200));
    EXPECT_TRUE(take().is_none());

    // The trailing 2 makes a double click: row 2 becomes selected and its SwitchTo carries PID 7
    // and handle 0x300.
    mouse(ImGuiMouseButton_Left, row_point(2), 2);
    EXPECT_EQ(selected, std::optional<WindowHandle>(0x300));
    EXPECT_EQ(take(), (UiAction{UiActionTag::SwitchTo, 0, 7, 0x300, ""}));

    // Rows follow the search: row 0 is now the calculator.
    search = "CALC";
    frame();
    mouse(ImGuiMouseButton_Left, row_point(0), 2);
    EXPECT_EQ(take(), (UiAction{UiActionTag::SwitchTo, 0, 7, 0x300, ""}));
}

TEST_F(ApplicationsTab, ContextMenuEntriesActOnTheirRowWithoutSelectingIt) {
    frame();
    const struct {
        std::string_view entry;
        UiAction action;
    } cases[] = {
        {"切り替え(S)", {UiActionTag::SwitchTo, 0, 42, 0x200, ""}},
        {"プロセスへ移動(G)", {UiActionTag::GoToProcess, 0, 42, 0, ""}},
        {"タスクの終了(E)", {UiActionTag::EndTask, 0, 42, 0x200, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entry));
        // The menu is reopened with a right click each round because choosing an entry closes it.
        mouse(ImGuiMouseButton_Right, row_point(1));
        ImGuiWindow* menu = open_menu();
        ASSERT_NE(menu, nullptr);
        // Entries are hashed under the popup window's own ID, not the tab's.
        press(id_in(menu->ID, {c.entry}));
        // One more frame lets the popup close before the check.
        frame();
        EXPECT_EQ(take(), c.action);
        EXPECT_EQ(open_menu(), nullptr);
    }
    mouse(ImGuiMouseButton_Right, row_point(1, 600));  // not on the title cell: no menu
    EXPECT_EQ(open_menu(), nullptr);
    // After all the menu use, nothing was selected.
    EXPECT_FALSE(selected);
}

TEST_F(ApplicationsTab, ButtonsNeedASelectedWindowExceptNewTask) {
    frame();
    // With nothing selected, each of the three row buttons yields no action, while New Task still
    // acts.
    for (const ui::AppButton& b : ui::app_buttons()) {
        press(button_id(b.label));
        EXPECT_TRUE(take().is_none()) << b.label;
    }
    press(button_id(ui::kNewTaskButton));
    EXPECT_EQ(take(), (UiAction{UiActionTag::NewTask, 0, 0, 0, ""}));

    // A selection hidden by the search still counts.
    selected = 0x100;
    search = "calc";
    frame();
    const struct {
        std::string_view label;
        UiAction action;
    } cases[] = {
        {"切り替え(S)", {UiActionTag::SwitchTo, 0, 42, 0x100, ""}},
        {"タスクの終了(E)", {UiActionTag::EndTask, 0, 42, 0x100, ""}},
        {"プロセスへ移動(G)", {UiActionTag::GoToProcess, 0, 42, 0, ""}},
        {ui::kNewTaskButton, {UiActionTag::NewTask, 0, 0, 0, ""}},
    };
    for (const auto& c : cases) {
        press(button_id(c.label));
        EXPECT_EQ(take(), c.action) << c.label;
    }

    // The window closed: the key stays, but nothing is selected and the buttons are inactive.
    windows.erase(windows.begin());
    frame();
    press(button_id("切り替え(S)"));
    EXPECT_TRUE(take().is_none());
    EXPECT_EQ(selected, std::optional<WindowHandle>(0x100));
}

TEST_F(ApplicationsTab, BottomBarReadsRightToLeftInTheMiddleOfItsHeight) {
    selected = 0x300;
    frame();
    // The bar is what the box leaves: 42 points less 6 of space, from the box's bottom down.
    ImGuiWindow* box = window_containing("/box_");
    ASSERT_NE(box, nullptr);
    // The bar's top is the box's bottom edge plus 3 and the 6 points of space; 42 less 6 gives its
    // 36-point height.
    const float bar_top = box->Pos.y + box->Size.y + 3 + 6;
    const float bar_height = 36;
    // hovered_along scans left to right, so this list is the right-to-left reading reversed: New
    // Task stands at the far right.
    const std::vector<ImGuiID> order = {button_id("プロセスへ移動(G)"), button_id("タスクの終了(E)"),
                                        button_id("切り替え(S)"), button_id(ui::kNewTaskButton)};
    EXPECT_EQ(hovered_along(bar_top + bar_height / 2), order);
    // Two points inside the bar's top and bottom edges nothing is hovered, so the buttons clear
    // both edges.
    EXPECT_TRUE(hovered_along(bar_top + 2).empty());
    EXPECT_TRUE(hovered_along(bar_top + bar_height - 2).empty());
}

TEST_F(ApplicationsTab, StatusFollowsTheRespondingFlagOfEachRefresh) {
    // Colours are packed to ImU32 to match what the draw list's vertices hold; the assert keeps
    // the two searches distinguishable.
    const ImU32 warning = ui::to_u32(palette.p23);
    const ImU32 running = ui::to_u32(palette.p24);
    ASSERT_NE(warning, running);
    // The draw list is looked up again after each frame, the rows child being found by its name
    // fragment "/rows_".
    auto rows_list = [] { return window_containing("/rows_")->DrawList; };

    windows[1].responding = false;
    frame();
    EXPECT_FALSE(test_ui::vertices_of(*rows_list(), warning).empty());

    windows[1].responding = true;
    frame();
    // Once the flag is true again, no warning-coloured vertices remain, so the status colour is
    // taken afresh from each refresh.
    EXPECT_TRUE(test_ui::vertices_of(*rows_list(), warning).empty());
    EXPECT_FALSE(test_ui::vertices_of(*rows_list(), running).empty());
}

TEST_F(ApplicationsTab, EmptyListAndOddInputDrawWithoutActing) {
    windows.clear();
    // A selection pointing at no window leaves End Task inactive.
    selected = 1;
    frame();
    press(button_id("タスクの終了(E)"));
    EXPECT_TRUE(take().is_none());
    // Ill-formed UTF-8, a 2000-character title, handle 1 twice and all-empty fields must all draw
    // without producing an action.
    windows = {
        {"\xff\xfe bad utf-8", "", 1, 0, false}, {std::string(2000, 'w'), "Unknown", 1, 5, true}, {"", "", 0, 0, true}};
    // A lone non-ASCII byte and then a blank-only search are each drawn for a frame.
    search = "\xc3";
    frame();
    search = "   ";
    frame();
    EXPECT_TRUE(take().is_none());
}

}  // namespace
