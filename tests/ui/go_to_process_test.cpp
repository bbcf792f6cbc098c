// "プロセスへ移動" from the Services view: the service's process is selected, shown in the list and
// scrolled into view, whatever the search and the user scope hid before.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "config/config.h"
#include "ui/frame_hooks.h"
#include "ui/app_test_support.h"

using config::SysScope;
using config::Tab;
using config::UpdateSpeed;
using sys_backend::ProcessRow;

namespace {

constexpr std::uint32_t kServicePid = 880;

class GoToProcess : public HeadlessApp {
protected:
    void SetUp() override {
        HeadlessApp::SetUp();
        app->settings.update_speed = UpdateSpeed::Paused;  // the rows set here stay
        app->user_name = "alice";
        app->processes.clear();
        for (std::uint32_t pid = 1000; pid < 1300; ++pid) app->processes.push_back(own(pid));
        // Sorted by name, the service's process comes last, far below the first screen.
        app->processes.push_back(ProcessRow{.pid = kServicePid, .name = "zz_svchost.exe", .user = "SYSTEM"});
        ++app->processes_generation;
        app->settings.sys_scope = SysScope::UserOnly;
        app->settings.active_tab = Tab::Services;
        config::save_config(app->settings, dir);
        frames(3);
    }
    static ProcessRow own(std::uint32_t pid) {
        return ProcessRow{.pid = pid, .name = "app" + std::to_string(pid) + ".exe", .user = "PC\\Alice"};
    }

    void go_to(std::uint32_t pid) {
        ui::UiAction action;
        action.tag = ui::UiActionTag::GoToProcess;
        action.pid = pid;
        ui::carry_out_action(*app, window, std::move(action));
        frames(3);
    }

    // The row's first cell as the next frame lays it out, none when that frame does not submit it
    // (a row far out of view): the toolkit keeps the rectangle of the item with the focus.
    std::optional<ImRect> drawn_cell(std::uint32_t pid) {
        ImGuiWindow* rows = test_ui::window_containing("/rows_");
        if (rows == nullptr) return std::nullopt;
        const void* key = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(pid));
        const ImGuiID id = ImHashStr("##cell", 0, ImHashData(&key, sizeof key, rows->ID));
        ImGui::SetFocusID(id, rows);
        frame();
        if (GImGui->NavId != id || !GImGui->NavIdIsAlive) return std::nullopt;
        return ImGui::WindowRectRelToAbs(rows, rows->NavRectRel[ImGuiNavLayer_Main]);
    }
    static bool in_view(const ImRect& r) {
        const ImRect view = test_ui::window_containing("/rows_")->InnerClipRect;
        return r.Min.y >= view.Min.y - 1 && r.Max.y <= view.Max.y + 1;
    }
};

TEST_F(GoToProcess, AProcessTheOwnUserScopeHidesBringsAllUsersIntoView) {
    app->process_search = "app10";
    go_to(kServicePid);
    EXPECT_EQ(app->settings.active_tab, Tab::Processes);
    EXPECT_EQ(app->selected_pid, kServicePid);
    EXPECT_EQ(app->process_search, "");
    EXPECT_EQ(app->settings.sys_scope, SysScope::AllUsers);
    const std::optional<ImRect> cell = drawn_cell(kServicePid);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(in_view(*cell));

    // Not saved at once; the next save carries it, as after a click on the scope button.
    EXPECT_EQ(config::load_config(dir).sys_scope, SysScope::UserOnly);
    config::save_config(app->settings, dir);
    EXPECT_EQ(config::load_config(dir).sys_scope, SysScope::AllUsers);
}

TEST_F(GoToProcess, AnOwnProcessKeepsTheOwnUserScope) {
    go_to(1299);
    EXPECT_EQ(app->settings.sys_scope, SysScope::UserOnly);
    const std::optional<ImRect> cell = drawn_cell(1299);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(in_view(*cell));
}

}  // namespace
