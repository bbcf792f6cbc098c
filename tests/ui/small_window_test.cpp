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
        // The toolkit holds on to the window the wheel turned before until the mouse moves away
        // from where it turned it, which may be where this wheel turns.
        ImGui::GetIO().AddMousePosEvent(0, 0);
        frame();
        ImGui::GetIO().AddMousePosEvent(x, window->Pos.y + window->Size.y * 0.5f);
        frame();
        for (int i = 0; i < 40 && window->Scroll.y < window->ScrollMax.y; ++i) {
            ImGui::GetIO().AddMouseWheelEvent(0, -5);
            frame();
        }
        ImGui::GetIO().AddMousePosEvent(-FLT_MAX, -FLT_MAX);
        frame();
    }
    // The window shows its scroll bar (so the user sees there is more) and the wheel over it
    // takes the window to its end.
    void scroll_to_end(ImGuiWindow* window) {
        ASSERT_TRUE(window->ScrollbarY);
        const ImRect bar = ImGui::GetWindowScrollbarRect(window, ImGuiAxis_Y);
        wheel_to_end(window, bar.GetCenter().x);
        EXPECT_FLOAT_EQ(window->Scroll.y, window->ScrollMax.y);
    }
    void panel_to_end() { scroll_to_end(ImGui::FindWindowByName("###central_panel")); }
    // The box of the view's table, scrolled sideways to its end.
    ImGuiWindow* box_at_sideways_end(const char* name) {
        ImGuiWindow* box = window_containing(name);
        EXPECT_NE(box, nullptr);
        if (box == nullptr) return nullptr;
        EXPECT_GT(box->ScrollMax.x, 0.0f);  // the columns are wider than the box
        ImGui::SetScrollX(box, box->ScrollMax.x);
        frames(2);
        EXPECT_EQ(box->Scroll.x, box->ScrollMax.x);
        return box;
    }
    // Where the leftmost glyph in `colour` starts; FLT_MAX when none is drawn.
    static float leftmost_glyph(const ImDrawList& list, ui::Rgba colour) {
        float left = FLT_MAX;
        for (const ImDrawVert& v : test_ui::glyph_vertices_of(list, ui::to_u32(colour))) left = std::min(left, v.pos.x);
        return left;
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

// A view chosen again starts at its top (and left), also one that scrolls in an area of its own.
TEST_F(SmallWindow, AnotherViewStartsAtItsTop) {
    app->metrics.disk_drives = {sys_backend::DiskStat{"0", "Disk 0 (C:)"}};  // a row wider than the window
    const struct {
        Tab tab;
        const char* area;  // the scrolling window's name; none: the central panel
    } cases[] = {{Tab::Services, nullptr}, {Tab::SystemInfo, "/system_tab_"}, {Tab::Performance, "/perf_full_view_"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tab));
        show(c.tab, ImVec2(620, 420));
        ImGuiWindow* area = c.area ? window_containing(c.area) : ImGui::FindWindowByName("###central_panel");
        ASSERT_NE(area, nullptr);
        scroll_to_end(area);
        ImGui::SetScrollX(area, area->ScrollMax.x);
        frames(2);
        ASSERT_GT(area->Scroll.y, 0.0f);
        show(Tab::Processes, ImVec2(620, 420));
        show(c.tab, ImVec2(620, 420));
        EXPECT_EQ(area->Scroll.y, 0.0f);
        EXPECT_EQ(area->Scroll.x, 0.0f);
    }
}

// The System view scrolls sideways to its right side: the disk rows' activity bars.
TEST_F(SmallWindow, SystemViewScrollsSidewaysToItsRightSide) {
    app->metrics.disk_drives = {sys_backend::DiskStat{"0", "Disk 0 (C:)"}};
    show(Tab::SystemInfo, ImVec2(620, 420));
    ImGuiWindow* view = window_containing("/system_tab_");
    ASSERT_NE(view, nullptr);
    // The bars' frames are the view's only shapes in the frame colour; the disk row's ends last.
    const auto bars_right = [&] {
        float right = -FLT_MAX;
        for (const ImDrawVert& v : test_ui::shape_vertices_of(*view->DrawList, ImGui::GetColorU32(ImGuiCol_FrameBg)))
            right = std::max(right, v.pos.x);
        return right;
    };
    ASSERT_GT(bars_right(), view->InnerClipRect.Max.x);  // cut off at first
    ASSERT_TRUE(view->ScrollbarX);
    ImGui::SetScrollX(view, view->ScrollMax.x);
    frames(2);
    EXPECT_LE(bars_right(), view->InnerClipRect.Max.x);
}

