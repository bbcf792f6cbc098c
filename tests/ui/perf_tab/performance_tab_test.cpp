// The Performance view drawn in headless frames: the actions its graphs and buttons hand back,
// the disk choice its controls make, and odd inputs drawn without harm.
#include "ui/perf_tab/performance_tab.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "ui/perf_tab/disk_section.h"
#include "ui/widgets/group_box.h"
#include "ui/widgets/headless_imgui.h"
#include "ui/widgets/paint.h"

using config::CpuLayout;
using config::KernelOverlay;
using monitor::HardwareInfo;
using monitor::MonitorHistory;
using sys_backend::DiskBus;
using sys_backend::DiskStat;
using sys_backend::NpuInfo;
using sys_backend::PerfMetrics;

namespace {

using test_ui::HeadlessImGui;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Vertices of `colour` in every list of the last rendered frame (the view draws in child windows).
std::size_t drawn_in(ui::Rgba colour) {
    std::size_t n = 0;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int i = 0; i < data->CmdListsCount; ++i) {
        n += test_ui::vertices_of(*data->CmdLists[i], ui::to_u32(colour)).size();
    }
    return n;
}

class PerformanceTab : public ::testing::Test {
protected:
    void SetUp() override {
        metrics.cpu_total_pct = 40;
        metrics.mem_used_bytes = 1ull << 30;
        metrics.mem_total_bytes = 4ull << 30;
        metrics.disk_drives = {DiskStat{"0", "Disk 0 (C:)", DiskBus::Internal, 1024, 2048, 10},
                               DiskStat{"1", "USB (E:)", DiskBus::External, 0, 0, 0}};
        for (int i = 0; i < 3; ++i) {
            history.cpu_hist.push(10.0f * i);
            history.npu_hist.push(5);
        }
    }

    ui::UiAction draw(bool compact) {
        ui::UiAction action;
        imgui.frame([&] {
            action = ui::draw_performance_tab(metrics, history, hardware, layout, KernelOverlay::Shown, compact,
                                              selected_disk, palette, fonts, false);
        });
        return action;
    }

    // The first action that a frame of `steps` handed back, after running all of them.
    ui::UiAction first_action(bool compact, const std::vector<std::function<void()>>& steps) {
        ui::UiAction found;
        for (const auto& step : steps) {
            step();
            ui::UiAction a = draw(compact);
            if (found.is_none()) found = a;
        }
        return found;
    }

    ui::UiAction double_click(bool compact, ImVec2 at) {
        return first_action(compact, {[&] { imgui.mouse_to(at.x, at.y); }, [&] { imgui.mouse_button(true); },
                                      [&] { imgui.mouse_button(false); }, [&] { imgui.mouse_button(true); },
                                      [&] { imgui.mouse_button(false); }, [] {}});
    }

    float text_width(float pt, const char* text) {
        float w = 0;
        imgui.frame([&] { w = ui::text_size(ui::text_font(fonts, ui::FontFamily::Proportional, pt), text).x; });
        return w;
    }

    HeadlessImGui imgui;
    ui::FontSet fonts;  // none installed: the toolkit's default font
    ui::ThemePalette palette = ui::theme_palette(3);
    PerfMetrics metrics;
    MonitorHistory history;
    HardwareInfo hardware;
    CpuLayout layout = CpuLayout::Combined;
    std::optional<std::string> selected_disk;
};

TEST_F(PerformanceTab, DoubleClickOnAGraphEntersOrLeavesTheCompactMode) {
    // The CPU history graph: right of the 92 px meter card, below its own title.
    const ui::UiAction enter = double_click(false, ImVec2(160, 100));
    EXPECT_EQ(enter.tag, ui::UiActionTag::SetCompactMode);
    EXPECT_EQ(enter.arg, 1);

    layout = CpuLayout::PerCore;
    history.core_hists.resize(4);
    EXPECT_EQ(double_click(false, ImVec2(160, 50)).arg, 1);  // core 0's cell

    // The first compact graph, under the hint bar.
    const ui::UiAction leave = double_click(true, ImVec2(300, 80));
    EXPECT_EQ(leave.tag, ui::UiActionTag::SetCompactMode);
    EXPECT_EQ(leave.arg, 0);

    // Hovering or a single click asks for nothing.
    EXPECT_TRUE(first_action(false, {[&] { imgui.mouse_to(160, 100); }, [&] { imgui.mouse_button(true); },
                                     [&] { imgui.mouse_button(false); }, [] {}})
                    .is_none());
}

TEST_F(PerformanceTab, CompactButtonLeavesTheMode) {
    const float label = text_width(11, "簡易グラフモード (ダブルクリックで通常表示に戻る)");
    const ImVec2 button(8 + label + 8 + 12, 8 + 9);
    const ui::UiAction a = first_action(true, {[&] { imgui.mouse_to(button.x, button.y); },
                                               [&] { imgui.mouse_button(true); }, [&] { imgui.mouse_button(false); }});
    EXPECT_EQ(a.tag, ui::UiActionTag::SetCompactMode);
    EXPECT_EQ(a.arg, 0);
}

