// The heap after many refreshes: the whole application on the fake back end in a headless
// toolkit context, on the Processes view at High speed, each frame after a refresh that
// delivers the process list again with new figures and a few processes replaced by new ones.
// What the program holds should not grow with the refreshes: the counters give the heap's
// bytes in use (glibc's mallinfo2) after a warm-up and at the end, and their difference.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/fake_backend/fake_sample.h"
#include "ui/app.h"
#include "ui/frame.h"
#include "ui/widgets/headless_imgui.h"

using sys_backend::BackendSample;
using sys_backend::ProcessRow;

namespace {

constexpr int kProcesses = 400;
constexpr int kReplacedPerRefresh = 2;
constexpr int kWarmUpRefreshes = 200;

class BenchWindow final : public platform::WindowControl {
public:
    void set_window_level(platform::WindowLevel) override {}
    void close() override {}
    void request_repaint_after(double) override {}
    std::optional<platform::TextureId> load_texture(std::string_view, const platform::RgbaImage&) override { return 7; }
    float dpi_scale() const override { return 1.0f; }
    int take_key_presses(platform::Key) override { return 0; }
};

std::size_t heap_bytes_in_use() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The processes of one refresh: the list as before with figures moved on and, from the second
// refresh on, the oldest few processes gone and as many new ones at the end.
class ChurningProcesses {
public:
    ChurningProcesses() {
        for (int i = 0; i < kProcesses; ++i) rows_.push_back(new_row());
    }

    BackendSample next() {
        rows_.erase(rows_.begin(), rows_.begin() + kReplacedPerRefresh);
        for (int i = 0; i < kReplacedPerRefresh; ++i) rows_.push_back(new_row());
        ++round_;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            rows_[i].cpu_pct = static_cast<float>((i + round_) % 17);
            rows_[i].mem_bytes = 1'000'000ull * ((i * 7 + round_) % 251);
        }
        BackendSample sample;
        sample.processes = rows_;
        return sample;
    }

private:
    ProcessRow new_row() {
        next_pid_ += 4;
        ProcessRow row;
        row.pid = next_pid_;
        row.parent_pid = next_pid_ > 400 ? next_pid_ - 400 : 0;
        row.name = "short_lived_" + std::to_string(next_pid_ % 1000) + ".exe";
        row.user = next_pid_ % 3 == 0 ? "SYSTEM" : "alice";
        row.exe_path = "C:\\Programs\\" + row.name;
        row.priority_label = "通常";
        return row;
    }

    std::vector<ProcessRow> rows_;
    std::uint32_t next_pid_ = 0;
    std::uint64_t round_ = 0;
};

void heap_after_refreshes(benchmark::State& state) {
    const auto refreshes = static_cast<int>(state.range(0));
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "pellora_refresh_heap_bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (auto _ : state) {
        fake_sample::reset();
        test_ui::HeadlessImGui imgui;
        imgui.frame([] {});
        BenchWindow window;
        auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
        ui::AppShell shell;
        shell.settings_dir = dir;
        shell.clock = [&now] { return now; };
        shell.read_font = [](const std::string&) { return std::optional<std::vector<unsigned char>>{}; };
        shell.read_env = [](const char*) { return std::optional<std::string>{}; };
        std::unique_ptr<ui::TaskManagerApp> app = ui::build_app(window, shell);
        app->services_rx.reset();
        app->services_loading = false;
        app->settings.update_speed = config::UpdateSpeed::High;
        app->settings.active_tab = config::Tab::Processes;
        ChurningProcesses processes;
        std::size_t warm = 0;
        for (int k = 0; k < kWarmUpRefreshes + refreshes; ++k) {
            if (k == kWarmUpRefreshes) warm = heap_bytes_in_use();
            fake_sample::push(processes.next());
            now += std::chrono::seconds(1);
            ImGui::NewFrame();
            ui::update_frame(*app, imgui.context(), window);
            ImGui::Render();
        }
        const std::size_t end = heap_bytes_in_use();
        state.counters["heap_warm_KiB"] = static_cast<double>(warm) / 1024.0;
        state.counters["heap_end_KiB"] = static_cast<double>(end) / 1024.0;
        state.counters["growth_KiB"] = (static_cast<double>(end) - static_cast<double>(warm)) / 1024.0;
        state.counters["refreshes"] = static_cast<double>(fake_sample::calls().sample);
        app.reset();
    }
    std::filesystem::remove_all(dir);
}

// HeapAfterRefreshes/<refreshes>: one run each, after 200 refreshes of warm-up.
BENCHMARK(heap_after_refreshes)
    ->Name("HeapAfterRefreshes")
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
