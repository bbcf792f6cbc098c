/*
 * Tests the Performance Monitor tab. Pure helpers pick which counters are enabled, word the log
 * status, format each counter's current, minimum, average and maximum, clamp a typed scale, and
 * size the graph. Fixtures then draw the whole view or a single counter row in headless frames,
 * click or drag at positions computed from the same style metrics, and read back the returned
 * action or the changed counter fields. Preset buttons act on the counters directly, while
 * recording, export and reset only hand back an action for the caller.
 */
#include "ui/perfmon_tab/perfmon_tab.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ui/widgets/headless_imgui.h"

using monitor::MonitorHistory;
using monitor::PerfCounter;
using monitor::Rgba8;
using monitor::enabled_counter_ids;
using monitor::monitor_history_new;
using monitor::perf_counter_new;
using monitor::reset_counter_stats;
using sys_backend::NpuInfo;
using sys_backend::NpuStatus;

namespace {

using test_ui::HeadlessImGui;

// This is the stored minimum of a counter that has no samples yet.
constexpr float kFloatMax = std::numeric_limits<float>::max();

NpuStatus npu_present() {
    NpuStatus s;
    s.info = NpuInfo{"Test NPU", "Vendor", std::nullopt};
    return s;
}

// Every kind of counter: the machine ones with the NPU, the watch pair and an external disk.
MonitorHistory full_history() {
    // The appended external-disk counter starts disabled, since its last argument is false, while
    // the test of the check box shows that true creates an enabled counter.
    MonitorHistory h = monitor_history_new(npu_present(), {}, 42u);
    h.counters.push_back(perf_counter_new("disk_ext_E", "% Ext Disk (USB)", "%", Rgba8{255, 190, 92, 255}, 100, false));
    return h;
}

std::vector<std::string> enabled_ids(const std::vector<PerfCounter>& counters) { return enabled_counter_ids(counters); }

TEST(PerfmonPresets, MainOnlyKeepsTheSixMainCountersAndAllOnShowsEverything) {
    MonitorHistory h = full_history();
    // Everything is enabled first, so the main-only preset has to turn counters off as well as
    // keep the six on.
    ui::enable_all_counters(h.counters);
    ui::enable_main_counters_only(h.counters);
    EXPECT_EQ(enabled_ids(h.counters),
              (std::vector<std::string>{"cpu_total", "cpu_kernel", "mem_pct", "disk_active", "gpu_pct", "npu_pct"}));

    ui::enable_all_counters(h.counters);
    EXPECT_EQ(enabled_ids(h.counters).size(), h.counters.size());

    // Without an NPU the preset simply has one counter fewer.
    MonitorHistory no_npu = monitor_history_new(NpuStatus{}, {"disk_read", "proc_count"}, std::nullopt);
    // Without an NPU, the same preset leaves five counters on.
    ui::enable_main_counters_only(no_npu.counters);
    EXPECT_EQ(enabled_ids(no_npu.counters).size(), 5u);
}

TEST(PerfmonToolbar, LogStatusCountsRecordedLinesWithoutTheHeader) {
    struct Case {
        bool logging;
        std::size_t lines;  // header included
        const char* text;
    };
    // The first line is the header and is not counted, so 25 lines report 24. Both an empty log
    // and a header-only log report 0.
    const Case cases[] = {
        {true, 25, "● 記録中 (24 行)"},
        {false, 25, "保持ログ: 24 行"},
        {false, 0, "保持ログ: 0 行"},
        {true, 1, "● 記録中 (0 行)"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines(c.lines, "x");
        EXPECT_EQ(ui::log_status_text(c.logging, ui::kept_log_line_count(lines)), c.text);
    }
}

TEST(PerfmonRow, StatisticsTexts) {
    PerfCounter never = perf_counter_new("cpu_total", "CPU", "%", {}, 100, true);
    // Before any sample, all four texts read 0.0 with the unit; the float maximum held as the
    // minimum is not shown.
    EXPECT_EQ(ui::counter_stat_texts(never), (ui::CounterStatTexts{"0.0 %", "0.0 %", "0.0 %", "0.0 %"}));
    ASSERT_EQ(never.min, kFloatMax);  // the stored minimum is never shown before a value

    MonitorHistory h = monitor_history_new(NpuStatus{}, {}, std::nullopt);
    PerfCounter& c = h.counters.front();
    c.unit = "KB/s";
    for (const float v : {10.0f, 30.25f, 20.0f}) {
        c.current = v;
        c.min = std::min(c.min, v);
        c.max = std::max(c.max, v);
        c.sum += v;
        ++c.count;
    }
    // The average is (10 + 30.25 + 20) / 3 ≈ 20.08, shown as 20.1. The current value is the last
    // sample, 20.
    EXPECT_EQ(ui::counter_stat_texts(c), (ui::CounterStatTexts{"20.0 KB/s", "10.0 KB/s", "20.1 KB/s", "30.2 KB/s"}));

    // After a reset minimum and average read 0 and the maximum the last value, until the next sample.
    reset_counter_stats(h);
    // Only the counters inside the history are reset, and `c` refers to the first of them.
    EXPECT_EQ(ui::counter_stat_texts(c), (ui::CounterStatTexts{"20.0 KB/s", "0.0 KB/s", "0.0 KB/s", "20.0 KB/s"}));

    c.current = std::numeric_limits<float>::quiet_NaN();
    // A NaN current value is printed as "NaN", followed by the unit.
    EXPECT_EQ(ui::counter_stat_texts(c).current, "NaN KB/s");
}

TEST(PerfmonRow, ScaleMaximumStaysWithinItsLimits) {
    struct Case {
        double typed;
        float kept;
    };
    // Typed values are held between 1 and 10,000,000: zero, negatives and NaN give 1, infinity
    // gives the upper limit, and 512.5 is kept.
    const Case cases[] = {{0, 1}, {-5, 1}, {20'000'000, 10'000'000}, {512.5, 512.5f}, {NAN, 1}, {INFINITY, 10'000'000}};
    for (const Case& c : cases) EXPECT_EQ(ui::clamp_scale_max(c.typed), c.kept) << c.typed;
}

TEST(PerfmonLayout, GraphTakesAShareOfTheHeightWithinItsLimits) {
    // At 200 px the share falls below 160, so 160 is used, as it is for NaN. 500 gives 220, and
    // 1000 gives 290 with a second argument of 1 and 440 with 2. Widths below 240 are raised to
    // 240.
    EXPECT_EQ(ui::perfmon_graph_height(200, 1), 160);  // short window: the graph keeps its minimum
    EXPECT_FLOAT_EQ(ui::perfmon_graph_height(500, 1), 220);
    EXPECT_EQ(ui::perfmon_graph_height(1000, 1), 290);
    EXPECT_EQ(ui::perfmon_graph_height(1000, 2), 440);
    EXPECT_EQ(ui::perfmon_graph_height(NAN, 1), 160);
    EXPECT_EQ(ui::perfmon_graph_width(100, 1), 240);
    EXPECT_EQ(ui::perfmon_graph_width(900, 1), 900);
}

class PerfmonView : public ::testing::Test {
protected:
    // Draws the whole view; the last action a frame returned is kept.
    void frame() {
        // Only a non-empty action is stored, so idle frames after a click cannot clear the action
        // the click produced.
        imgui.frame([&] {
            const ui::UiAction a = ui::draw_perfmon_tab(history, palette, fonts);
            if (!a.is_none()) action = a;
        });
    }

    // Centre of toolbar button `index` (0 = recording, ... 4 = main counters only).
    ImVec2 toolbar_button(int index) {
        // Replays the toolbar layout: each button is its label width plus frame padding on both
        // sides, with item spacing after it. An extra 6 px plus spacing for the separator comes
        // before button 3. The first label depends on the logging state.
        const ImGuiStyle& style = ImGui::GetStyle();
        const char* labels[] = {history.logging ? "■ ログ記録停止" : "● ログ記録開始", "💾 CSV エクスポート...",
                                "🧹 統計リセット", "全カウンタ ON", "主要カウンタのみ"};
        float x = style.WindowPadding.x;
        float centre = 0;
        imgui.frame([&] {
            for (int i = 0; i <= index; ++i) {
                if (i == 3) x += 6 + style.ItemSpacing.x;  // the separator
                const float w = ImGui::CalcTextSize(labels[i]).x + style.FramePadding.x * 2;
                centre = x + w / 2;
                x += w + style.ItemSpacing.x;
            }
        });
        return ImVec2(centre, style.WindowPadding.y + ImGui::GetFrameHeight() / 2);
    }

    void click(ImVec2 at) {
        // Clearing first makes sure a passing check comes from this click and not an earlier one.
        action = ui::UiAction{};
        imgui.click(at, [&] { frame(); });
    }

    HeadlessImGui imgui;
    ui::FontSet fonts;
    ui::ThemePalette palette = ui::theme_palette(1);
    MonitorHistory history = full_history();
    ui::UiAction action;
};

TEST_F(PerfmonView, ToolbarButtonsYieldTheirActions) {
    frame();
    EXPECT_TRUE(action.is_none());

    // While not recording, the first button asks to start recording (argument 1).
    click(toolbar_button(0));
    EXPECT_EQ(action.tag, ui::UiActionTag::SetPerfMonLogging);
    EXPECT_EQ(action.arg, 1);

    // The view does not change `logging` itself, so the test sets it the way the application would
    // after the action.
    history.logging = true;
    frame();
    click(toolbar_button(0));
    EXPECT_EQ(action.tag, ui::UiActionTag::SetPerfMonLogging);
    EXPECT_EQ(action.arg, 0);

    click(toolbar_button(1));
    EXPECT_EQ(action.tag, ui::UiActionTag::ExportPerfMonCsv);
    click(toolbar_button(2));
    EXPECT_EQ(action.tag, ui::UiActionTag::ResetPerfMonStats);
}

TEST_F(PerfmonView, PresetButtonsChangeTheCountersAndYieldNothing) {
    frame();
    // Preset buttons change the counters during the frame and return no action.
    click(toolbar_button(3));
    EXPECT_TRUE(action.is_none());
    EXPECT_EQ(enabled_ids(history.counters).size(), history.counters.size());

    click(toolbar_button(4));
    EXPECT_TRUE(action.is_none());
    // Six remain on because this history includes an NPU.
    EXPECT_EQ(enabled_ids(history.counters).size(), 6u);
}

TEST_F(PerfmonView, DrawsOddCountersInAShortWindow) {
    ImGui::GetIO().DisplaySize = ImVec2(300, 200);
    // The counter has an empty id, an invalid UTF-8 label, no unit, a NaN scale and an infinite
    // current value. It is added twice and then all counters are removed, and the view must draw
    // every case without returning an action.
    PerfCounter odd = perf_counter_new("", "\xff\xfe broken \xe3\x81", "", {}, NAN, true);
    odd.current = INFINITY;
    history.counters.push_back(odd);
    history.counters.push_back(odd);  // the same id twice
    frame();
    frame();
    EXPECT_TRUE(action.is_none());
    history.counters.clear();
    frame();
}

class PerfmonCounterRow : public ::testing::Test {
protected:
    void frame() {
        imgui.frame([&] { ui::perfmon_counter_row(counter, palette, fonts); });
    }

    // The row starts at the window padding; its cells are 20 px high with the toolkit's spacing.
    ImVec2 cell_centre(std::size_t column) {
        float x = ImGui::GetStyle().WindowPadding.x;
        // A column's left edge is the padding plus the widths and spacing of all earlier columns;
        // +10 is the middle of the 20 px cell.
        for (std::size_t i = 0; i < column; ++i) x += ui::kPerfmonColumns[i].width_pt + ImGui::GetStyle().ItemSpacing.x;
        return ImVec2(x, ImGui::GetStyle().WindowPadding.y + 10);
    }

    HeadlessImGui imgui;
    ui::FontSet fonts;
    ui::ThemePalette palette = ui::theme_palette(0);
    PerfCounter counter = perf_counter_new("disk_read", "Disk Read Rate", "KB/s", {255, 208, 48, 255}, 100, true);
};

TEST_F(PerfmonCounterRow, CheckBoxFlipsTheFlag) {
    frame();
    const ImVec2 box = cell_centre(0);
    // 5 px in from the cell's left edge lands on the check box square.
    imgui.click(ImVec2(box.x + 5, box.y), [&] { frame(); });
    EXPECT_FALSE(counter.enabled);
    imgui.click(ImVec2(box.x + 5, box.y), [&] { frame(); });
    EXPECT_TRUE(counter.enabled);
}

TEST_F(PerfmonCounterRow, DraggingTheScaleMovesTenPerPixelWithinTheLimits) {
    frame();
    // Column 7 holds the scale, and the drag starts 50 px into that cell.
    const ImVec2 start(cell_centre(7).x + 50, cell_centre(7).y);
    auto drag_by = [&](float dx) {
        imgui.mouse_to(start.x, start.y);
        for (int i = 0; i < 30; ++i) frame();  // half a second: a second press is no double-click
        imgui.mouse_button(true);
        frame();
        imgui.mouse_to(start.x + dx, start.y);
        frame();
        imgui.mouse_button(false);
        frame();
    };
    // Each pixel moves the scale by 10: 100 + 10 × 10 = 200. Then −40 px would give 200 − 400 =
    // −200, so the value stops at the lower limit of 1.
    drag_by(10);
    EXPECT_EQ(counter.scale_max, 200);
    drag_by(-40);
    EXPECT_EQ(counter.scale_max, 1);
}

}  // namespace
