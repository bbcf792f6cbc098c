// The Services view drawn headless: its toolbar, header, rows, context menu and panel pressed,
// and the state and action they leave.
#include "ui/svc_tab/services_tab.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ui/themes/palette.h"
#include "ui/themes/theme.h"
#include "ui/themes/theme_look.h"
#include "ui/widgets/headless_imgui.h"
#include "ui/widgets/table_view_fixture.h"

#include <imgui_internal.h>

using sys_backend::ServiceInfo;
using sys_backend::ServiceStartType;
using sys_backend::ServiceState;

namespace {

using test_ui::id_in;
using test_ui::window_containing;

using ui::UiAction;
using ui::UiActionTag;

// The display name is built from `name` before `name` is moved into the struct.
ServiceInfo svc(std::string name, ServiceState status, std::uint32_t pid, ServiceStartType startup) {
    ServiceInfo s;
    s.display_name = name + " display";
    s.name = std::move(name);
    s.status = status;
    s.pid = pid;
    s.startup = startup;
    s.account = "LocalSystem";
    return s;
}

// Draws the Services view each frame from the fields below. The toolbar, header, row and combo box
// clicks write back into them.
class ServicesTab : public test_ui::TableViewFixture {
protected:
    ServicesTab() : TableViewFixture(21) {}

    UiAction draw() override {
        return ui::draw_services_tab(services, generation, order, selected, search, filter, sort_col, sort_desc,
                                     startup_choice, loading, palette, fonts);
    }

    // Sets up Audiosrv running at PID 1200, Dhcp stopped at PID 0, and a start-pending service at
    // PID 880. The last one's name holds "##" and "%s", which the expected actions must carry
    // unchanged. Sorted by name, the rows are Audiosrv, Dhcp and then that service.
    void SetUp() override {
        services = {svc("Audiosrv", ServiceState::Running, 1200, ServiceStartType::AutoDelayed),
                    svc("Dhcp", ServiceState::Stopped, 0, ServiceStartType::Auto),
                    svc("Spool##x %s", ServiceState::StartPending, 880, ServiceStartType::Manual)};
        services[0].description = "Manages Audio";
        imgui.frame([] {});
    }

