// The program by keyboard: the focus starts on the tab row, Tab and the arrows move it, Space
// and Enter press the focused tab or dialog button, Ctrl+Tab goes from panel to panel, and no
// press of Escape or Enter acts twice.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string_view>

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/repaint_schedule.h"
#include "ui/app_test_support.h"
#include "ui/frame_panels.h"

using config::Tab;
using config::UpdateSpeed;
using config::load_config;

namespace {

using test_ui::id_in;
using test_ui::window_containing;

class Keyboard : public HeadlessApp {
protected:
    // A key pressed and released in frames of their own, and a frame more for what it did.
    void press(ImGuiKey key, ImGuiKeyChord mods = 0) {
        ImGuiIO& io = ImGui::GetIO();
        for (const ImGuiKey mod : {ImGuiMod_Ctrl, ImGuiMod_Shift})
            if (mods & mod) io.AddKeyEvent(mod, true);
        frame();
        io.AddKeyEvent(key, true);
        frame();
        io.AddKeyEvent(key, false);
        frame();
        for (const ImGuiKey mod : {ImGuiMod_Ctrl, ImGuiMod_Shift})
            if (mods & mod) io.AddKeyEvent(mod, false);
        frames(2);
    }
    // Escape as the host counts it and as the toolkit sees it: one press.
    void press_escape() {
        window.presses[platform::Key::Escape] = 1;
        press(ImGuiKey_Escape);
    }

