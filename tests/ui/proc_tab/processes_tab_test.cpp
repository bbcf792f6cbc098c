// The Processes view drawn headless: its toolbar, header, rows, context menu and buttons
// pressed, and the settings and action they leave.
#include "ui/proc_tab/processes_tab.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/themes/palette.h"
#include "ui/widgets/headless_imgui.h"
#include "ui/widgets/table_view_fixture.h"

#include <imgui_internal.h>

using config::ProcSortCol;
using config::ProcTreeMode;
using config::SortDir;
using config::SysScope;
using sys_backend::ProcessRow;

namespace {

using test_ui::id_in;
using test_ui::window_containing;

using ui::UiAction;
using ui::UiActionTag;

// Builds a row with the given PID, name and parent. Every row gets the user "bob", the same value
// as the fixture's `user` field.
ProcessRow row(std::uint32_t pid, std::string name, std::uint32_t parent = 0) {
    ProcessRow r;
    r.pid = pid;
    r.parent_pid = parent;
    r.name = std::move(name);
    r.user = "bob";
    return r;
}

// Draws the Processes view each frame from the fields below. The toolbar, the header and row
// clicks write back into those fields, and the tests read them after each press. The reveal test
// builds its row pitch from the same 21.
class ProcessesTab : public test_ui::TableViewFixture {
protected:
    ProcessesTab() : TableViewFixture(21) {}

    // Draws one frame from the fixture's state, and the tests read the returned action back with
    // take(). `reveal` is passed by address so the view can clear it once it has scrolled.
    UiAction draw() override {
        return ui::draw_processes_tab(processes, generation, order, selected_pid, search, tree_mode, scope, sort_col,
                                      sort_dir, npu_hidden, user, palette, fonts, &reveal);
    }

    // Sets up a chain in which 10 is the parent of 20, and 20 the parent of 30. Row 20's name
    // holds the toolkit's "##" label separator and a "%s" conversion, and the expected actions
    // show that the name must come back unchanged. The empty frame runs before the view is first
    // drawn.
    void SetUp() override {
        processes = {row(10, "init.exe"), row(20, "shell##x %s.exe", 10), row(30, "tool.exe", 20)};
        imgui.frame([] {});
    }

