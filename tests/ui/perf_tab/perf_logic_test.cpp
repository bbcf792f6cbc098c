// The Performance view's decisions without drawing: sizes, the chosen disk, texts and which
// graphs are shown.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/perf_tab/graph_specs.h"
#include "ui/perf_tab/perf_layout.h"
#include "ui/perf_tab/perf_texts.h"
#include "ui/perf_tab/selected_disk.h"

using config::KernelOverlay;
using monitor::HardwareInfo;
using monitor::HistoryRing;
using monitor::MonitorHistory;
using sys_backend::DiskBus;
using sys_backend::DiskStat;
using sys_backend::NpuInfo;
using sys_backend::PerfMetrics;

namespace {

// Passed where a width or height is expected, to check that sizes fall back to their minima and
// captions still format.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The arguments follow the field order used by the tests: id, name, bus, read B/s, write B/s,
// active percent.
DiskStat drive(const char* id, const char* name, DiskBus bus, std::uint64_t r, std::uint64_t w, float active) {
    return DiskStat{id, name, bus, r, w, active};
}

// Setting the NPU info is the condition the graph specs check before adding the NPU card and
// compact graph.
HardwareInfo with_npu(const char* name) {
    HardwareInfo hw;
    hw.npu.info = NpuInfo{name, "vendor", std::nullopt};
    return hw;
}

TEST(PerfLayout, CoreGridByCoreCount) {
    struct Case {
        std::size_t cores;
        std::size_t columns, rows;
        float cell_height;
    };
    // In these cases 1 and 4 cores take 2 columns, 8 to 16 take 4, and 17 or 20 take 6. Rows are
    // cores divided by columns, rounded up (17 / 6 → 3, 20 / 6 → 4). Cells are 70 px high up to 8
    // cores and 54 from 12 on.
    const Case cases[] = {{1, 2, 1, 70},  {4, 2, 2, 70},  {8, 4, 2, 70}, {12, 4, 3, 54},
                          {16, 4, 4, 54}, {17, 6, 3, 54}, {20, 6, 4, 54}};
    for (const Case& c : cases) {
        const ui::CoreGrid g = ui::core_grid(c.cores, 600);
        EXPECT_EQ(g.columns, c.columns) << c.cores;
        EXPECT_EQ(g.rows, c.rows) << c.cores;
        EXPECT_EQ(g.cell_height, c.cell_height) << c.cores;
    }
    // Zero cores give zero columns rather than a division by zero.
    EXPECT_EQ(ui::core_grid(0, 600).columns, 0u);
}

TEST(PerfLayout, CpuHistoryWidthAndCellWidths) {
    // A width below the floor, or NaN, gives 260; wider widths pass through unchanged.
    EXPECT_EQ(ui::cpu_history_width(200), 260);
    EXPECT_EQ(ui::cpu_history_width(kNaN), 260);
    EXPECT_EQ(ui::cpu_history_width(700), 700);
    EXPECT_EQ(ui::core_grid(20, ui::cpu_history_width(200)).cell_width, 90);  // (260 - 30) / 6 < 90
    // With 8 cores in 4 columns, 18 px of the 700 go to spacing and the rest is split evenly.
    EXPECT_FLOAT_EQ(ui::core_grid(8, 700).cell_width, (700 - 18) / 4.0f);
    EXPECT_FLOAT_EQ(ui::core_grid(4, 700, 2).cell_width, (700 - 12) / 2.0f);
    EXPECT_FLOAT_EQ(ui::core_grid(4, 100, 2).cell_height, 140);
}

TEST(PerfLayout, CompactGraphsShareTheHeight) {
    // In the cases below, 40 px is taken off the height before it is shared: 1000 gives 960 / 4 =
    // 240 with the flag off, and 960 / 5 = 192 with it on. Results below 48 are raised to 48,
    // which NaN also yields. Widths below 180 are raised to 180.
    EXPECT_EQ(ui::compact_graph_size(100, 200, false).height, 48);  // (200 - 40) / 4 = 40
    EXPECT_EQ(ui::compact_graph_size(100, 1000, true).height, 192);
    EXPECT_EQ(ui::compact_graph_size(100, 1000, false).height, 240);
    EXPECT_EQ(ui::compact_graph_size(100, 1000, false).width, 180);
    EXPECT_EQ(ui::compact_graph_size(900, 1000, false).width, 900);
    EXPECT_EQ(ui::compact_graph_size(kNaN, kNaN, true).height, 48);
}

TEST(PerfLayout, RowWidths) {
    // Two graphs share the row less 44 px of spacing and three graphs less 88 px. Widths below 160
    // are raised to 160.
    EXPECT_FLOAT_EQ(ui::memory_row_graph_width(800, false), (800 - 44) / 2.0f);
    EXPECT_FLOAT_EQ(ui::memory_row_graph_width(800, true), (800 - 88) / 3.0f);
    EXPECT_FLOAT_EQ(ui::memory_row_graph_width(100, false), 160);  // over 320: 138
    EXPECT_FLOAT_EQ(ui::memory_row_graph_width(100, true), 160);

    // The graph and drive widths add up to 960 of the 1000. When the width is too small, each side
    // keeps its own minimum (180 and 160), even though their sum then exceeds the 300 available.
    const ui::DiskRowWidths wide = ui::disk_row_widths(1000, 8);
    EXPECT_NEAR(wide.graph, 520.56f, 1e-3);
    EXPECT_NEAR(wide.drives, 439.44f, 1e-3);  // the spacing between the cards is left out
    const ui::DiskRowWidths narrow = ui::disk_row_widths(300, 8);
    EXPECT_FLOAT_EQ(narrow.graph, 180);
    EXPECT_FLOAT_EQ(narrow.drives, 160);

    // Half-width columns have a floor of 200, which a 300 px width already reaches.
    EXPECT_FLOAT_EQ(ui::summary_column_width(1000), 482);
    EXPECT_FLOAT_EQ(ui::summary_column_width(300), 200);
}

class SelectedDiskTest : public ::testing::Test {
protected:
    // The totals (111, 222, 33) differ from each drive's figures, so every case shows which source
    // was chosen. Only drive "0" has its own history ring.
    void SetUp() override {
        metrics.disk_read_bps = 111;
        metrics.disk_write_bps = 222;
        metrics.disk_active_pct = 33;
        metrics.disk_drives = {drive("0", "Disk 0 (C:)", DiskBus::Internal, 10, 20, 5),
                               drive("1", "USB (E:)", DiskBus::External, 30, 40, 7)};
        history.disk_read_hist.push(1);
        history.disk_hists["0"].read_hist.push(2);
    }
    PerfMetrics metrics;
    MonitorHistory history;
};

TEST_F(SelectedDiskTest, ChoiceByIdWithItsOwnOrTheTotalRings) {
    struct Case {
        std::optional<std::string> selected;
        std::string name;
        std::uint64_t read_bps;
        const HistoryRing* read_hist;
    };
    // No selection or an unknown id falls back to the totals' name, rates and rings. A known id
    // always supplies its own rates, but uses its own ring only when the history has one for that
    // id.
    const Case cases[] = {
        {std::nullopt, "すべて (_Total)", 111, &history.disk_read_hist},
        {"0", "Disk 0 (C:)", 10, &history.disk_hists["0"].read_hist},
        {"1", "USB (E:)", 30, &history.disk_read_hist},  // no history of its own yet
        {"gone", "すべて (_Total)", 111, &history.disk_read_hist},
    };
    for (const Case& c : cases) {
        const ui::SelectedDisk d = ui::find_selected_disk(metrics, history, c.selected);
        EXPECT_EQ(d.name, c.name) << c.name;
        EXPECT_EQ(d.read_bps, c.read_bps) << c.name;
        EXPECT_EQ(d.read_hist, c.read_hist) << c.name;
        // Every case, including the fallback ones, gets a write ring.
        ASSERT_NE(d.write_hist, nullptr);
    }
    const ui::SelectedDisk usb = ui::find_selected_disk(metrics, history, std::string("1"));
    EXPECT_EQ(usb.write_bps, 40u);
    EXPECT_EQ(usb.active_pct, 7);
    // Only the drive on the External bus is counted.
    EXPECT_EQ(ui::ext_drive_count(metrics), 1u);
}

TEST(SelectedDisk, PeakHasAFloorOf256) {
    MonitorHistory history;
    const PerfMetrics metrics;
    ui::SelectedDisk d = ui::find_selected_disk(metrics, history, std::nullopt);
    // The selected disk points into the history, so samples pushed afterwards are seen. An empty
    // history gives the floor of 256, and 256 × 1.2 = 307.2. A write sample of 1000 raises the
    // peak to 1000 and the scale to 1200.
    EXPECT_EQ(ui::disk_peak(d), 256);
    EXPECT_FLOAT_EQ(ui::disk_scale_max(ui::disk_peak(d)), 307.2f);
    history.disk_write_hist.push(1000);
    history.disk_read_hist.push(kNaN);  // stored as 0
    EXPECT_EQ(ui::disk_peak(d), 1000);
    EXPECT_FLOAT_EQ(ui::disk_scale_max(ui::disk_peak(d)), 1200);
}

TEST(PerfTexts, Captions) {
    PerfMetrics m;
    m.cpu_total_pct = 12.34f;
    m.cpu_kernel_pct = 4.56f;
    m.cpu_per_core_pct = {49.6f};
    m.mem_used_bytes = 3ull * 1048576;
    m.mem_total_bytes = 0;
    m.gpu_pct = 7.25f;
    // Percentages use one decimal, and the kernel share is added only when the overlay is shown.
    // Core captions round to whole percent (49.6 → 50), and an index past the per-core list reads
    // 0%.
    EXPECT_EQ(ui::combined_cpu_caption(m, KernelOverlay::Shown), "12.3% (Kernel 4.6%)");
    EXPECT_EQ(ui::combined_cpu_caption(m, KernelOverlay::Hidden), "12.3%");
    EXPECT_EQ(ui::core_caption(m, 0), "50%");
    EXPECT_EQ(ui::core_caption(m, 1), "0%");  // the per-core list is shorter than the rings
    EXPECT_EQ(ui::memory_caption(m), "3.0 MB / 0.0 MB");
    EXPECT_EQ(ui::gpu_caption(m), "7.2%");
    m.gpu_vram_used_bytes = 512ull * 1048576;
    // The VRAM amount is appended only once VRAM use is nonzero, in MB with one decimal.
    EXPECT_EQ(ui::gpu_caption(m), "7.2% (512.0 MB)");

    ui::SelectedDisk d;
    d.read_bps = 1536;
    d.write_bps = 1048576;
    d.active_pct = 12.5f;
    // 1536 B/s is shown as 1.5 KB/s and 1048576 as 1.00 MB/s. The active percentage is rounded to
    // a whole number, and NaN is printed as is.
    EXPECT_EQ(ui::disk_caption(d), "R 1.5 KB/s / W 1.00 MB/s (12%)");
    d.active_pct = kNaN;
    EXPECT_EQ(ui::disk_caption(d), "R 1.5 KB/s / W 1.00 MB/s (NaN%)");

    EXPECT_EQ(ui::disk_card_title(ui::kAllDisksName), "ディスク 読み書き履歴 — すべて (_Total)");
    EXPECT_EQ(ui::ext_drive_label(2), "🔌 外部ドライブ 2 台検出中");
    EXPECT_EQ(ui::drive_badge(DiskBus::External), "[外部]");
    EXPECT_EQ(ui::drive_badge(DiskBus::Internal), "[内蔵]");
    // 99.5 rounds up to 100.
    EXPECT_EQ(ui::drive_activity_text(99.5f), "アクティブ 100%");
}

TEST(PerfTexts, ActivityFraction) {
    // The percentage is divided by 100 and held within 0 to 1; NaN gives 0.
    EXPECT_EQ(ui::drive_activity_fraction(50), 0.5f);
    EXPECT_EQ(ui::drive_activity_fraction(150), 1.0f);
    EXPECT_EQ(ui::drive_activity_fraction(-5), 0.0f);
    EXPECT_EQ(ui::drive_activity_fraction(kNaN), 0.0f);
}

TEST(PerfTexts, Uptime) {
    // 93784 s = 1 day (86400) + 2 h (7200) + 3 min (180) + 4 s, shown as days:hh:mm:ss. Days do
    // not wrap, so 400 days stay 400.
    EXPECT_EQ(ui::uptime_text(93784), "1:02:03:04");
    EXPECT_EQ(ui::uptime_text(0), "0:00:00:00");
    EXPECT_EQ(ui::uptime_text(400 * 86400ull + 59), "400:00:00:59");
}

TEST(PerfTexts, SummaryCards) {
    PerfMetrics m;
    m.handle_count = 4096;
    m.uptime_secs = 93784;
    m.mem_total_bytes = 1048576;
    m.mem_used_bytes = 2 * 1048576;  // above the total
    m.commit_limit_bytes = 3 * 1048576;
    m.disk_read_bps = 1023;
    m.disk_write_bps = 2048;
    m.net_rx_bps = 1048576;
    const std::array<ui::SummaryCard, 4> cards = ui::summary_cards(m);
    EXPECT_EQ(cards[0].title, "合計");
    EXPECT_EQ(cards[1].title, "コミット チャージ / 仮想メモリ (MB)");
    EXPECT_EQ(cards[2].title, "物理メモリ (MB)");
    EXPECT_EQ(cards[3].title, "カーネル メモリ & I/O サマリー");
    EXPECT_EQ(cards[0].rows[0], (ui::InfoRow{"ハンドル", "4096"}));
    EXPECT_EQ(cards[0].rows[3], (ui::InfoRow{"稼働時間", "1:02:03:04"}));
    EXPECT_EQ(cards[1].rows[1], (ui::InfoRow{"制限値", "3.0 MB"}));
    // With 2 MB used of 1 MB total, "available" stops at 0.0 MB instead of going negative, while
    // the usage percentage reads 200%.
    EXPECT_EQ(cards[2].rows[1], (ui::InfoRow{"利用可能", "0.0 MB"}));
    EXPECT_EQ(cards[2].rows[3], (ui::InfoRow{"使用率", "200.0%"}));  // not capped
    EXPECT_EQ(cards[3].rows[2], (ui::InfoRow{"ディスク R / W", "1023 B/s / 2.0 KB/s"}));
    // A zero rate is printed in whole bytes, "0 B/s", without a decimal.
    EXPECT_EQ(cards[3].rows[4], (ui::InfoRow{"ネット Rx / Tx", "1.00 MB/s / 0 B/s"}));
    EXPECT_EQ(cards[0].rows.size() + cards[1].rows.size() + cards[2].rows.size() + cards[3].rows.size(), 16u);

    const std::vector<ui::InfoRow> totals = ui::disk_total_rows(m);
    ASSERT_EQ(totals.size(), 3u);
    // The disk totals give three rows, starting with the active percentage, which is 0.0% here
    // because it was never set.
    EXPECT_EQ(totals[0], (ui::InfoRow{"合計ディスク (_Total)", "0.0%"}));
    EXPECT_EQ(totals[2], (ui::InfoRow{"書込速度 (Write)", "2.0 KB/s"}));
}

TEST(GraphSpecs, MemoryRowAndCompactGraphsFollowTheNpu) {
    const ui::ThemePalette p = ui::theme_palette(3);
    PerfMetrics m;
    m.cpu_total_pct = 50;
    m.cpu_kernel_pct = 10;
    m.npu_pct = 1.25f;
    const MonitorHistory h;
    const ui::SelectedDisk disk = ui::find_selected_disk(m, h, std::nullopt);
    // Both NPU states are checked: the memory row grows from 2 to 3 cards and the compact list
    // from 4 to 5 graphs. The NPU graph comes last and takes its title from the NPU's name and its
    // colour from p20.
    for (const bool npu : {false, true}) {
        const HardwareInfo hw = npu ? with_npu("AI Boost") : HardwareInfo{};
        const std::vector<ui::CardGraph> row = ui::memory_row_graphs(m, h, hw, p);
        ASSERT_EQ(row.size(), npu ? 3u : 2u);
        EXPECT_EQ(row[0].card_title, "物理メモリ使用量の履歴");
        EXPECT_EQ(row[0].graph.title, "RAM");
        EXPECT_EQ(row[1].card_title, "GPU 使用率");
        // The 256 passed here is the disk peak, which the test's empty history leaves at its
        // floor.
        const std::vector<ui::GraphSpec> compact = ui::compact_graphs(m, h, hw, KernelOverlay::Shown, disk, 256, p);
        ASSERT_EQ(compact.size(), npu ? 5u : 4u);
        EXPECT_EQ(compact[2].title, "ディスク: すべて (_Total)");
        if (npu) {
            EXPECT_EQ(row[2].card_title, "NPU 使用率 (AI アクセラレータ)");
            EXPECT_EQ(row[2].graph.title, "AI Boost");
            EXPECT_EQ(row[2].graph.primary, &h.npu_hist);
            // 1.25 is shown with one decimal as "1.2%".
            EXPECT_EQ(row[2].graph.caption, "1.2%");
            EXPECT_EQ(compact[4].title, "NPU");
            EXPECT_EQ(compact[4].primary_colour, p.p20);
        }
    }
}

TEST(GraphSpecs, KernelOverlayAndDiskScale) {
    const ui::ThemePalette p = ui::theme_palette(0);
    PerfMetrics m;
    m.cpu_total_pct = 50;
    m.cpu_kernel_pct = 10;
    MonitorHistory h;
    HardwareInfo hw;
    hw.cpu_brand = "Test CPU";
    const ui::SelectedDisk disk = ui::find_selected_disk(m, h, std::nullopt);
    // The overlay setting turns on the secondary series in both the full and the compact CPU
    // graph. Only the full graph's caption adds the kernel share, and the compact graph's
    // secondary series points at the kernel ring in both cases.
    for (const KernelOverlay overlay : {KernelOverlay::Hidden, KernelOverlay::Shown}) {
        const bool shown = overlay == KernelOverlay::Shown;
        const ui::GraphSpec full = ui::combined_cpu_graph(m, h, hw, overlay, p);
        EXPECT_EQ(full.title, "Test CPU");
        EXPECT_EQ(full.show_secondary, shown);
        EXPECT_EQ(full.caption, shown ? "50.0% (Kernel 10.0%)" : "50.0%");
        const ui::GraphSpec compact = ui::compact_graphs(m, h, hw, overlay, disk, 256, p)[0];
        EXPECT_EQ(compact.show_secondary, shown);
        EXPECT_EQ(compact.caption, "50.0%");  // never the kernel share
        EXPECT_EQ(compact.secondary, &h.kernel_hist);
    }
    // A peak of 1000 gives a scale of 1000 × 1.2 = 1200. Reads use p21 and writes use p22.
    const ui::GraphSpec d = ui::disk_history_graph(disk, 1000, p);
    EXPECT_EQ(d.title, "緑: 読取 (Read)   黄/橙: 書込 (Write)");
    EXPECT_FLOAT_EQ(d.scale_max, 1200);
    EXPECT_TRUE(d.show_secondary);
    EXPECT_EQ(d.primary_colour, p.p21);
    EXPECT_EQ(d.secondary_colour, p.p22);

    // There are three rings but only one per-core value, so core 2 still graphs its own ring while
    // its caption reads 0%.
    h.core_hists.resize(3);
    m.cpu_per_core_pct = {12.4f};
    const ui::GraphSpec cell = ui::core_graph(m, h, 2, p);
    EXPECT_EQ(cell.title, "CPU 2");
    EXPECT_EQ(cell.primary, &h.core_hists[2]);
    EXPECT_EQ(cell.caption, "0%");
    EXPECT_FALSE(cell.show_secondary);
}

}  // namespace