TEST_F(PerformanceTab, NpuGraphsOnlyWithAnNpu) {
    for (const bool compact : {false, true}) {
        hardware.npu.info.reset();
        draw(compact);
        EXPECT_EQ(drawn_in(palette.p20), 0u) << compact;
        hardware.npu.info = NpuInfo{"AI Boost", "vendor", std::nullopt};
        draw(compact);
        EXPECT_GT(drawn_in(palette.p20), 0u) << compact;
    }
}

TEST_F(PerformanceTab, ExternalDrivesShowTheirColour) {
    draw(false);
    const std::size_t with_external = drawn_in(palette.p25);  // the bar's label and the badge
    metrics.disk_drives[1].bus = DiskBus::Internal;
    draw(false);
    EXPECT_GT(with_external, 0u);
    EXPECT_EQ(drawn_in(palette.p25), 0u);
}

TEST_F(PerformanceTab, ComboChoosesADriveAndTheButtonReturnsToAllDisks) {
    const float label = text_width(12, "監視対象ディスク:");
    const float combo_x = 8 + label + 8;
    auto bar = [&] {
        imgui.frame([&] {
            const ui::SelectedDisk disk = ui::find_selected_disk(metrics, history, selected_disk);
            ui::disk_selector_bar(metrics, disk, 1, selected_disk, palette, fonts);
        });
    };
    imgui.click(ImVec2(combo_x + 100, 8 + 9), bar);
    // The list opens under the box: all disks, then the drives, one text line plus spacing each.
    imgui.click(ImVec2(combo_x + 50, 27 + 8 + 17 + 6), bar);
    EXPECT_EQ(selected_disk, std::optional<std::string>("0"));
    imgui.click(ImVec2(combo_x + 260 + 8 + 10, 8 + 9), bar);
    EXPECT_EQ(selected_disk, std::nullopt);
}

TEST_F(PerformanceTab, ClickOnADriveNameTogglesTheChoice) {
    const DiskStat& usb = metrics.disk_drives[1];
    const float badge = text_width(11, "[外部]") + 1;
    const ImVec2 name(8 + badge + 8 + 6, 8 + 7);
    auto card = [&] { imgui.frame([&] { ui::drive_card(usb, selected_disk, palette, fonts); }); };
    imgui.click(name, card);
    EXPECT_EQ(selected_disk, std::optional<std::string>("1"));
    imgui.click(name, card);
    EXPECT_EQ(selected_disk, std::nullopt);

    selected_disk = "0";
    ui::toggle_drive(selected_disk, "1");
    EXPECT_EQ(selected_disk, std::optional<std::string>("1"));
}

// The drive list card ends inside its row (with its right border in view) at every window
// width wide enough for both cards' least widths.
TEST_F(PerformanceTab, DriveCardStaysInsideTheRow) {
    for (const float width : {900.0f, 1080.0f, 1333.0f, 1920.0f}) {
        SCOPED_TRACE(width);
        ImGui::GetIO().DisplaySize = ImVec2(width, 900);
        draw(false);
        draw(false);
        const ImGuiWindow* list = test_ui::window_containing("perf_drive_list");
        ASSERT_NE(list, nullptr);
        const float card_right = list->Rect().Max.x + ui::kGroupBoxMarginPt;
        EXPECT_LE(card_right, list->ParentWindow->WorkRect.Max.x + 0.5f);
        EXPECT_GT(card_right, list->ParentWindow->WorkRect.Max.x - 2.0f);  // and still fills it
    }
}

TEST_F(PerformanceTab, OddInputsDrawWithoutHarm) {
    metrics.cpu_total_pct = kNaN;
    metrics.disk_active_pct = -kNaN;
    metrics.cpu_per_core_pct = {kNaN};
    metrics.mem_used_bytes = ~0ull;
    metrics.disk_drives.push_back(DiskStat{"\xff\xfe", "\xc3(##\xe2\x82", DiskBus::External, ~0ull, ~0ull, kNaN});
    metrics.disk_drives.push_back(DiskStat{"", "", DiskBus::Internal, 0, 0, 1e30f});
    history.core_hists.resize(64);
    history.disk_hists["\xff\xfe"].read_hist.push(1e30f);
    layout = CpuLayout::PerCore;
    hardware.npu.info = NpuInfo{"\xe3\x81", "", std::nullopt};
    for (const char* id : {"\xff\xfe", "", "missing"}) {
        selected_disk = id;
        for (const ImVec2 display : {ImVec2(1024, 768), ImVec2(120, 60)}) {
            ImGui::GetIO().DisplaySize = display;
            EXPECT_TRUE(draw(false).is_none());
            EXPECT_TRUE(draw(true).is_none());
        }
    }
    metrics = PerfMetrics{};
    history = MonitorHistory{};
    EXPECT_TRUE(draw(false).is_none());  // nothing sampled yet: the totals stand in for the drive list
}

}  // namespace