    static ImGuiWindow* top() { return ImGui::FindWindowByName("###top_panel"); }
    static ImGuiID tab_id(int index) { return ImHashStr("tab", 0, ImHashData(&index, sizeof index, top()->ID)); }
    static bool on_a_tab() {
        for (int i = 0; i < 7; ++i)
            if (GImGui->NavId == tab_id(i)) return true;
        return false;
    }
    // A menu title of the top panel's menu row: a selectable inside an identity scope of its label.
    static ImGuiID menu_title_id(const char* title) { return id_in(top()->ID, {title, ""}); }
    // The focus put on an item of the top panel and shown, as after a move by Tab or an arrow.
    void focus_on(ImGuiID id) {
        ImGui::SetFocusID(id, top());
        GImGui->NavDisableHighlight = false;
        frame();
    }
    // Tab pressed until the focus is on `id`, as a user moves on from where it is; false when
    // it never gets there.
    bool tab_to(ImGuiID id) {
        for (int i = 0; i < 12 && GImGui->NavId != id; ++i) press(ImGuiKey_Tab);
        return GImGui->NavId == id;
    }
    static const char* focused_panel() {
        return GImGui->NavWindow != nullptr ? GImGui->NavWindow->RootWindow->Name : "";
    }
};

TEST_F(Keyboard, FocusStartsOnTheActiveTabAndTheKeysChooseAnother) {
    const struct {
        const char* what;
        ImGuiKey move;
        ImGuiKey activate;
    } cases[] = {
        {"arrow, Space", ImGuiKey_RightArrow, ImGuiKey_Space},
        {"arrow, Enter", ImGuiKey_RightArrow, ImGuiKey_Enter},
        {"Tab, Space", ImGuiKey_Tab, ImGuiKey_Space},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();  // a new application, which places the focus afresh
        app->settings.active_tab = Tab::Processes;
        frames(2);
        EXPECT_STREQ(focused_panel(), ui::kTopPanelName);
        EXPECT_EQ(GImGui->NavId, tab_id(1));
        EXPECT_FALSE(GImGui->NavDisableHighlight);  // shown, so the first key already acts

        press(c.move);
        EXPECT_EQ(GImGui->NavId, tab_id(2));
        EXPECT_EQ(app->settings.active_tab, Tab::Processes);
        press(c.activate);
        EXPECT_EQ(app->settings.active_tab, Tab::Services);
        EXPECT_EQ(load_config(dir).active_tab, Tab::Services);  // as a click saves it
        press(c.move);                                          // and on from there
        press(c.activate);
        EXPECT_EQ(app->settings.active_tab, Tab::Performance);
    }
}

TEST_F(Keyboard, CtrlTabGoesFromTheTabRowToTheCentralPanelAndBack) {
    frames(2);
    ASSERT_STREQ(focused_panel(), ui::kTopPanelName);
    press(ImGuiKey_Tab, ImGuiMod_Ctrl);
    EXPECT_STREQ(focused_panel(), ui::kCentralPanelName);
    press(ImGuiKey_Tab, ImGuiMod_Ctrl);
    EXPECT_STREQ(focused_panel(), ui::kTopPanelName);
}

// No item of the top panel keeps the keyboard to itself: Tab and Shift+Tab go on to the tabs.
TEST_F(Keyboard, TabAndShiftTabFromEveryTopPanelItemReachTheTabRow) {
    frames(2);
    const ImGuiID items[] = {menu_title_id("ファイル(F)"),       menu_title_id("オプション(O)"),
                             menu_title_id("表示(V)"),           menu_title_id("テーマ(T)"),
                             menu_title_id("ヘルプ(H)"),         id_in(top()->ID, {"↻ F5"}),
                             id_in(top()->ID, {"##quick_theme"})};
    for (const ImGuiKeyChord mods : {ImGuiKeyChord{0}, ImGuiKeyChord{ImGuiMod_Shift}}) {
        for (const ImGuiID item : items) {
            SCOPED_TRACE(testing::Message() << "item " << item << (mods ? " Shift+Tab" : " Tab"));
            focus_on(item);
            ASSERT_EQ(GImGui->NavId, item);
            for (int i = 0; i < 10 && !on_a_tab(); ++i) press(ImGuiKey_Tab, mods);
            EXPECT_TRUE(on_a_tab());
            EXPECT_STREQ(focused_panel(), ui::kTopPanelName);
        }
    }
}

// A menu opened from the keyboard closes with one Escape, the focus back on its title; Ctrl+Tab
// away and back then lands on the active tab, not on the menu row.
TEST_F(Keyboard, OneEscapeClosesAMenuAndCtrlTabReturnsToTheActiveTab) {
    app->settings.active_tab = Tab::Services;
    frames(2);
    const ImGuiID file = menu_title_id("ファイル(F)");
    focus_on(file);
    press(ImGuiKey_Space);
    ASSERT_TRUE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId));
    press_escape();
    EXPECT_FALSE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId));
    EXPECT_STREQ(focused_panel(), ui::kTopPanelName);
    EXPECT_EQ(GImGui->NavId, file);
    EXPECT_EQ(app->settings.active_tab, Tab::Services);

    press(ImGuiKey_Tab, ImGuiMod_Ctrl);
    ASSERT_STREQ(focused_panel(), ui::kCentralPanelName);
    press(ImGuiKey_Tab, ImGuiMod_Ctrl);
    EXPECT_STREQ(focused_panel(), ui::kTopPanelName);
    EXPECT_EQ(GImGui->NavId, tab_id(2));
    press(ImGuiKey_RightArrow);  // the focus is shown where it landed: the next key moves on
    press(ImGuiKey_Space);
    EXPECT_EQ(app->settings.active_tab, Tab::Performance);
}