    ui::ThemePalette palette = ui::theme_palette(2);
    std::vector<ProcessRow> processes;
    std::uint64_t generation = 0;
    ui::ProcDisplayCache order;
    std::optional<std::uint32_t> selected_pid;
    std::string search;
    ProcTreeMode tree_mode = ProcTreeMode::Flat;
    SysScope scope = SysScope::AllUsers;
    ProcSortCol sort_col = ProcSortCol::Pid;
    SortDir sort_dir = SortDir::Asc;
    bool npu_hidden = false;
    std::string user = "bob";
    // When set, this asks the view to bring the selected row into sight. The view clears it after
    // one frame, so the request acts only once.
    bool reveal = false;
};

// The tree-mode button toggles between Flat and Tree, and the scope button moves AllUsers to
// UserOnly. Clearing the search only edits the string. None of these toolbar presses yields an
// action.
TEST_F(ProcessesTab, ToolbarEditsTheSettingsInPlace) {
    search = "tool";
    frame();
    press(view_id({"###proc_tree_mode"}));
    EXPECT_EQ(tree_mode, ProcTreeMode::Tree);
    press(view_id({"###proc_tree_mode"}));
    EXPECT_EQ(tree_mode, ProcTreeMode::Flat);
    press(view_id({"###proc_scope"}));
    EXPECT_EQ(scope, SysScope::UserOnly);
    press(view_id({"クリア"}));
    EXPECT_EQ(search, "");
    EXPECT_TRUE(take().is_none());
}

TEST_F(ProcessesTab, HeaderClicksChooseTheSortForTheNextFrame) {
    // Starting from Name makes the first CPU click a change of column. A new CPU column starts
    // descending and a new User column starts ascending, while a second click on the same column
    // flips the direction.
    sort_col = ProcSortCol::Name;
    frame();
    const struct {
        std::string_view title;
        ProcSortCol col;
        SortDir dir;
    } clicks[] = {
        {"CPU", ProcSortCol::Cpu, SortDir::Desc},
        {"CPU", ProcSortCol::Cpu, SortDir::Asc},
        {"ユーザー", ProcSortCol::User, SortDir::Asc},
        {"優先度", ProcSortCol::User, SortDir::Asc},  // a plain cell: no button, no change
    };
    for (const auto& c : clicks) {
        press(header_id(c.title));
        EXPECT_EQ(sort_col, c.col) << c.title;
        EXPECT_EQ(sort_dir, c.dir) << c.title;
    }
}

TEST_F(ProcessesTab, FirstCellSelectsAndDoubleClickAsksForDetails) {
    frame();
    // With the rows sorted by PID ascending, row 1 is PID 20.
    mouse(ImGuiMouseButton_Left, row_point(1));
    EXPECT_EQ(selected_pid, std::optional<std::uint32_t>(20));
    EXPECT_TRUE(take().is_none());

    // A click on the PID cell selects nothing.
    mouse(ImGuiMouseButton_Left, row_point(0, 220 + 8 + 20));
    EXPECT_EQ(selected_pid, std::optional<std::uint32_t>(20));

    // The mouse rests on row 2 (PID 30) for a frame before the presses. Each press and release
    // then goes in a frame of its own, so the toolkit sees two separate clicks.
    const ImVec2 at = row_point(2);
    imgui.mouse_to(at.x, at.y);
    frame();
    for (int i = 0; i < 2; ++i) {
        ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Left, true);
        frame();
        ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Left, false);
        frame();
    }
    EXPECT_EQ(selected_pid, std::optional<std::uint32_t>(30));
    // The PID travels in the third field.
    EXPECT_EQ(take(), (UiAction{UiActionTag::ShowProperties, 0, 30, 0, ""}));
}

TEST_F(ProcessesTab, ContextMenuEntriesAndThePrioritySubmenu) {
    frame();
    const struct {
        std::vector<std::string_view> path;  // the submenu first, when there is one
        UiAction action;
    } cases[] = {
        {{"プロセスの終了(E)"}, {UiActionTag::EndProcess, 0, 20, 0, ""}},
        {{"プロセス ツリーの終了(T)"}, {UiActionTag::EndProcess, 1, 20, 0, ""}},
        {{"PerfMon でこのプロセスを追跡"}, {UiActionTag::TrackInPerfMon, 0, 20, 0, "shell##x %s.exe"}},
        {{"ファイルの場所を開く"}, {UiActionTag::OpenFileLocation, 0, 0, 0, ""}},
        {{"関係の設定 (CPU Affinity)..."}, {UiActionTag::OpenAffinity, 0, 20, 0, ""}},
        {{"優先度の設定", "高"}, {UiActionTag::SetPriority, 4, 20, 0, ""}},
        {{"優先度の設定", "低 (Idle)"}, {UiActionTag::SetPriority, 0, 20, 0, ""}},
    };
    // Each case right-clicks row 1 (PID 20) to open a fresh menu and walks the path to its entry.
    // The second field tells end-process (0) from end-tree (1) and carries the priority level: 高
    // gives 4, Idle gives 0. OpenFileLocation carries no PID.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path.back()));
        mouse(ImGuiMouseButton_Right, row_point(1));
        for (std::string_view entry : c.path) {
            ImGuiWindow* menu = open_menu();
            ASSERT_NE(menu, nullptr);
            press(id_in(menu->ID, {entry}));
        }
        // This extra frame lets the chosen entry take effect, so the action and the closed menu
        // can be checked.
        frame();
        EXPECT_EQ(take(), c.action);
        EXPECT_EQ(open_menu(), nullptr);
    }
    EXPECT_FALSE(selected_pid);  // the menu does not select
}