    ui::ThemePalette palette = ui::theme_palette(3);
    std::vector<ServiceInfo> services;
    std::uint64_t generation = 0;
    ui::SvcDisplayCache order;
    std::optional<std::string> selected;
    std::string search;
    ui::ServiceStatusFilter filter = ui::ServiceStatusFilter::All;
    ui::ServiceSortCol sort_col = ui::ServiceSortCol::Name;
    bool sort_desc = false;
    // This is the start type chosen in the panel's combo box. A row click overwrites it from the
    // row's start type.
    std::uint8_t startup_choice = 2;
    bool loading = false;
};

// Pressing the chip that is already chosen keeps the filter. Clearing the search acts only on the
// string, and only the reload button yields an action.
TEST_F(ServicesTab, ToolbarSetsTheFilterClearsTheSearchAndAsksForAReload) {
    search = "audio";
    frame();
    press(view_id({"###svc_filter_1"}));
    EXPECT_EQ(filter, ui::ServiceStatusFilter::RunningOnly);
    press(view_id({"###svc_filter_1"}));  // already selected: stays
    EXPECT_EQ(filter, ui::ServiceStatusFilter::RunningOnly);
    press(view_id({"###svc_filter_2"}));
    EXPECT_EQ(filter, ui::ServiceStatusFilter::StoppedOnly);
    press(view_id({"クリア"}));
    EXPECT_EQ(search, "");
    EXPECT_TRUE(take().is_none());
    press(view_id({"↻ サービス再読込"}));
    EXPECT_EQ(take(), (UiAction{UiActionTag::ReloadServices, 0, 0, 0, ""}));
}

// The chosen status chip looks chosen under the mouse as well: its fill, not the hover fill.
TEST_F(ServicesTab, SelectedFilterChipKeepsItsFillUnderTheMouse) {
    filter = ui::ServiceStatusFilter::RunningOnly;
    frame();
    // The chip's rectangle: the toolkit keeps the one of the item with the focus.
    ImGuiWindow* view = ImGui::FindWindowByName("test_window");
    ImGui::SetFocusID(view_id({"###svc_filter_1"}), view);
    frame();
    // NavIdIsAlive shows the chip was submitted in that frame, so the stored rectangle is current.
    ASSERT_TRUE(GImGui->NavIdIsAlive);
    const ImRect chip = ImGui::WindowRectRelToAbs(view, view->NavRectRel[ImGuiNavLayer_Main]);
    imgui.mouse_to(chip.GetCenter().x, chip.GetCenter().y);
    frame();
    frame();
    ASSERT_EQ(GImGui->HoveredId, view_id({"###svc_filter_1"}));
    // The chosen chip's fill must appear in the Header colour, with no shape in the hover colour.
    EXPECT_FALSE(test_ui::shape_vertices_of(*last, ImGui::GetColorU32(ImGuiCol_Header)).empty());
    EXPECT_TRUE(test_ui::shape_vertices_of(*last, ImGui::GetColorU32(ImGuiCol_HeaderHovered)).empty());
}

// The chosen chip's label reads on its fill in every theme, at rest, under the mouse and while
// pressed: both colours are taken from what the frame drew inside the chip.
TEST_F(ServicesTab, ChosenFilterChipLabelIsReadableInEveryTheme) {
    // Unpacks a toolkit colour with red in the lowest byte and alpha in the highest.
    const auto rgba = [](ImU32 c) {
        return ui::Rgba{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                        static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 24)};
    };
    // The filter stays All, so chip 0 is the chosen one in every theme.
    const ImGuiID chip_id = view_id({"###svc_filter_0"});
    const struct {
        const char* name;
        bool hovered;
        bool pressed;
    } states[] = {{"at rest", false, false}, {"under the mouse", true, false}, {"pressed", true, true}};
    for (std::uint8_t theme = 0; theme < ui::kThemeCount; ++theme) {
        // Each theme is applied to the context, and the palette it returns feeds the view. The
        // mouse is moved away first so that each theme starts with the chip at rest.
        palette = ui::apply_theme(imgui.context(), static_cast<config::Theme>(theme));
        imgui.mouse_to(-FLT_MAX, -FLT_MAX);
        frame();
        ImGuiWindow* view = ImGui::FindWindowByName("test_window");
        ImGui::SetFocusID(chip_id, view);
        frame();
        ASSERT_TRUE(GImGui->NavIdIsAlive);
        const ImRect chip = ImGui::WindowRectRelToAbs(view, view->NavRectRel[ImGuiNavLayer_Main]);
        for (const auto& state : states) {
            SCOPED_TRACE(testing::Message() << ui::theme_title(theme) << ", " << state.name);
            if (state.hovered) imgui.mouse_to(chip.GetCenter().x, chip.GetCenter().y);
            // The button stays down from here until after the states loop, so "pressed" comes
            // last.
            if (state.pressed) imgui.mouse_button(true);
            frame();
            frame();
            EXPECT_EQ(GImGui->HoveredId == chip_id, state.hovered);
            EXPECT_EQ(GImGui->ActiveId == chip_id, state.pressed);
            const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
            std::set<ImU32> fills;
            std::set<ImU32> glyphs;
            // Vertices inside the chip that sample the font's white pixel are shapes, and all
            // others are glyphs. Exactly one colour of each must be present, so a second fill or a
            // second text colour in the chip would fail the check.
            for (const ImDrawVert& v : last->VtxBuffer) {
                if (!chip.Contains(v.pos)) continue;
                const bool shape = v.uv.x == white.x && v.uv.y == white.y;
                (shape ? fills : glyphs).insert(v.col);
            }
            ASSERT_EQ(fills.size(), 1u);
            ASSERT_EQ(glyphs.size(), 1u);
            const ui::Rgba fill = rgba(*fills.begin());
            const ui::Rgba text = rgba(*glyphs.begin());
            // Both colours must be opaque so that the compared colours are the ones seen. The
            // label must reach a contrast of at least 4.5 to 1 against the fill.
            EXPECT_EQ(fill.a, 255);
            EXPECT_EQ(text.a, 255);
            EXPECT_GE(ui::contrast_ratio(text, fill), 4.5);
        }
        // The button is released so that the next theme starts with nothing pressed.
        imgui.mouse_button(false);
        frame();
    }
}

// Name is the starting column. A first PID click sorts ascending and a second sorts descending,
// and a change to Status starts ascending again.
TEST_F(ServicesTab, HeaderClicksChooseTheSortForTheNextFrame) {
    frame();
    const struct {
        std::string_view title;
        ui::ServiceSortCol col;
        bool desc;
    } clicks[] = {
        {"PID", ui::ServiceSortCol::Pid, false},
        {"PID", ui::ServiceSortCol::Pid, true},
        {"状態", ui::ServiceSortCol::Status, false},
        {"アカウント", ui::ServiceSortCol::Status, false},  // a plain cell: no button, no change
    };
    for (const auto& c : clicks) {
        press(header_id(c.title));
        EXPECT_EQ(sort_col, c.col) << c.title;
        EXPECT_EQ(sort_desc, c.desc) << c.title;
    }
}

