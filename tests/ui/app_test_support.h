#pragma once
// What the tests of the application object share: a clean test double, a settings folder of
// their own, a window that records what the application asked of it, and a fixture with an
// application built on them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gui_host.h"
#include "ui/app.h"
#include "ui/frame.h"
#include "ui/widgets/headless_imgui.h"
#include "support/fake_backend/fake_control.h"
#include "support/fake_backend/fake_probes.h"
#include "support/fake_backend/fake_sample.h"
#include "support/fake_backend/fake_sessions.h"
#include "support/fake_backend/fake_windows.h"

inline void reset_fake_backend() {
    fake_sample::reset();
    fake_probes::reset();
    fake_sessions::reset();
    fake_control::reset();
    fake_windows::reset();
}

// An empty folder named after the running test, made anew.
inline std::filesystem::path fresh_test_dir(std::string_view prefix) {
    const auto* unit = ::testing::UnitTest::GetInstance();
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        (std::string(prefix) + std::to_string(unit->random_seed()) + "_" + unit->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Records the window levels, closes, repaint requests and textures asked for; hands out the key
// presses a test puts into `presses`.
class FakeWindow final : public platform::WindowControl {
public:
    void set_window_level(platform::WindowLevel level) override { levels.push_back(level); }
    void close() override { ++closes; }
    void request_repaint_after(double seconds) override { repaints.push_back(seconds); }
    std::optional<platform::TextureId> load_texture(std::string_view name, const platform::RgbaImage&) override {
        textures.emplace_back(name);
        return 7;
    }
    platform::TextureLimits texture_limits() const override { return limits; }
    float dpi_scale() const override { return 1.0f; }
    int take_key_presses(platform::Key key) override { return std::exchange(presses[key], 0); }

    std::vector<platform::WindowLevel> levels;
    int closes = 0;
    std::vector<double> repaints;
    std::vector<std::string> textures;
    std::map<platform::Key, int> presses;
    platform::TextureLimits limits;
};

// An application built on the fake back end in a headless toolkit context, with no fonts, no
// services load of its own and a settings folder of the test's, driven a frame at a time.
class HeadlessApp : public ::testing::Test {
protected:
    void SetUp() override {
        reset_fake_backend();
        dir = fresh_test_dir("pellora_headless_app_");
        ui::AppShell shell;
        shell.settings_dir = dir;
        shell.read_font = [](const std::string&) { return std::optional<std::vector<unsigned char>>{}; };
        shell.read_env = [](const char*) { return std::optional<std::string>{}; };
        imgui.frame([] {});  // a context that has run a frame, as the host's has
        app = ui::build_app(window, shell);
        app->services_rx.reset();  // the load build_app started is not waited for
        app->services_loading = false;
    }
    void TearDown() override {
        app.reset();
        std::filesystem::remove_all(dir);
    }

    // One frame of the application; `after` runs in the same frame once the application is done.
    void frame(const std::function<void()>& after = {}) {
        ImGui::NewFrame();
        ui::update_frame(*app, imgui.context(), window);
        if (after) after();
        ImGui::Render();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    test_ui::HeadlessImGui imgui;
    FakeWindow window;
    std::filesystem::path dir;
    std::unique_ptr<ui::TaskManagerApp> app;
};
