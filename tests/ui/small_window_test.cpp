// The smallest window (620 x 420): a view taller than the central panel scrolls with it, so
// every part can be reached; at the default size no view needs to.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/app_test_support.h"
#include "ui/widgets/paint.h"

using config::Tab;
using config::UpdateSpeed;
using monitor::NetworkRow;
using sys_backend::ServiceInfo;
using sys_backend::ServiceState;

namespace {

using test_ui::id_in;
using test_ui::window_containing;

class SmallWindow : public HeadlessApp {
protected:
    void SetUp() override {
        HeadlessApp::SetUp();
        app->settings.update_speed = UpdateSpeed::Paused;  // the lists set here stay
        ServiceInfo spooler{.name = "Spooler", .display_name = "Print Spooler"};
        spooler.status = ServiceState::Running;
        spooler.pid = 880;
        app->services = {spooler};
        app->selected_service = "Spooler";
        app->networks.clear();
        for (int i = 0; i < 12; ++i) app->networks.push_back(NetworkRow{.name = "adapter " + std::to_string(i)});
    }

    void show(Tab tab, ImVec2 size) {
        ImGui::GetIO().DisplaySize = size;
        app->settings.active_tab = tab;
        frames(3);  // the panels take the heights measured in the frame before
    }

    // Turns the wheel over `window` (at `x`, its middle height) until it scrolls no further.
    void wheel_to_end(ImGuiWindow* window, float x) {
        ImGui::GetIO().AddMousePosEvent(x, window->Pos.y + window->Size.y * 0.5f);
        frame();  // the move ends the toolkit's hold on the window the wheel turned before
        for (int i = 0; i < 40 && window->Scroll.y < window->ScrollMax.y; ++i) {
            ImGui::GetIO().AddMouseWheelEvent(0, -5);
            frame();
        }
        ImGui::GetIO().AddMousePosEvent(-FLT_MAX, -FLT_MAX);
        frame();
    }
    // The central panel shows its scroll bar (so the user sees there is more) and the wheel
    // over it takes the panel to its end.
    void panel_to_end() {
        ImGuiWindow* panel = ImGui::FindWindowByName("###central_panel");
        ASSERT_TRUE(panel->ScrollbarY);
        const ImRect bar = ImGui::GetWindowScrollbarRect(panel, ImGuiAxis_Y);
        wheel_to_end(panel, bar.GetCenter().x);
        EXPECT_FLOAT_EQ(panel->Scroll.y, panel->ScrollMax.y);
    }