TEST_F(ServicesTab, RowClickSelectsAndCopiesTheStartTypeThenApplyUsesTheChoice) {
    frame();
    // Row 0 is Audiosrv, whose start type is AutoDelayed. Selecting it copies that type into the
    // choice as 1.
    mouse(ImGuiMouseButton_Left, row_point(0));
    EXPECT_EQ(selected, std::optional<std::string>("Audiosrv"));
    EXPECT_EQ(startup_choice, 1);  // AutoDelayed
    EXPECT_TRUE(take().is_none());

    // A click on the display-name cell selects nothing.
    mouse(ImGuiMouseButton_Left, row_point(1, 180 + 8 + 20));
    EXPECT_EQ(selected, std::optional<std::string>("Audiosrv"));

    // 手動 from the combo box, then apply.
    press(view_id({"##svc_startup_combo"}));
    ImGuiWindow* combo = open_menu();
    ASSERT_NE(combo, nullptr);
    press(id_in(combo->ID, {"手動"}));
    EXPECT_EQ(startup_choice, 2);
    press(view_id({"設定を適用"}));
    // Apply sends the choice in the second field and the selected service's name in the string.
    EXPECT_EQ(take(), (UiAction{UiActionTag::SetServiceStartup, 2, 0, 0, "Audiosrv"}));
}

TEST_F(ServicesTab, ContextMenuOffersGoToProcessOnlyForARunningProcess) {
    frame();
    const struct {
        std::size_t row;
        std::string_view entry;
        UiAction action;
    } cases[] = {
        {0, "▶ 開始 (Start)", {UiActionTag::ServiceControl, 0, 0, 0, "Audiosrv"}},  // offered while running
        {2, "■ 停止 (Stop)", {UiActionTag::ServiceControl, 1, 0, 0, "Spool##x %s"}},
        {2, "↻ 再起動 (Restart)", {UiActionTag::ServiceControl, 2, 0, 0, "Spool##x %s"}},
        {2, "プロセスへ移動(G)", {UiActionTag::GoToProcess, 0, 880, 0, ""}},
        {1, "プロセスへ移動(G)", {}},  // PID 0: no such entry (last: its menu stays open)
    };
    // Each case right-clicks its row to open a fresh menu. The second field codes Start as 0, Stop
    // as 1 and Restart as 2. A closed menu is expected only when an entry produced an action.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " on row " + std::to_string(c.row));
        mouse(ImGuiMouseButton_Right, row_point(c.row));
        ImGuiWindow* menu = open_menu();
        ASSERT_NE(menu, nullptr);
        press(id_in(menu->ID, {c.entry}));
        EXPECT_EQ(take(), c.action);
        if (!c.action.is_none()) {
            EXPECT_EQ(open_menu(), nullptr);
        }
    }
    EXPECT_FALSE(selected);  // the menu does not select
}

// The selected service is start-pending, so the StoppedOnly filter hides its row. Each panel
// button must still act on it, and Apply sends the fixture's choice of 2.
TEST_F(ServicesTab, PanelButtonsActOnTheSelectionEvenWhenTheFilterHidesIt) {
    selected = "Spool##x %s";
    filter = ui::ServiceStatusFilter::StoppedOnly;
    frame();
    const struct {
        std::string_view label;
        UiAction action;
    } cases[] = {
        {"▶ 開始", {UiActionTag::ServiceControl, 0, 0, 0, "Spool##x %s"}},
        {"■ 停止", {UiActionTag::ServiceControl, 1, 0, 0, "Spool##x %s"}},
        {"↻ 再起動", {UiActionTag::ServiceControl, 2, 0, 0, "Spool##x %s"}},
        {"設定を適用", {UiActionTag::SetServiceStartup, 2, 0, 0, "Spool##x %s"}},
        {"プロセスへ移動", {UiActionTag::GoToProcess, 0, 880, 0, ""}},
    };
    for (const auto& c : cases) {
        press(view_id({c.label}));
        EXPECT_EQ(take(), c.action) << c.label;
    }

    // A stopped service has no process button; a name missing from the list shows the hint only.
    selected = "Dhcp";
    frame();
    press(view_id({"プロセスへ移動"}));
    EXPECT_TRUE(take().is_none());
    selected = "gone";
    frame();
    press(view_id({"▶ 開始"}));
    EXPECT_TRUE(take().is_none());
}

// The view draws a loading, empty list that has a selection still set. It then draws a service
// with an invalid name, a 300-character display name and a two-byte description, alongside one
// with an empty name, a start choice of 200 and a one-byte search. Last it draws the list sorted
// by start type, descending. No frame may yield an action.
TEST_F(ServicesTab, EmptyListAndOddInputDrawWithoutActing) {
    services.clear();
    loading = true;
    selected = "Audiosrv";
    frame();
    loading = false;
    ServiceInfo odd = svc("\xff\xfe bad", ServiceState::Unknown, 0, ServiceStartType::Unknown);
    odd.display_name = std::string(300, 'w');
    odd.description = "\xe3\x81";
    services = {odd, svc("", ServiceState::Paused, 4, ServiceStartType::Disabled)};
    selected = odd.name;
    startup_choice = 200;
    search = "\xc3";
    frame();
    search.clear();
    sort_col = ui::ServiceSortCol::Startup;
    sort_desc = true;
    frame();
    EXPECT_TRUE(take().is_none());
}

}  // namespace
