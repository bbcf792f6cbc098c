// The application object and its frame update, driven headless with a fake window, a fake
// clock and the fake back end.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "ui/app_test_support.h"
#include "support/fake_backend/fake_control.h"
#include "support/fake_backend/fake_probes.h"
#include "support/fake_backend/fake_sample.h"
#include "support/fake_backend/fake_sessions.h"
#include "support/fake_backend/fake_sysinfo.h"
#include "support/fake_backend/fake_windows.h"
#include "ui/app.h"
#include "ui/frame.h"
#include "ui/widgets/headless_imgui.h"

#include <imgui_internal.h>

using config::Tab;
using config::Theme;
using config::UpdateSpeed;
using config::load_config;
using sys_backend::NpuInfo;
using sys_backend::NpuStatus;
using sys_backend::ServiceInfo;

namespace {

using namespace std::chrono_literals;
using Time = std::chrono::steady_clock::time_point;

// The intervals are 500 ms for High, 1000 ms for Normal and 2000 ms for Low, and Paused is never
// due. The frame delay is the time left until the next refresh, capped at 0.25 s, and 0 once a
// refresh is due. For example, Normal at 900 ms gives 0.1, High at 499 ms gives 0.001, and Normal
// at 0 ms is capped to 0.25.
TEST(RefreshTiming, DueAndNextFrameDelayBySpeed) {
    const Time t0{};
    struct Case {
        UpdateSpeed speed;
        std::chrono::milliseconds elapsed;
        bool due;
        double delay;
    };
    const Case cases[] = {
        {UpdateSpeed::High, 499ms, false, 0.001},
        {UpdateSpeed::High, 500ms, true, 0.0},
        {UpdateSpeed::Normal, 0ms, false, 0.25},
        {UpdateSpeed::Normal, 900ms, false, 0.1},
        {UpdateSpeed::Normal, 1000ms, true, 0.0},
        {UpdateSpeed::Low, 1999ms, false, 0.001},
        {UpdateSpeed::Low, 2000ms, true, 0.0},
        {UpdateSpeed::Paused, 3600000ms, false, 0.25},
        // A last refresh that lies ahead counts as no time elapsed.
        {UpdateSpeed::Normal, -5000ms, false, 0.25},
    };
    for (const Case& c : cases) {
        // Two traces, so a failure names both the speed and the elapsed milliseconds.
        SCOPED_TRACE(static_cast<int>(c.speed));
        SCOPED_TRACE(c.elapsed.count());
        // The second argument is the last refresh and the third is now; negative elapsed values
        // put the last refresh in the future.
        EXPECT_EQ(ui::refresh_due(c.speed, t0, t0 + c.elapsed), c.due);
        EXPECT_NEAR(ui::next_frame_delay_secs(c.speed, t0, t0 + c.elapsed), c.delay, 1e-9);
    }
}

class AppFrame : public ::testing::Test {
protected:
    void SetUp() override {
        reset_fake_backend();
        // The folder name adds the run's random seed to the test name.
        dir = fresh_test_dir("pellora_app_test_");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void write_config(const std::string& text) { std::ofstream(dir / "config.json", std::ios::binary) << text; }
    std::string read_config() {
        std::ifstream in(dir / "config.json", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The clock returns the fixture's `now`, so advancing `now` is what drives refresh timing. The
    // environment is looked up in the given map, which defaults to USERNAME=alice.
    std::unique_ptr<ui::TaskManagerApp> build(std::map<std::string, std::string> env = {{"USERNAME", "alice"}}) {
        ui::AppShell shell;
        shell.settings_dir = dir;
        shell.clock = [this] { return now; };
        shell.read_font = [](const std::string&) { return std::optional<std::vector<unsigned char>>{}; };
        shell.read_env = [env](const char* name) -> std::optional<std::string> {
            auto it = env.find(name);
            if (it == env.end()) return std::nullopt;
            return it->second;
        };
        std::unique_ptr<ui::TaskManagerApp> app;
        imgui.frame([&] {});  // a context that has run a frame, as the host's has
        app = ui::build_app(window, shell);
        // The loader that build_app started is replaced by one the test controls.
        auto [tx, rx] = ui::make_one_shot_channel<ui::ServicesMessage>();
        services_tx.emplace(std::move(tx));
        app->services_rx = std::move(rx);
        return app;
    }

    // One full toolkit frame around update_frame.
    void frame(ui::TaskManagerApp& app) {
        ImGui::NewFrame();
        ui::update_frame(app, imgui.context(), window);
        ImGui::Render();
    }

    test_ui::HeadlessImGui imgui;
    FakeWindow window;
    std::filesystem::path dir;
    Time now = Time{} + 1000s;
    std::optional<ui::OneShotSender<ui::ServicesMessage>> services_tx;
};

// build_app takes one sample, stamps last_refresh, and shows the ready status. A frame at the same
// instant adds nothing to the history; one second later a frame refreshes and adds the first
// history entry. So the sample taken at build never enters the history.
TEST_F(AppFrame, StartsWithTheFirstSampleButAnEmptyHistory) {
    auto app = build();
    EXPECT_EQ(app->status_message, "準備完了");
    EXPECT_TRUE(app->services_loading);
    EXPECT_EQ(app->user_name, "alice");
    EXPECT_EQ(app->last_refresh, now);
    EXPECT_EQ(fake_sample::calls().sample, 1);
    EXPECT_EQ(window.levels.size(), 0u);
    // The fake's load_texture records every call, so an empty list means none was made.
    EXPECT_EQ(window.textures.size(), 0u);  // no icon decoded: no texture
    frame(*app);
    EXPECT_EQ(app->history.cpu_hist.size(), 0u);
    now += 1s;
    frame(*app);
    EXPECT_EQ(app->history.cpu_hist.size(), 1u);
    EXPECT_EQ(app->last_refresh, now);
}

// SakuraLight maps to palette index 5, and the pin is applied exactly once, at build, as a window
// level.
TEST_F(AppFrame, SettingsFromTheFileSetThemePinAndTab) {
    write_config(R"({"theme":"SakuraLight","active_tab":"Networking","window_pin":"AlwaysOnTop"})");
    auto app = build();
    EXPECT_EQ(app->settings.active_tab, Tab::Networking);
    EXPECT_EQ(app->palette.theme_index, 5);
    EXPECT_EQ(window.levels, std::vector<platform::WindowLevel>{platform::WindowLevel::AlwaysOnTop});
}

// USERNAME wins over USER, and "User" is used when neither is set.
TEST_F(AppFrame, UserNameFallsBackFromUsernameToUserToDefault) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* expected;
    };
    const Case cases[] = {
        {{{"USERNAME", "alice"}, {"USER", "bob"}}, "alice"},
        {{{"USER", "bob"}}, "bob"},
        {{}, "User"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::current_user_name([&](const char* n) -> std::optional<std::string> {
                      auto it = c.env.find(n);
                      if (it == c.env.end()) return std::nullopt;
                      return it->second;
                  }),
                  c.expected);
}

// A timed refresh is due and F5 is pressed in the same frame, so two history entries appear: both
// refreshes ran.
TEST_F(AppFrame, F5InTheFrameOfATimedRefreshRefreshesAgain) {
    auto app = build();
    now += 1s;
    window.presses[platform::Key::F5] = 1;
    frame(*app);
    EXPECT_EQ(app->history.cpu_hist.size(), 2u);
    EXPECT_EQ(app->status_message, "最新の情報に更新しました");
    // The next interval runs from the end of that refresh.
    now += 999ms;
    frame(*app);
    EXPECT_EQ(app->history.cpu_hist.size(), 2u);
    now += 1ms;
    frame(*app);
    EXPECT_EQ(app->history.cpu_hist.size(), 3u);
}

// An hour passes with no refresh and a full repaint delay. Two F5 presses taken together refresh
// once, and the next frame sees no presses left because take_key_presses zeroes the count.
TEST_F(AppFrame, PausedRefreshesOnlyOnF5) {
    auto app = build();
    app->settings.update_speed = UpdateSpeed::Paused;
    now += 1h;
    frame(*app);
    EXPECT_EQ(app->history.cpu_hist.size(), 0u);
    EXPECT_DOUBLE_EQ(window.repaints.back(), ui::kRepaintDelaySecs);
    window.presses[platform::Key::F5] = 2;  // two presses between frames still refresh once
    frame(*app);
    EXPECT_EQ(app->history.cpu_hist.size(), 1u);
    frame(*app);
    EXPECT_EQ(app->history.cpu_hist.size(), 1u);
}

// At 400 ms into High's 500 ms interval, the repaint is asked for in the remaining 0.1 s.
TEST_F(AppFrame, RepaintIsAskedForNoLaterThanTheNextRefresh) {
    auto app = build();
    app->settings.update_speed = UpdateSpeed::High;
    now += 400ms;
    frame(*app);
    EXPECT_NEAR(window.repaints.back(), 0.1, 1e-9);
    now += 100ms;
    frame(*app);  // refreshed: a full repaint delay again
    EXPECT_DOUBLE_EQ(window.repaints.back(), ui::kRepaintDelaySecs);
}

// Each Escape press does one thing: the first closes the dialog and leaves compact mode on, a
// frame without a press changes nothing, and the second press leaves compact mode.
TEST_F(AppFrame, EscapeClosesTheDialogBeforeLeavingCompactMode) {
    auto app = build();
    app->active_dialog = ui::ActiveDialog::About;
    app->compact_mode = true;
    window.presses[platform::Key::Escape] = 1;
    frame(*app);
    EXPECT_EQ(app->active_dialog, ui::ActiveDialog::None);
    EXPECT_TRUE(app->compact_mode);
    frame(*app);  // no new press
    EXPECT_TRUE(app->compact_mode);
    window.presses[platform::Key::Escape] = 1;
    frame(*app);
    EXPECT_FALSE(app->compact_mode);
}

// On the Processes tab, F5 leaves the test's receiver in place, so "kept" arrives. On the Services
// tab, F5 starts a new load that replaces the test's receiver, so "replaced" is never read and the
// list comes from the fake back end's "fresh" service.
TEST_F(AppFrame, F5RestartsTheServicesLoadOnlyOnTheServicesView) {
    fake_control::services()->services = {ServiceInfo{.name = "fresh"}};
    auto app = build();
    app->settings.active_tab = Tab::Processes;
    window.presses[platform::Key::F5] = 1;
    frame(*app);
    services_tx->send(std::vector<ServiceInfo>{ServiceInfo{.name = "kept"}});
    frame(*app);  // the receiver was left alone
    ASSERT_EQ(app->services.size(), 1u);
    EXPECT_EQ(app->services[0].name, "kept");

    auto [tx, rx] = ui::make_one_shot_channel<ui::ServicesMessage>();
    app->services_rx = std::move(rx);
    app->settings.active_tab = Tab::Services;
    window.presses[platform::Key::F5] = 1;
    frame(*app);
    EXPECT_TRUE(app->services_loading);
    tx.send(std::vector<ServiceInfo>{ServiceInfo{.name = "replaced"}});
    // The load started by F5 delivers on its own schedule, so frames are polled up to 500 times,
    // 10 ms apart (about 5 s), until loading ends.
    for (int i = 0; i < 500 && app->services_loading; ++i) {
        std::this_thread::sleep_for(10ms);
        frame(*app);
    }
    ASSERT_FALSE(app->services_loading);
    ASSERT_EQ(app->services.size(), 1u);
    EXPECT_EQ(app->services[0].name, "fresh");  // the replaced load's result was discarded
}

// A list message replaces the services, ends loading and drops the receiver. An error message
// becomes the status, keeps the earlier two services and also ends loading.
TEST_F(AppFrame, ServicesMessageReplacesTheListOrBecomesTheStatus) {
    auto app = build();
    frame(*app);
    EXPECT_TRUE(app->services_rx.has_value());  // nothing sent yet: the receiver stays
    EXPECT_TRUE(app->services_loading);
    services_tx->send(std::vector<ServiceInfo>{ServiceInfo{.name = "a"}, ServiceInfo{.name = "b"}});
    frame(*app);
    EXPECT_FALSE(app->services_loading);
    EXPECT_FALSE(app->services_rx.has_value());
    ASSERT_EQ(app->services.size(), 2u);

    auto [tx, rx] = ui::make_one_shot_channel<ui::ServicesMessage>();
    app->services_rx = std::move(rx);
    app->services_loading = true;
    tx.send(platform::fail("アクセスが拒否されました。 (0x80070005)"));
    frame(*app);
    EXPECT_EQ(app->status_message, "アクセスが拒否されました。 (0x80070005)");
    EXPECT_EQ(app->services.size(), 2u);
    EXPECT_FALSE(app->services_loading);
}

// A sender dropped without sending is not treated as an end: the receiver is kept and loading
// stays on.
TEST_F(AppFrame, ASenderGoneWithoutMessageLeavesTheLoadWaiting) {
    auto app = build();
    services_tx.reset();
    frame(*app);
    EXPECT_TRUE(app->services_rx.has_value());
    EXPECT_TRUE(app->services_loading);
}

// Each case installs a fresh NPU channel. A detected NPU puts its name in the status; an absent
// one gets the not-detected text. Either way the receiver is dropped after the message.
TEST_F(AppFrame, NpuMessageReplacesTheNpuAndSetsTheStatus) {
    auto app = build();
    struct Case {
        NpuStatus npu;
        const char* status;
    };
    const Case cases[] = {
        {NpuStatus{NpuInfo{"Example NPU", "Vendor", 4}}, "NPU 検出: Example NPU"},
        {NpuStatus{}, "NPU は検出されませんでした (非搭載機として表示調整)"},
    };
    for (const Case& c : cases) {
        auto [tx, rx] = ui::make_one_shot_channel<NpuStatus>();
        app->npu_rx = std::move(rx);
        tx.send(c.npu);
        frame(*app);
        EXPECT_EQ(app->status_message, c.status);
        EXPECT_EQ(app->monitor.hardware.npu.available(), c.npu.available());
        EXPECT_FALSE(app->npu_rx.has_value());
    }
}

// A selected disk that the new sample does not list is cleared by refresh_now.
TEST_F(AppFrame, RefreshForgetsADiskThatIsGone) {
    auto app = build();
    app->selected_disk = "PhysicalDrive9";
    ui::refresh_now(*app);
    EXPECT_FALSE(app->selected_disk.has_value());
}

// Only the counter with id mem_pct is left enabled, and save_on_exit must write both the theme and
// that single enabled id.
TEST_F(AppFrame, ExitSavesTheSettingsWithTheEnabledCounters) {
    auto app = build();
    app->settings.theme = Theme::CyberMatrix;
    for (auto& counter : app->history.counters) counter.enabled = counter.id == "mem_pct";
    ui::save_on_exit(*app);
    const std::string text = read_config();
    EXPECT_NE(text.find("\"CyberMatrix\""), std::string::npos) << text;
    EXPECT_EQ(load_config(dir).perfmon_enabled_ids, std::vector<std::string>{"mem_pct"});
}

// A save that failed (its temporary file could not be made) is tried again by the next refresh,
// not by every frame, with the settings as they stand then.
TEST_F(AppFrame, AFailedSaveIsTriedAgainAtTheNextRefresh) {
    // A directory at the temporary file's path makes the save fail, so no config.json appears.
    // After it is removed, a frame with no refresh due still writes nothing. The next refresh
    // writes the settings as they stand, including the tab changed after the failure.
    auto app = build();
    const std::filesystem::path blocker = dir / "config.json.tmp";
    std::filesystem::create_directory(blocker);
    app->settings.theme = Theme::CyberMatrix;
    app->settings_file.save(app->settings);  // as a theme chosen in the menu saves
    ASSERT_FALSE(std::filesystem::exists(dir / "config.json"));
    std::filesystem::remove(blocker);
    frame(*app);  // no refresh due
    EXPECT_FALSE(std::filesystem::exists(dir / "config.json"));
    app->settings.active_tab = Tab::Networking;  // changed since, not yet saved
    now += 1s;
    frame(*app);
    EXPECT_EQ(load_config(dir).theme, Theme::CyberMatrix);
    EXPECT_EQ(load_config(dir).active_tab, Tab::Networking);
    // Once a save has succeeded, refreshes write nothing.
    app->settings.active_tab = Tab::Services;
    now += 1s;
    frame(*app);
    EXPECT_EQ(load_config(dir).active_tab, Tab::Networking);
}

// After a normal frame, the recorded top and bottom panel heights exceed 26 and 22. The compact
// frame is split by hand so the windows' Active flags can be read before Render.
TEST_F(AppFrame, CompactModeDrawsOnlyTheCentralArea) {
    auto app = build();
    frame(*app);
    EXPECT_GT(app->top_panel_height, 26.0f);
    EXPECT_GT(app->bottom_panel_height, 22.0f);
    app->compact_mode = true;
    ImGui::NewFrame();
    ui::update_frame(*app, imgui.context(), window);
    EXPECT_EQ(ImGui::FindWindowByName("###top_panel")->Active, false);
    EXPECT_EQ(ImGui::FindWindowByName("bottom_panel")->Active, false);
    EXPECT_EQ(ImGui::FindWindowByName("###central_panel")->Active, true);
    ImGui::Render();
}

// try_receive is empty before the send. A message sent from another thread is received exactly
// once. Sending after the receiver is destroyed does nothing.
TEST(OneShotChannel, DeliversOneMessageOnceAndDiscardsAfterTheReceiverIsGone) {
    auto [tx, rx] = ui::make_one_shot_channel<int>();
    EXPECT_FALSE(rx.try_receive().has_value());
    // The sender is moved into the thread, and join makes the send complete before try_receive
    // runs.
    std::thread([tx = std::move(tx)]() mutable { tx.send(42); }).join();
    EXPECT_EQ(rx.try_receive(), 42);
    EXPECT_FALSE(rx.try_receive().has_value());

    auto [tx2, rx2] = ui::make_one_shot_channel<int>();
    { auto dropped = std::move(rx2); }
    tx2.send(1);  // nobody listens: no crash, nothing kept
}

}  // namespace