// A view change leaves no dead focus behind. Whether the view is chosen from the tab row and
// Ctrl+Tab goes back into the central panel, or a button of the view shows another view, Tab
// then moves the focus on among the items the new view draws, away from the old view's item.
TEST_F(Keyboard, AfterAViewChangeTabMovesAmongTheNewViewsItems) {
    const auto central_item = [](std::initializer_list<std::string_view> path) {
        return id_in(ImGui::FindWindowByName("###central_panel")->ID, path);
    };
    const struct {
        const char* what;
        Tab first;
        std::function<ImGuiID()> change;  // returns the item the focus was on in the first view
    } cases[] = {
        {"Services chosen on the tab row", Tab::Processes,
         [&] {
             const ImGuiID tree_button = central_item({"###proc_tree_mode"});
             EXPECT_TRUE(tab_to(tree_button));
             press(ImGuiKey_Tab, ImGuiMod_Ctrl);
             EXPECT_STREQ(focused_panel(), ui::kTopPanelName);
             press(ImGuiKey_RightArrow);
             press(ImGuiKey_Space);
             EXPECT_EQ(app->settings.active_tab, Tab::Services);
             press(ImGuiKey_Tab, ImGuiMod_Ctrl);
             return tree_button;
         }},
        {"Processes shown by the Applications view's button", Tab::Applications,
         [&] {
             const ImGuiID go = central_item({"apps_bar", "app_actions", "プロセスへ移動(G)"});
             EXPECT_TRUE(tab_to(go));
             press(ImGuiKey_Space);
             EXPECT_EQ(app->settings.active_tab, Tab::Processes);
             return go;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        app->settings.update_speed = UpdateSpeed::Paused;  // the window row set here stays
        app->settings.active_tab = c.first;
        app->windows = {sys_backend::AppWindowRow{.title = "メモ帳", .hwnd = 5, .pid = 42}};
        app->selected_window = 5;
        frames(2);
        press(ImGuiKey_Tab, ImGuiMod_Ctrl);
        ASSERT_STREQ(focused_panel(), ui::kCentralPanelName);
        const ImGuiID old_item = c.change();
        ASSERT_STREQ(focused_panel(), ui::kCentralPanelName);
        press(ImGuiKey_Tab);
        EXPECT_NE(GImGui->NavId, old_item);
        EXPECT_NE(GImGui->NavId, 0u);
        EXPECT_TRUE(GImGui->NavIdIsAlive);  // an item drawn in this frame
    }
}

TEST_F(Keyboard, SpaceOrEnterPressesTheFocusedDialogButtonOnce) {
    for (const ImGuiKey key : {ImGuiKey_Space, ImGuiKey_Enter}) {
        SCOPED_TRACE(ImGui::GetKeyName(key));
        // The new-task dialog's Cancel button: Enter on it cancels and runs nothing.
        app->new_task_command = "notepad";
        app->active_dialog = ui::ActiveDialog::NewTask;
        frames(2);
        ImGuiWindow* dialog = window_containing("###dialog1");
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(tab_to(id_in(dialog->ID, {"new_task_buttons", "キャンセル"})));  // on from the field
        press(key);
        EXPECT_EQ(app->active_dialog, ui::ActiveDialog::None);
        EXPECT_TRUE(fake_control::launch()->calls.empty());

        // The same key on OK runs the task exactly once.
        app->active_dialog = ui::ActiveDialog::NewTask;
        frames(2);
        dialog = window_containing("###dialog1");
        ASSERT_TRUE(tab_to(id_in(dialog->ID, {"new_task_buttons", "OK"})));
        press(key);
        EXPECT_EQ(app->active_dialog, ui::ActiveDialog::None);
        EXPECT_EQ(fake_control::launch()->calls.size(), 1u);
        fake_control::launch()->calls.clear();
    }
}

// The new-task dialog opens with its kept command selected in the field: what is typed right
// after replaces it, and Enter runs exactly that, once. The second opening shows the command
// of the first, selected again.
TEST_F(Keyboard, NewTaskFieldTakesTheTypingFromTheFrameTheDialogOpens) {
    app->new_task_command = "notepad";
    for (const char* typed : {"calc", "漢字.exe"}) {
        SCOPED_TRACE(typed);
        fake_control::launch()->calls.clear();
        app->active_dialog = ui::ActiveDialog::NewTask;
        frame();  // the dialog opens
        ImGui::GetIO().AddInputCharactersUTF8(typed);
        frame();
        EXPECT_EQ(app->new_task_command, typed);
        press(ImGuiKey_Enter);
        EXPECT_EQ(app->active_dialog, ui::ActiveDialog::None);
        const fake_control::LaunchCall ran{fake_control::LaunchCall::Op::RunNewTask, typed, false};
        EXPECT_EQ(fake_control::launch()->calls, std::vector<fake_control::LaunchCall>{ran});
        frames(2);  // closed for a frame at least, so the next opening is one
    }
}

// A popup open over a dialog, or in compact mode: the first Escape closes the popup only.
TEST_F(Keyboard, EscapeThatClosesAPopupDoesNothingElse) {
    const struct {
        const char* what;
        bool dialog;
    } cases[] = {{"dialog", true}, {"compact mode", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app->active_dialog = c.dialog ? ui::ActiveDialog::About : ui::ActiveDialog::None;
        app->compact_mode = true;
        bool open_popup = true;
        bool popup_shown = false;
        const auto popup = [&] {
            if (open_popup) ImGui::OpenPopup("test_popup");
            open_popup = false;
            popup_shown = ImGui::BeginPopup("test_popup");
            if (popup_shown) {
                ImGui::TextUnformatted("popup");
                ImGui::EndPopup();
            }
        };
        for (int i = 0; i < 3; ++i) frame(popup);
        ASSERT_TRUE(popup_shown);

        window.presses[platform::Key::Escape] = 1;
        ImGui::GetIO().AddKeyEvent(ImGuiKey_Escape, true);
        frame(popup);
        ImGui::GetIO().AddKeyEvent(ImGuiKey_Escape, false);
        frame(popup);
        EXPECT_FALSE(popup_shown);
        EXPECT_EQ(app->active_dialog != ui::ActiveDialog::None, c.dialog);
        EXPECT_TRUE(app->compact_mode);

        press_escape();  // the next press is the shell's again
        EXPECT_EQ(app->active_dialog, ui::ActiveDialog::None);
        EXPECT_EQ(app->compact_mode, c.dialog);
        app->compact_mode = false;
    }
}

// Keys typed faster than frames come: the toolkit takes a key and its character in separate
// frames, so the host draws on while the queue holds input, and every character queued before
// the first frame is in the field by the time the frames stop.
TEST_F(Keyboard, CharactersQueuedBeforeOneFrameAllReachTheFieldWithinTheBurst) {
    app->active_dialog = ui::ActiveDialog::NewTask;
    app->new_task_command.clear();
    frames(2);
    ImGui::ActivateItemByID(id_in(window_containing("###dialog1")->ID, {"new_task_input", "##command"}));
    frames(2);
    ASSERT_NE(GImGui->ActiveId, 0u);

    ImGuiIO& io = ImGui::GetIO();
    for (const auto& [key, ch] :
         {std::pair{ImGuiKey_N, 'n'}, {ImGuiKey_O, 'o'}, {ImGuiKey_T, 't'}, {ImGuiKey_E, 'e'}}) {
        io.AddKeyEvent(key, true);
        io.AddInputCharacter(static_cast<unsigned>(ch));
        io.AddKeyEvent(key, false);
    }
    // The host's loop: input arrived, then frames while the schedule says one is due.
    platform::RepaintSchedule schedule;
    const auto now = platform::RepaintSchedule::Clock::now();
    schedule.begin_frame();  // the host's first frame, long done
    schedule.end_frame({});
    schedule.on_input();
    int drawn = 0;
    while (schedule.frame_due(now) && drawn < 100) {
        schedule.begin_frame();
        frame();
        schedule.end_frame({.input_queued = !GImGui->InputEventsQueue.empty()});
        ++drawn;
    }
    EXPECT_EQ(app->new_task_command, "note");
    EXPECT_GT(drawn, platform::RepaintSchedule::kFramesAfterInput);  // more than one fixed burst took
    EXPECT_LT(drawn, 100);                                           // and then the loop sleeps
}

// F5 is the host's, whatever holds the focus: here the new-task dialog's field, being edited.
TEST_F(Keyboard, F5RefreshesWhileAFieldHasTheKeyboard) {
    app->settings.update_speed = UpdateSpeed::Paused;
    app->active_dialog = ui::ActiveDialog::NewTask;
    frames(2);
    ImGui::ActivateItemByID(id_in(window_containing("###dialog1")->ID, {"new_task_input", "##command"}));
    frames(2);
    ASSERT_NE(GImGui->ActiveId, 0u);
    const int before = fake_sample::calls().sample;
    window.presses[platform::Key::F5] = 1;
    ImGui::GetIO().AddKeyEvent(ImGuiKey_F5, true);
    frame();
    ImGui::GetIO().AddKeyEvent(ImGuiKey_F5, false);
    frame();
    EXPECT_EQ(fake_sample::calls().sample, before + 1);
    EXPECT_EQ(app->status_message, "最新の情報に更新しました");
    EXPECT_EQ(app->active_dialog, ui::ActiveDialog::NewTask);
}

}  // namespace
