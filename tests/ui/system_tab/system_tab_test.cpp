// The system information view: the texts it builds from the records, and headless frames
// that draw it and click its one button.
#include "ui/system_tab/system_tab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "ui/widgets/headless_imgui.h"
#include "ui/widgets/paint.h"

using monitor::HardwareInfo;
using sys_backend::DiskBus;
using sys_backend::DiskStat;
using sys_backend::NpuInfo;
using sys_backend::NpuStatus;
using sys_backend::PerfMetrics;
using sys_backend::UserSessionRow;
using sys_backend::VolumeRow;

namespace {

using test_ui::HeadlessImGui;

// 2^30 bytes, so the sizes below print as whole GB figures with two decimals, such as "32.00 GB".
constexpr std::uint64_t kGiB = 1073741824;

HardwareInfo sample_hardware() {
    HardwareInfo hw;
    hw.host_name = "DESKTOP-01";
    hw.os_version = "Windows 11 Pro 23H2";
    hw.arch = "x86_64";
    hw.cpu_brand = "Acme Core X9";
    hw.physical_cores = 8;
    hw.logical_cores = 16;
    hw.total_mem_bytes = 32 * kGiB;
    hw.gpu_name = "Acme Graphics";
    hw.gpu_vram_bytes = 8 * kGiB;
    return hw;
}

TEST(SystemTabText, HardwareRows) {
    HardwareInfo hw = sample_hardware();
    auto rows = ui::hardware_rows(hw);
    const std::pair<const char*, const char*> expected[] = {
        {"ホスト名 / OS", "DESKTOP-01 — Windows 11 Pro 23H2 (x86_64)"},
        {"プロセッサ (CPU)", "Acme Core X9 (8 物理 / 16 論理コア)"},
        {"実装 RAM", "32.00 GB"},
        {"グラフィックス (GPU)", "Acme Graphics (VRAM 8.00 GB)"},
    };
    // The loop runs over the rows that hardware_rows returns and compares each one with the table
    // at the same index.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].label, expected[i].first);
        EXPECT_EQ(rows[i].value, expected[i].second);
    }
    // With zero VRAM the "(VRAM …)" suffix is dropped, leaving the name alone.
    hw.gpu_vram_bytes = 0;  // no dedicated memory: the name alone
    EXPECT_EQ(ui::hardware_rows(hw)[3].value, "Acme Graphics");
}

TEST(SystemTabText, NpuStatus) {
    EXPECT_EQ(ui::npu_status_text(NpuStatus{}), "未搭載 (搭載機のみでパフォーマンス監視を有効化)");
    // The NPU's third field (4) does not appear in the text; only the name and the vendor do.
    EXPECT_EQ(ui::npu_status_text(NpuStatus{NpuInfo{"Acme NPU", "Acme", 4}}), "✅ 検出済み: Acme NPU (Acme)");
}

TEST(SystemTabText, DiskTotalsAndRows) {
    PerfMetrics m;
    m.disk_read_bps = 1536;
    m.disk_write_bps = 3 * 1048576;
    m.disk_active_pct = 12.34f;
    // 1536 B/s is 1536/1024 = 1.5 and prints with one decimal as KB/s. 3×1048576 prints with two
    // decimals as MB/s. 12.34 rounds to one decimal.
    EXPECT_EQ(ui::disk_totals_text(m), "読取 1.5 KB/s  |  書込 3.00 MB/s  |  アクティブ 12.3%");

    struct Case {
        DiskBus bus;
        float active;
        const char* badge;
        float fraction;
        const char* bar;
    };
    const Case cases[] = {
        {DiskBus::Internal, 50.0f, "[内蔵]", 0.5f, "アクティブ 50.0%"},
        {DiskBus::External, 150.0f, "[外部]", 1.0f, "アクティブ 150.0%"},
        {DiskBus::Internal, -5.0f, "[内蔵]", 0.0f, "アクティブ -5.0%"},
        {DiskBus::External, std::numeric_limits<float>::quiet_NaN(), "[外部]", 0.0f, "アクティブ NaN%"},
    };
    // The bar fraction is clamped to 0–1, and NaN becomes 0, while the bar text keeps the raw
    // value, such as 150.0% or NaN%. The rates stay in bytes at 1023 and switch to KB at 2048,
    // giving 2.0.
    for (const Case& c : cases) {
        const ui::DiskRowTexts t = ui::disk_row_texts(DiskStat{"0", "Disk 0", c.bus, 1023, 2048, c.active});
        EXPECT_EQ(t.badge, c.badge);
        EXPECT_EQ(t.rates, "R 1023 B/s / W 2.0 KB/s");
        EXPECT_FLOAT_EQ(t.fraction, c.fraction) << c.bar;
        EXPECT_EQ(t.bar_text, c.bar);
    }
    const ui::ThemePalette p = ui::theme_palette(3);
    EXPECT_EQ(ui::disk_badge_colour(DiskBus::External, p), p.p25);
    EXPECT_EQ(ui::disk_badge_colour(DiskBus::Internal, p), p.p7);
}

