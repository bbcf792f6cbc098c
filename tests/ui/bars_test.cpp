// The caption band, the tab bar and the status bar: their texts and geometry, and what a tab
// click changes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "support/fake_backend/fake_control.h"
#include "support/fake_backend/fake_windows.h"
#include "ui/status_bar.h"
#include "ui/top_panel.h"
#include "ui/widgets/headless_imgui.h"
#include "ui/widgets/paint.h"

using config::Tab;
using config::load_config;
using monitor::HardwareInfo;
using sys_backend::PerfMetrics;
using sys_backend::ServiceInfo;

namespace {

TEST(StatusBar, CellsWithAndWithoutAnNpu) {
    PerfMetrics m;
    m.process_count = 123;
    // 42.6 and 7.4 are shown rounded to whole percent: 43% and 7%.
    m.cpu_total_pct = 42.6f;
    m.npu_pct = 7.4f;
    // 104858 / 1048576 is just over 0.1, so the used memory prints as 3.1 MB with one decimal.
    m.mem_used_bytes = 3ull * 1048576 + 104858;  // 3.1 MB
    m.mem_total_bytes = 16384ull * 1048576;
    // 1023 stays in bytes per second while 1048576 shows as 1.00 MB/s with two decimals, so the
    // unit changes somewhere between the two.
    m.disk_read_bps = 1023;
    m.disk_write_bps = 1048576;
    const ui::MemoryTexts memory = ui::memory_texts(m);
    EXPECT_EQ(memory.used, "3.1 MB");
    EXPECT_EQ(memory.total, "16384.0 MB");
    const std::string disk = ui::disk_text(m);
    EXPECT_EQ(disk, "ディスク: R 1023 B/s / W 1.00 MB/s");

    struct Case {
        bool npu;
        std::vector<std::pair<std::string, float>> cells;
    };
    // Each fixed cell has its own width (102, 108, 172, 212, and 82 for NPU) and the message cell
    // comes last with width 0; NPU, when on, sits between disk and the message.
    const Case cases[] = {
        {false,
         {{"プロセス: 123", 102},
          {"CPU 使用率: 43%", 108},
          {"メモリ: 3.1 MB / 16384.0 MB", 172},
          {disk, 212},
          {"準備完了", 0}}},
        {true,
         {{"プロセス: 123", 102},
          {"CPU 使用率: 43%", 108},
          {"メモリ: 3.1 MB / 16384.0 MB", 172},
          {disk, 212},
          {"NPU: 7%", 82},
          {"準備完了", 0}}},
    };
    for (const Case& c : cases) {
        const auto cells = ui::status_cells(m, c.npu, memory, disk, "準備完了");
        ASSERT_EQ(cells.size(), c.cells.size());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(cells[i].text, c.cells[i].first);
            EXPECT_EQ(cells[i].width, c.cells[i].second);
        }
    }
}

TEST(StatusBar, MessageCellTakesTheFreeWidthButAtLeastEighty) {
    // The result is the free width but never less than 80 times the scale: -50 at scale 1.5 gives
    // 80 × 1.5 = 120.
    EXPECT_EQ(ui::status_message_width(300, 1.0f), 300);
    EXPECT_EQ(ui::status_message_width(10, 1.0f), 80);
    EXPECT_EQ(ui::status_message_width(-50, 1.5f), 120);
}