    // The item's rectangle as the next frame lays it out (in sight or scrolled away), none when
    // that frame does not submit it: the toolkit keeps the rectangle of the item that has the
    // navigation focus. (Its item locator, a debug tool, is compiled out: atlases are built on a
    // worker thread, which the debug tools' allocation records would reach.)
    std::optional<ImRect> drawn_rect(ImGuiID id, ImGuiWindow* window) {
        ImGui::SetFocusID(id, window);
        frame();
        const ImGuiContext& g = *ImGui::GetCurrentContext();
        if (g.NavId != id || !g.NavIdIsAlive) return std::nullopt;
        return ImGui::WindowRectRelToAbs(window, window->NavRectRel[ImGuiNavLayer_Main]);
    }
    static bool inside(const ImRect& r, const ImRect& clip) {
        return r.Min.x >= clip.Min.x - 1 && r.Max.x <= clip.Max.x + 1 && r.Min.y >= clip.Min.y - 1 &&
               r.Max.y <= clip.Max.y + 1;
    }
    static ImRect panel_view() { return ImGui::FindWindowByName("###central_panel")->InnerClipRect; }
};

TEST_F(SmallWindow, ServiceButtonsComeIntoViewWhenThePanelScrolls) {
    show(Tab::Services, ImVec2(620, 420));
    ImGuiWindow* panel = ImGui::FindWindowByName("###central_panel");
    ASSERT_GT(panel->ScrollMax.y, 0.0f);
    const ImGuiID start = id_in(panel->ID, {"▶ 開始"});
    const ImGuiID apply = id_in(panel->ID, {"設定を適用"});
    const std::optional<ImRect> before = drawn_rect(start, panel);
    EXPECT_TRUE(!before || !inside(*before, panel_view()));  // out of sight at first
    panel_to_end();
    for (const ImGuiID button : {start, apply}) {
        const std::optional<ImRect> r = drawn_rect(button, panel);
        ASSERT_TRUE(r);
        EXPECT_TRUE(inside(*r, panel_view()));
    }
}

// The list of a table below a graph comes wholly into view, and in it the last row.
TEST_F(SmallWindow, TableRowsComeIntoViewDownToTheLast) {
    const struct {
        Tab tab;
        const char* rows;  // the rows region's name
    } cases[] = {{Tab::Networking, "network_rows"}, {Tab::PerfMonitor, "perfmon_counter_list"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        show(c.tab, ImVec2(620, 420));
        ASSERT_GT(ImGui::FindWindowByName("###central_panel")->ScrollMax.y, 0.0f);
        panel_to_end();
        ImGuiWindow* rows = window_containing(c.rows);
        ASSERT_NE(rows, nullptr);
        EXPECT_TRUE(inside(rows->Rect(), panel_view()));
        EXPECT_GE(rows->InnerRect.GetHeight(), 2 * ImGui::GetFrameHeight());  // room for whole rows
        wheel_to_end(rows, rows->Pos.x + rows->Size.x * 0.5f);
        EXPECT_FLOAT_EQ(rows->Scroll.y, rows->ScrollMax.y);
        if (c.tab == Tab::PerfMonitor) {
            const std::string& last = app->history.counters.back().id;
            const std::optional<ImRect> r =
                drawn_rect(ImHashStr("##enabled", 0, ImHashStr(last.data(), last.size(), rows->ID)), rows);
            ASSERT_TRUE(r);
            EXPECT_TRUE(inside(*r, rows->InnerClipRect));
        }
    }
}

TEST_F(SmallWindow, AnotherViewStartsAtItsTop) {
    show(Tab::Services, ImVec2(620, 420));
    panel_to_end();
    ImGuiWindow* panel = ImGui::FindWindowByName("###central_panel");
    ASSERT_GT(panel->Scroll.y, 0.0f);
    show(Tab::Networking, ImVec2(620, 420));
    EXPECT_EQ(panel->Scroll.y, 0.0f);
}

// A list scrolled sideways to its last column keeps its first column at the box's left edge: a
// click there selects the row, a right click opens its menu, and the selected row shows its fill.
TEST_F(SmallWindow, RowsScrolledSidewaysStillSelectAndShowTheSelection) {
    app->processes = {sys_backend::ProcessRow{.pid = 77, .name = "tool.exe", .user = "alice"}};
    ++app->processes_generation;
    app->windows = {sys_backend::AppWindowRow{.title = "エディター", .process_name = "tool.exe", .hwnd = 5, .pid = 77}};
    const struct {
        Tab tab;
        std::function<bool()> selected;
        std::function<void()> deselect;
    } cases[] = {
        {Tab::Processes, [&] { return app->selected_pid == 77u; }, [&] { app->selected_pid.reset(); }},
        {Tab::Services, [&] { return app->selected_service == "Spooler"; }, [&] { app->selected_service.reset(); }},
        {Tab::Applications, [&] { return app->selected_window == sys_backend::WindowHandle{5}; },
         [&] { app->selected_window.reset(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tab));
        c.deselect();
        show(c.tab, ImVec2(620, 420));
        ImGuiWindow* box = window_containing("/box_");
        ASSERT_NE(box, nullptr);
        ASSERT_GT(box->ScrollMax.x, 0.0f);  // the columns are wider than the box
        ImGui::SetScrollX(box, box->ScrollMax.x);
        frames(2);
        ASSERT_EQ(box->Scroll.x, box->ScrollMax.x);

        ImGuiWindow* rows = window_containing("/rows_");
        const ImVec2 first_cell(rows->Pos.x + 12, rows->Pos.y + 9);
        imgui.click(first_cell, [this] { frame(); });
        EXPECT_TRUE(c.selected());
        const std::vector<ImDrawVert> fill = test_ui::shape_vertices_of(*rows->DrawList, ui::to_u32(app->palette.p9));
        ASSERT_FALSE(fill.empty());
        float left = FLT_MAX;
        for (const ImDrawVert& v : fill) left = std::min(left, v.pos.x);
        EXPECT_NEAR(left, rows->Pos.x, 1.0f);

        const ImGuiID cell = GImGui->HoveredId;  // the first cell, under the mouse since the click
        ASSERT_NE(cell, 0u);
        ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Right, true);
        frame();
        ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Right, false);
        frames(2);
        ASSERT_EQ(GImGui->OpenPopupStack.Size, 1);
        // The menu opened in the row's identity scope, the one its first cell stands in.
        EXPECT_EQ(ImHashStr("##cell", 0, GImGui->OpenPopupStack.back().OpenParentId), cell);
        ImGui::ClosePopupsExceptModals();
        frames(2);
    }
}

TEST_F(SmallWindow, NoViewScrollsAtTheDefaultSize) {
    for (const Tab tab : {Tab::Applications, Tab::Processes, Tab::Services, Tab::Performance, Tab::PerfMonitor,
                          Tab::Networking, Tab::SystemInfo}) {
        SCOPED_TRACE(static_cast<int>(tab));
        show(tab, ImVec2(1080, 740));
        EXPECT_EQ(ImGui::FindWindowByName("###central_panel")->ScrollMax.y, 0.0f);
        EXPECT_FALSE(ImGui::FindWindowByName("###central_panel")->ScrollbarY);
    }
}

}  // namespace