TEST(SystemTabText, VolumeUsage) {
    struct Case {
        std::uint64_t total;
        std::uint64_t available;
        std::uint64_t used;
        float fraction;
        const char* bar;
        const char* free;
    };
    const Case cases[] = {
        {100 * kGiB, 25 * kGiB, 75 * kGiB, 0.75f, "75.0% 使用 (75.00 GB / 100.00 GB)", "空き: 25.00 GB"},
        {1024, 2048, 0, 0.0f, "0.0% 使用 (0 B / 1.0 KB)", "空き: 2.0 KB"},  // more free than total
        {0, 0, 0, 0.0f, "0.0% 使用 (0 B / 0 B)", "空き: 0 B"},
    };
    // used = total − available, floored at 0 when more is free than the total. The fraction is 0
    // when the total is 0. For example, 100 GiB with 25 free gives 75 used and 0.75.
    for (const Case& c : cases) {
        const ui::VolumeUsage u = ui::volume_usage(VolumeRow{"C:\\", "", "NTFS", c.total, c.available, false});
        EXPECT_EQ(u.used, c.used);
        EXPECT_FLOAT_EQ(u.fraction, c.fraction);
        EXPECT_EQ(u.label, "C:\\ [NTFS]");
        EXPECT_EQ(u.bar_text, c.bar);
        EXPECT_EQ(u.free_text, c.free);
    }
}

TEST(SystemTabText, CellTextIsCentredOrStartsAtTheLeftWhenTooWide) {
    struct Case {
        float text_w, text_h, x, y;
    };
    const Case cases[] = {
        {70, 14, 50, 3},
        {170, 20, 0, 0},
        {400, 14, 0, 3},
        {std::numeric_limits<float>::quiet_NaN(), 14, 0, 3},
    };
    // In a 170×20 cell, a 70×14 text sits at x = (170−70)/2 = 50 and y = (20−14)/2 = 3. Text
    // exactly 170 wide, wider than the cell, or of NaN width starts at x 0.
    for (const Case& c : cases) {
        const ui::CellOffset at = ui::cell_text_offset(170, 20, c.text_w, c.text_h);
        EXPECT_FLOAT_EQ(at.x, c.x) << c.text_w;
        EXPECT_FLOAT_EQ(at.y, c.y) << c.text_w;
    }
}

// ---- Drawn frames ----

struct Bounds {
    // The bounds start inverted, so empty() stays true until at least one vertex widens them.
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    bool empty() const { return x0 > x1; }
    ImVec2 centre() const { return ImVec2((x0 + x1) / 2, (y0 + y1) / 2); }
};

// The vertices of one colour in every list of the last frame (the view draws into a child
// window, which has a list of its own); `shapes` keeps only those drawn without a glyph.
std::vector<ImDrawVert> drawn(ImU32 colour, bool shapes) {
    std::vector<ImDrawVert> out;
    const ImDrawData* data = ImGui::GetDrawData();
    // With no draw data from a frame, the loop is skipped and the result is empty.
    for (int i = 0; data != nullptr && i < data->CmdListsCount; ++i) {
        const auto part = shapes ? test_ui::shape_vertices_of(*data->CmdLists[i], colour)
                                 : test_ui::vertices_of(*data->CmdLists[i], colour);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

Bounds bounds_of(const std::vector<ImDrawVert>& vertices) {
    Bounds b;
    for (const ImDrawVert& v : vertices) {
        b.x0 = std::min(b.x0, v.pos.x);
        b.y0 = std::min(b.y0, v.pos.y);
        b.x1 = std::max(b.x1, v.pos.x);
        b.y1 = std::max(b.y1, v.pos.y);
    }
    return b;
}

class SystemTabView : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessImGui::exact_geometry();
        // The button colour is set to a value nothing else uses, so the button's fill can be found
        // among the drawn vertices by that colour alone.
        ImGui::GetStyle().Colors[ImGuiCol_Button] = ImVec4(0.1f, 0.2f, 0.3f, 1.0f);
    }

    // Each call runs one headless frame and returns the action the view gave in that frame, or
    // none.
    ui::UiAction draw() {
        ui::UiAction action;
        imgui.frame([&] { action = ui::draw_system_tab(hardware, metrics, sessions, volumes, palette, fonts, false); });
        return action;
    }

    HeadlessImGui imgui;
    ui::FontSet fonts;
    ui::ThemePalette palette = ui::theme_palette(0);  // square corners: one quad per box fill
    HardwareInfo hardware = sample_hardware();
    PerfMetrics metrics;
    std::vector<UserSessionRow> sessions{{"taro", "1", "Active", "console"}};
    std::vector<VolumeRow> volumes{{"C:\\", "", "NTFS", 100 * kGiB, 40 * kGiB, false}};
};