// In a narrow window the fixed cells give way, disk first, then NPU, then memory, until the
// message has its readable width; process count and CPU load always stay.
TEST(StatusBar, NarrowRowsLeaveOutCellsSoTheMessageStaysReadable) {
    // Each kept fixed cell costs its width plus 8 × scale of spacing, and the message gets the
    // rest: at 1064 without NPU, 1064 − (102 + 108 + 172 + 212) − 4 × 8 = 438; at 604 disk is gone
    // and 604 − 382 − 24 = 198.
    const struct {
        const char* what;
        bool npu;
        float row;
        float scale;
        std::vector<std::string> shown;  // leading words of the texts, the message last
        float message;
    } cases[] = {
        {"full width", false, 1064, 1, {"プロセス", "CPU", "メモリ", "ディスク", "msg"}, 438},
        {"full width with NPU", true, 1064, 1, {"プロセス", "CPU", "メモリ", "ディスク", "NPU", "msg"}, 348},
        {"smallest window", false, 604, 1, {"プロセス", "CPU", "メモリ", "msg"}, 198},
        {"smallest window with NPU", true, 604, 1, {"プロセス", "CPU", "メモリ", "msg"}, 198},
        {"narrower still", true, 500, 1, {"プロセス", "CPU", "msg"}, 274},
        {"far too narrow", false, 200, 1, {"プロセス", "CPU", "msg"}, 80},
        {"smallest window at 200 %", false, 1208, 2, {"プロセス", "CPU", "メモリ", "msg"}, 396},
    };
    PerfMetrics m;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // At 604 with NPU, keeping NPU would leave 604 − 464 − 32 = 108, so it goes too; at 500
        // memory goes as well, 500 − 210 − 16 = 274; at 200 the rest is negative and the floor of
        // 80 applies; at scale 2, 1208 − 764 − 48 = 396.
        const auto cells =
            ui::fit_status_cells(ui::status_cells(m, c.npu, ui::memory_texts(m), ui::disk_text(m), "msg"), c.row,
                                 8 * c.scale, c.scale);
        ASSERT_EQ(cells.size(), c.shown.size());
        for (std::size_t i = 0; i < cells.size(); ++i)
            EXPECT_EQ(cells[i].text.rfind(c.shown[i], 0), 0u) << cells[i].text;
        EXPECT_FLOAT_EQ(cells.back().width, c.message);
        // The process cell is never dropped and scales: 102 × scale.
        EXPECT_FLOAT_EQ(cells.front().width, 102 * c.scale);
    }
}

TEST(CaptionBand, TextEndsWithTheThemeTitle) {
    HardwareInfo hw;
    hw.host_name = "DESKTOP-01";
    hw.os_name = "Windows 11 Pro";
    // The 5 selects the theme whose title ends the text; host and OS come first, each followed by
    // "  |  ".
    const std::string text = ui::caption_text(hw, 5);
    EXPECT_EQ(text.rfind("DESKTOP-01  |  Windows 11 Pro  |  ", 0), 0u);
    EXPECT_TRUE(text.ends_with("Velisa Sakura Light")) << text;
}

TEST(CaptionBand, LabelColourScalesEveryChannelIncludingAlpha) {
    // Every channel, alpha included, is scaled by the same factor, about 0.92, and rounded: 255 →
    // 235, 100 → 92, 13 → 12, 6 → 6, while 0 stays 0.
    EXPECT_EQ(ui::caption_label_colour(ui::Rgba{255, 100, 1, 255}), (ui::Rgba{235, 92, 1, 235}));
    EXPECT_EQ(ui::caption_label_colour(ui::Rgba{0, 13, 6, 0}), (ui::Rgba{0, 12, 6, 0}));
}

TEST(CaptionBand, GradientIsSixteenStripsFromLeftColourToRight) {
    const ui::Rect band{10, 20, 330, 46};
    const ui::Rgba p3{0, 84, 227, 255};
    const ui::Rgba p4{61, 149, 255, 255};
    // The 1 insets the band on every side: vertices run from x 11 to 329 and y 21 to 45.
    const ui::GradientMesh mesh = ui::caption_gradient(band, 1, p3, p4);
    // 16 strips need 17 columns of a top and a bottom vertex, 34 in all, and two triangles of 3
    // indices each per strip, 96.
    ASSERT_EQ(mesh.positions.size(), 34u);
    ASSERT_EQ(mesh.indices.size(), 96u);
    EXPECT_EQ(mesh.positions[0], (ui::Point{11, 21}));
    EXPECT_EQ(mesh.positions[1], (ui::Point{11, 45}));
    EXPECT_EQ(mesh.positions[33], (ui::Point{329, 45}));
    // Vertex 16 is the top of column 8, halfway across: 11 + 318 / 2 = 170.
    EXPECT_EQ(mesh.positions[16].x, 170);  // the middle column
    EXPECT_EQ(mesh.colours[0], p3);
    EXPECT_EQ(mesh.colours[33], p4);
    // t = 0.5: 30.5 rounds up, 116.5 up, 241 exactly.
    EXPECT_EQ(mesh.colours[16], (ui::Rgba{31, 117, 241, 255}));
    const std::vector<std::uint16_t> first_strip(mesh.indices.begin(), mesh.indices.begin() + 6);
    // Even vertices are tops, odd ones bottoms: strip k uses 2k to 2k+3 as triangles (2k, 2k+1,
    // 2k+2) and (2k+1, 2k+3, 2k+2); the last, k = 15, gives 30 to 33.
    EXPECT_EQ(first_strip, (std::vector<std::uint16_t>{0, 1, 2, 1, 3, 2}));
    const std::vector<std::uint16_t> last_strip(mesh.indices.end() - 6, mesh.indices.end());
    EXPECT_EQ(last_strip, (std::vector<std::uint16_t>{30, 31, 32, 31, 33, 32}));
}

