// The background loaders always report: a worker that fails and a thread the system refuses
// both end the loading state with a status text.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "support/fake_backend/fake_control.h"
#include "support/fake_backend/fake_probes.h"
#include "ui/app.h"
#include "ui/app_test_support.h"
#include "ui/frame.h"
#include "ui/frame_hooks.h"
#include "ui/loaders.h"
#include "ui/widgets/headless_imgui.h"

using config::Tab;
using sys_backend::ServiceInfo;

namespace {

class Loaders : public HeadlessApp {
protected:
    void SetUp() override {
        ui::set_worker_starter(inline_worker);  // the load build_app starts runs at once, too
        HeadlessApp::SetUp();
    }
    void TearDown() override {
        HeadlessApp::TearDown();
        ui::set_worker_starter({});
    }

    static platform::Status inline_worker(std::function<void()> work) {
        work();
        return platform::ok();
    }
    static platform::Status refusing_worker(std::function<void()>) {
        return platform::fail("Resource temporarily unavailable");
    }
};

TEST_F(Loaders, AServicesWorkerThatThrowsReportsTheFailure) {
    fake_control::services()->enum_throws = true;
    ui::start_service_load(*app);
    frame();
    EXPECT_FALSE(app->services_loading);
    EXPECT_EQ(app->status_message, "サービス列挙エラー: out of memory");
}

TEST_F(Loaders, AFailedListingBecomesTheStatus) {
    fake_control::services()->enum_error = "サービス列挙エラー: アクセスが拒否されました。 (0x80070005)";
    ui::start_service_load(*app);
    frame();
    EXPECT_FALSE(app->services_loading);
    EXPECT_EQ(app->status_message, "サービス列挙エラー: アクセスが拒否されました。 (0x80070005)");
}

TEST_F(Loaders, ARefusedThreadEndsTheLoadWithTheReason) {
    ui::set_worker_starter(refusing_worker);
    ui::start_service_load(*app);
    EXPECT_FALSE(app->services_loading);
    EXPECT_FALSE(app->services_rx.has_value());
    EXPECT_EQ(app->status_message, "バックグラウンド処理を開始できませんでした: Resource temporarily unavailable");

    app->status_message.clear();
    ui::start_npu_rescan(*app);
    EXPECT_FALSE(app->npu_rx.has_value());
    EXPECT_EQ(app->status_message, "バックグラウンド処理を開始できませんでした: Resource temporarily unavailable");
    frame();  // nothing is left waiting
    EXPECT_FALSE(app->services_loading);
}

// The refusal's text is what the user must see: neither the reload action nor F5 on the
// Services view covers it with their own texts.
TEST_F(Loaders, ARefusedServicesThreadKeepsItsStatusAfterReloadAndF5) {
    app->settings.active_tab = Tab::Services;
    ui::set_worker_starter(refusing_worker);
    const struct {
        const char* what;
        std::function<void()> start;
    } starts[] = {
        {"reload action",
         [&] { ui::carry_out_action(*app, window, ui::UiAction{.tag = ui::UiActionTag::ReloadServices}); }},
        {"F5",
         [&] {
             window.presses[platform::Key::F5] = 1;
             frame();
         }},
    };
    for (const auto& s : starts) {
        SCOPED_TRACE(s.what);
        app->status_message = "準備完了";
        s.start();
        EXPECT_FALSE(app->services_loading);
        EXPECT_EQ(app->status_message, "バックグラウンド処理を開始できませんでした: Resource temporarily unavailable");
    }
}

TEST_F(Loaders, TheLatestStartWins) {
    // Two loads under way; only the second one's result is taken.
    std::vector<std::function<void()>> pending;
    ui::set_worker_starter([&](std::function<void()> work) {
        pending.push_back(std::move(work));
        return platform::ok();
    });
    fake_control::services()->services = {ServiceInfo{.name = "first"}};
    ui::start_service_load(*app);
    ui::start_service_load(*app);
    pending[0]();
    frame();
    EXPECT_TRUE(app->services_loading);  // the superseded load's result was dropped
    fake_control::services()->services = {ServiceInfo{.name = "second"}};
    pending[1]();
    frame();
    EXPECT_FALSE(app->services_loading);
    ASSERT_EQ(app->services.size(), 1u);
    EXPECT_EQ(app->services[0].name, "second");
}

}  // namespace