TEST_F(SystemTabView, RescanButtonYieldsRescanNpuOnlyWhenClicked) {
    EXPECT_TRUE(draw().is_none());
    EXPECT_TRUE(draw().is_none());
    // The button is found in the draw data of the second idle frame, and both idle frames must
    // give no action.
    const Bounds button = bounds_of(drawn(ImGui::GetColorU32(ImGuiCol_Button), true));
    ASSERT_FALSE(button.empty());

    std::vector<ui::UiAction> actions;
    imgui.click(button.centre(), [&] {
        ui::UiAction a = draw();
        if (!a.is_none()) actions.push_back(a);
    });
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0], ui::UiAction{ui::UiActionTag::RescanNpu});

    // A click 300 pixels to the right of the button, at the same height, must give no action.
    imgui.click(ImVec2(button.x1 + 300, button.centre().y), [&] { EXPECT_TRUE(draw().is_none()); });
}

TEST_F(SystemTabView, FourBoxesOneBelowTheOtherSixApart) {
    volumes.clear();  // an empty section keeps its box with the title alone
    draw();
    draw();
    // Four boxes of one quad each make 16 vertices. The map is keyed by each box's top edge, so
    // the boxes come out sorted from top to bottom before the gaps are measured.
    const std::vector<ImDrawVert> fills = drawn(ui::to_u32(palette.p1), true);
    ASSERT_EQ(fills.size(), 16u);
    std::map<float, float> top_to_bottom;  // each box's fill is one quad
    for (std::size_t i = 0; i < fills.size(); i += 4) {
        const Bounds b = bounds_of({fills.begin() + static_cast<long>(i), fills.begin() + static_cast<long>(i + 4)});
        top_to_bottom[b.y0] = b.y1;
    }
    ASSERT_EQ(top_to_bottom.size(), 4u);
    float previous_bottom = NAN;
    for (const auto& [top, bottom] : top_to_bottom) {
        if (!std::isnan(previous_bottom)) {
            EXPECT_FLOAT_EQ(top - previous_bottom, 6);
        }
        previous_bottom = bottom;
    }
}

TEST_F(SystemTabView, NpuStateAndBadgeColours) {
    palette = ui::theme_palette(3);  // p24, p25 and p7 all differ from the other text colours
    sessions.clear();                // the session state would be p24 as well
    const ImU32 p24 = ui::to_u32(palette.p24);
    const ImU32 p25 = ui::to_u32(palette.p25);

    // With no NPU, the note is drawn in secondary text, so p24 does not appear anywhere.
    draw();
    EXPECT_TRUE(drawn(p24, false).empty());  // not detected: the note is secondary text

    hardware.npu = NpuStatus{NpuInfo{"Acme NPU", "Acme", std::nullopt}};
    draw();
    EXPECT_FALSE(drawn(p24, false).empty());

    // An internal disk alone draws no p25, since its badge uses p7.
    metrics.disk_drives = {DiskStat{"0", "Disk 0", DiskBus::Internal, 0, 0, 10}};
    draw();
    EXPECT_TRUE(drawn(p25, false).empty());

    metrics.disk_drives.push_back(DiskStat{"1", "USB Stick", DiskBus::External, 0, 0, 10});
    draw();
    const Bounds badge = bounds_of(drawn(p25, false));
    ASSERT_FALSE(badge.empty());
    // Only the external disk's badge is drawn in p25, so the p25 vertices must span no more than
    // the badge cell.
    EXPECT_LE(badge.x1 - badge.x0, 46);  // the badge cell only; name and rates keep the default colour
}

TEST_F(SystemTabView, OddInputDrawsWithoutHarm) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Invalid UTF-8, an embedded NUL, a 5000-character NPU name, NaN and infinite percentages, and
    // UINT64_MAX sizes must all draw for two frames without giving an action.
    hardware.host_name = "\xff\xfe bad \xc3";
    hardware.cpu_brand.assign("nul\0inside", 10);
    hardware.npu = NpuStatus{NpuInfo{std::string(5000, 'N'), "", std::nullopt}};
    metrics.disk_active_pct = nan;
    metrics.disk_drives = {DiskStat{"", "\xe3\x81", DiskBus::External, UINT64_MAX, 0, -INFINITY},
                           DiskStat{"", "", DiskBus::Internal, 0, UINT64_MAX, nan}};
    volumes = {VolumeRow{"", "", "", UINT64_MAX, 0, true}, VolumeRow{"\xc0", "", "\x80", 0, UINT64_MAX, false}};
    sessions = {UserSessionRow{}, UserSessionRow{std::string(300, 'u'), "\xf0\x9f", "", ""}};
    EXPECT_TRUE(draw().is_none());
    EXPECT_TRUE(draw().is_none());
}

}  // namespace