// The tab bar drawn in a headless frame, clicked with the mouse.
class TabBar : public ::testing::Test {
protected:
    void SetUp() override {
        // The fake backends are reset so state from earlier tests does not carry over.
        fake_control::reset();
        fake_windows::reset();
        // Each test gets its own settings directory named after the test, emptied before and
        // removed after, so load_config reads only what this test saved.
        dir = std::filesystem::temp_directory_path() /
              ("pellora_tabs_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        app.settings_file = config::SettingsFile(dir);
        app.palette = ui::theme_palette(1);
        app.settings.active_tab = Tab::Performance;
        imgui.frame([&] {});
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The centre of tab i's button: the buttons stand side by side from the content origin,
    // 3 pixels apart, each its label plus the frame padding wide.
    ImVec2 tab_centre(std::size_t i) {
        // Measuring text needs an active frame, so the position is worked out inside one; each
        // earlier button adds its label width plus both paddings, rounded up, plus the 3-pixel
        // gap.
        ImVec2 centre;
        imgui.frame([&] {
            const ui::FontChoice font = ui::text_font(app.fonts, ui::FontFamily::Proportional, 12.5f);
            const ImVec2 pad = ImGui::GetStyle().FramePadding;
            float x = ImGui::GetCursorScreenPos().x;
            for (std::size_t k = 0; k < i; ++k)
                x += std::ceil(ui::text_size(font, ui::kTabs[k].label).x + pad.x * 2) + 3;
            // The point is 5 pixels right of and below the button's top-left corner, which lies
            // inside the button.
            centre = ImVec2(x + 5, ImGui::GetCursorScreenPos().y + 5);
        });
        return centre;
    }

    // Three frames: hover, press, release; the tab bar acts when the button is released under the
    // pointer.
    void click(ImVec2 at) {
        imgui.mouse_to(at.x, at.y);
        imgui.frame([&] { ui::tab_bar(app); });
        imgui.mouse_button(true);
        imgui.frame([&] { ui::tab_bar(app); });
        imgui.mouse_button(false);
        imgui.frame([&] { ui::tab_bar(app); });
    }

    test_ui::HeadlessImGui imgui;
    ui::TaskManagerApp app;
    std::filesystem::path dir;
};

TEST_F(TabBar, ClickChoosesTheTabAndSaves) {
    // Tabs are visited out of order, and each click must both change active_tab and be saved, as
    // load_config shows.
    for (std::size_t i : {0u, 6u, 3u}) {
        click(tab_centre(i));
        EXPECT_EQ(app.settings.active_tab, ui::kTabs[i].tab);
        EXPECT_EQ(load_config(dir).active_tab, ui::kTabs[i].tab);
    }
}

TEST_F(TabBar, ServicesTabLoadsOnlyAnEmptyList) {
    struct Case {
        bool have_list;
        bool loads;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        // A list with one service against an empty list: only the empty one starts a load, seen as
        // services_loading and a pending services_rx.
        app.services = c.have_list ? std::vector<ServiceInfo>{ServiceInfo{.name = "x"}} : std::vector<ServiceInfo>{};
        app.services_loading = false;
        // Loading state is cleared each round so the second case starts like the first.
        app.services_rx.reset();
        click(tab_centre(2));
        EXPECT_EQ(app.settings.active_tab, Tab::Services);
        EXPECT_EQ(app.services_loading, c.loads);
        EXPECT_EQ(app.services_rx.has_value(), c.loads);
    }
}

TEST_F(TabBar, WrapsOntoASecondLineWhenNarrow) {
    // A 300-point display is too narrow for all tabs on one line.
    ImGui::GetIO().DisplaySize = ImVec2(300, 400);
    float last_y = 0;
    imgui.frame([&] {
        ui::tab_bar(app);
        last_y = ImGui::GetItemRectMin().y;
    });
    imgui.frame([&] {
        ui::tab_bar(app);
        last_y = ImGui::GetItemRectMin().y;
    });
    // The last tab's top sits below the first line, which would start at the window padding.
    EXPECT_GT(last_y, ImGui::GetStyle().WindowPadding.y + 1);
}

}  // namespace