// With nothing selected, a press on the end-tree button yields nothing. Then PID 20 is selected
// while the search "init" leaves only init.exe matching, and each button must still act on 20.
TEST_F(ProcessesTab, ButtonsActOnTheSelectionEvenWhenTheSearchHidesIt) {
    frame();
    press(view_id({"proc_actions", "ツリーの終了"}));
    EXPECT_TRUE(take().is_none());  // nothing selected: disabled

    selected_pid = 20;
    search = "init";
    frame();
    const struct {
        std::string_view label;
        UiAction action;
    } cases[] = {
        {"プロセスの終了(E)", {UiActionTag::EndProcess, 0, 20, 0, ""}},
        {"ツリーの終了", {UiActionTag::EndProcess, 1, 20, 0, ""}},
        {"詳細...", {UiActionTag::ShowProperties, 0, 20, 0, ""}},
        {"PerfMon追跡", {UiActionTag::TrackInPerfMon, 0, 20, 0, "shell##x %s.exe"}},
    };
    for (const auto& c : cases) {
        press(view_id({"proc_actions", c.label}));
        EXPECT_EQ(take(), c.action) << c.label;
    }

    // A key that no row has: no selected process, the buttons inactive again.
    selected_pid = 99;
    frame();
    press(view_id({"proc_actions", "詳細..."}));
    EXPECT_TRUE(take().is_none());
}

// Builds 600 processes in one chain, each the parent of the next, so the row index is PID - 1.
TEST_F(ProcessesTab, RevealScrollsTheSelectedRowIntoViewOnce) {
    processes.clear();
    for (std::uint32_t pid = 1; pid <= 600; ++pid) processes.push_back(row(pid, "p.exe", pid - 1));
    // The pitch is the row height 21 plus the vertical item spacing. A row is in view when its
    // whole height lies inside the rows window after the scroll is subtracted. For example, with a
    // spacing of 4 the pitch is 25, so PID 480 starts at 479 × 25 = 11975 minus the scroll.
    const float pitch = 21 + ImGui::GetStyle().ItemSpacing.y;
    const auto row_in_view = [&](std::size_t index) {
        ImGuiWindow* rows = window_containing("/rows_");
        const float top = static_cast<float>(index) * pitch - rows->Scroll.y;
        return top >= 0 && top + 21 <= rows->Size.y;
    };
    frame();
    for (const ProcTreeMode mode : {ProcTreeMode::Flat, ProcTreeMode::Tree}) {
        tree_mode = mode;
        // The order 480, then 3, then 600 scrolls down, back up to the top, and down to the very
        // last row, in each mode.
        for (const std::uint32_t pid : {480u, 3u, 600u}) {
            selected_pid = pid;
            reveal = true;
            frame();
            EXPECT_FALSE(reveal);
            EXPECT_TRUE(row_in_view(pid - 1)) << pid;  // ordered by PID: the chain's order in both modes
        }
    }
    // Without a request the user's scroll position stays.
    const float scrolled = window_containing("/rows_")->Scroll.y;
    selected_pid = 10;
    frame();
    EXPECT_EQ(window_containing("/rows_")->Scroll.y, scrolled);
}

// The view draws an empty list, then a row whose name is not valid UTF-8, an empty name, and a
// 500-character name on a row that is its own parent. It also draws a NaN CPU value, the largest
// memory count and a one-byte search in tree mode, and then again with the NPU column hidden. No
// frame may yield an action.
TEST_F(ProcessesTab, EmptyListAndOddInputDrawWithoutActing) {
    processes.clear();
    frame();
    processes = {row(1, "\xff\xfe bad utf-8"), row(2, ""), row(3, std::string(500, 'w'), 3)};
    processes[0].cpu_pct = NAN;
    processes[1].mem_bytes = ~std::uint64_t{0};
    tree_mode = ProcTreeMode::Tree;
    search = "\xc3";
    frame();
    search.clear();
    npu_hidden = true;
    frame();
    EXPECT_TRUE(take().is_none());
}

}  // namespace