// The tables below a graph, scrolled sideways to their last column, keep the cells that name a
// row at the box's left edge, in the header and in the rows: the adapter's name; the counter's
// check box (which still toggles), colour and name.
TEST_F(SmallWindow, TablesScrolledSidewaysKeepTheirLeadingCells) {
    const float s = ui::px_per_pt(app->fonts);
    const float gap = ImGui::GetStyle().ItemSpacing.x;
    const struct {
        Tab tab;
        const char* box;
        const char* rows;
        float name_x;  // the name cell's left edge from the box's
    } cases[] = {
        {Tab::Networking, "/network_table_", "network_rows", 0},
        {Tab::PerfMonitor, "/perfmon_table_", "perfmon_counter_list", (46 + 34) * s + 2 * gap},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        show(c.tab, ImVec2(620, 420));
        panel_to_end();  // the whole table in view
        ImGuiWindow* box = box_at_sideways_end(c.box);
        ASSERT_NE(box, nullptr);
        ImGuiWindow* rows = window_containing(c.rows);
        ASSERT_NE(rows, nullptr);
        ASSERT_EQ(rows->Pos.x, box->Pos.x);
        EXPECT_NEAR(leftmost_glyph(*box->DrawList, app->palette.p6), box->Pos.x, 1.0f);  // the first title
        EXPECT_NEAR(leftmost_glyph(*rows->DrawList, app->palette.p6), rows->Pos.x + c.name_x, 1.0f);
        if (c.tab != Tab::PerfMonitor) continue;

        monitor::PerfCounter& first = app->history.counters.front();
        const std::vector<ImDrawVert> swatch = test_ui::shape_vertices_of(*rows->DrawList, ui::to_u32(first.colour));
        ASSERT_FALSE(swatch.empty());
        float swatch_left = FLT_MAX;
        for (const ImDrawVert& v : swatch) swatch_left = std::min(swatch_left, v.pos.x);
        EXPECT_NEAR(swatch_left, rows->Pos.x + 46 * s + gap, 1.0f);
        const ImGuiID check = ImHashStr("##enabled", 0, ImHashStr(first.id.data(), first.id.size(), rows->ID));
        const std::optional<ImRect> r = drawn_rect(check, rows);
        ASSERT_TRUE(r);
        EXPECT_NEAR(r->Min.x, rows->Pos.x, 1.0f);
        const bool was = first.enabled;
        imgui.click(r->GetCenter(), [this] { frame(); });
        EXPECT_NE(first.enabled, was);
        EXPECT_EQ(box->Scroll.x, box->ScrollMax.x);
    }
}

// A list scrolled sideways to its end stays there when its box narrows: a click on a service
// shows the details below the box, the panel's scroll bar appears beside the view, and the last
// column is still whole.
TEST_F(SmallWindow, ListAtItsSidewaysEndStaysThereWhenTheBoxNarrows) {
    app->selected_service.reset();
    show(Tab::Services, ImVec2(620, 420));
    ImGuiWindow* panel = ImGui::FindWindowByName("###central_panel");
    ASSERT_FALSE(panel->ScrollbarY);
    ImGuiWindow* box = box_at_sideways_end("/box_");
    ASSERT_NE(box, nullptr);
    const float width = box->Size.x;
    ImGuiWindow* rows = window_containing("/rows_");
    imgui.click(ImVec2(rows->Pos.x + 12, rows->Pos.y + 9), [this] { frame(); });
    ASSERT_EQ(app->selected_service, "Spooler");
    ASSERT_TRUE(panel->ScrollbarY);
    ASSERT_EQ(box->Size.x, width - ImGui::GetStyle().ScrollbarSize);
    EXPECT_GT(box->Scroll.x, 0.0f);
    EXPECT_EQ(box->Scroll.x, box->ScrollMax.x);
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
        ASSERT_NE(box_at_sideways_end("/box_"), nullptr);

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
