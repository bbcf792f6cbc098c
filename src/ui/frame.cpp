#include "ui/frame.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string_view>
#include <utility>

#include "monitor/perfmon.h"
#include "ui/drawn_texts.h"
#include "ui/frame_hooks.h"
#include "ui/frame_panels.h"
#include "ui/menu_bar.h"
#include "ui/widgets/row_texts.h"

using config::Tab;
using config::UpdateSpeed;
using monitor::SystemSample;
using monitor::collect_sample;
using monitor::enabled_counter_ids;
using monitor::record_sample;
using monitor::set_npu_counter;
using sys_backend::DiskStat;
using sys_backend::NpuStatus;

namespace ui {

using SteadyTime = std::chrono::steady_clock::time_point;

std::optional<double> refresh_interval_secs(UpdateSpeed speed) {
    switch (speed) {
    case UpdateSpeed::High: return 0.5;
    case UpdateSpeed::Normal: return 1.0;
    case UpdateSpeed::Low: return 2.0;
    case UpdateSpeed::Paused: return std::nullopt;
    }
    return 1.0;  // a value outside the enumeration reads as the default speed
}

double secs_since(SteadyTime last_refresh, SteadyTime now) {
    if (now <= last_refresh) return 0.0;
    return std::chrono::duration<double>(now - last_refresh).count();
}

bool refresh_due(UpdateSpeed speed, SteadyTime last_refresh, SteadyTime now) {
    const std::optional<double> interval = refresh_interval_secs(speed);
    return interval && secs_since(last_refresh, now) >= *interval;
}

double next_frame_delay_secs(UpdateSpeed speed, SteadyTime last_refresh, SteadyTime now) {
    const std::optional<double> interval = refresh_interval_secs(speed);
    if (!interval) return kRepaintDelaySecs;
    const double left = *interval - secs_since(last_refresh, now);
    return std::clamp(left, 0.0, kRepaintDelaySecs);
}

namespace {

// How often a frame looks whether the glyph build has finished: soon enough that new characters
// show within a glance, seldom enough that waiting costs little.
constexpr double kGlyphBuildPollSecs = 0.05;

void take_services_message(TaskManagerApp& app) {
    if (!app.services_rx) return;
    std::optional<ServicesMessage> message = app.services_rx->try_receive();
    if (!message) return;
    app.services_loading = false;
    if (message->ok()) {
        app.services = std::move(*message).value();
        ++app.services_generation;
    } else {
        app.status_message = message->error();
    }
    app.services_rx.reset();
}

void take_npu_message(TaskManagerApp& app) {
    if (!app.npu_rx) return;
    std::optional<NpuStatus> message = app.npu_rx->try_receive();
    if (!message) return;
    app.monitor.hardware.npu = *message;
    set_npu_counter(app.history, *message);
    app.status_message = message->available() ? "NPU 検出: " + message->info->name
                                              : "NPU は検出されませんでした (非搭載機として表示調整)";
    app.npu_rx.reset();
}

}  // namespace

void refresh_now(TaskManagerApp& app) {
    SystemSample sample = collect_sample(app.monitor);
    record_sample(app.history, sample.metrics, sample.processes);
    if (app.selected_disk) {
        const auto& drives = sample.metrics.disk_drives;
        const bool present =
            std::any_of(drives.begin(), drives.end(), [&](const DiskStat& d) { return d.id == *app.selected_disk; });
        if (!present) app.selected_disk.reset();
    }
    app.metrics = std::move(sample.metrics);
    app.processes = std::move(sample.processes);
    ++app.processes_generation;
    app.windows = std::move(sample.windows);
    app.networks = std::move(sample.networks);
    app.volumes = std::move(sample.volumes);
    app.last_refresh = app.clock();
    app.settings_file.retry_failed_save(app.settings);
}

void save_on_exit(TaskManagerApp& app) {
    app.settings.perfmon_enabled_ids = enabled_counter_ids(app.history.counters);
    app.settings_file.save(app.settings);
}

void update_frame(TaskManagerApp& app, ImGuiContext& ctx, platform::WindowControl& window) {
    const MenuWindowScope menu_window(window);  // the menu's exit and always-on-top items command this window
    // The rows drawn are noted as they are drawn: the glyph demand must know what is on screen.
    app.glyphs.begin_frame();
    const RowTextListener note_row = [&app](std::string_view text) { app.glyphs.note(text, app.fonts); };
    const RowTextScope row_texts(note_row);
    app.keys = FrameKeys{window.take_key_presses(platform::Key::F5), window.take_key_presses(platform::Key::Escape)};

    take_services_message(app);
    take_npu_message(app);

    if (refresh_due(app.settings.update_speed, app.last_refresh, app.clock())) refresh_now(app);

    if (f5_pressed(app.keys)) {
        refresh_now(app);
        const bool reload_refused = app.settings.active_tab == Tab::Services && !start_service_load(app);
        if (!reload_refused) app.status_message = "最新の情報に更新しました";
    }

    // With a popup or menu open, Escape is the toolkit's: it closes that popup and nothing else.
    if (escape_pressed(app.keys) && !app.popup_open) {
        if (app.active_dialog != ActiveDialog::None)
            app.active_dialog = ActiveDialog::None;
        else if (app.compact_mode)
            app.compact_mode = false;
    }

    UiAction action;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const PanelLayout layout =
        panel_layout(Rect{viewport->WorkPos.x, viewport->WorkPos.y, viewport->WorkPos.x + viewport->WorkSize.x,
                          viewport->WorkPos.y + viewport->WorkSize.y},
                     app.top_panel_height, app.bottom_panel_height, app.compact_mode);
    if (!app.compact_mode) {
        draw_top_panel(app, ctx, layout);
        draw_bottom_panel(app, layout);
    }
    draw_central_panel(app, layout, action);

    if (!action.is_none()) carry_out_action(app, window, std::move(action));
    if (app.active_dialog != ActiveDialog::None) draw_active_dialog(app, ctx);

    app.popup_open = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    window.request_repaint_after(next_frame_delay_secs(app.settings.update_speed, app.last_refresh, app.clock()));
    // Characters that the atlas lacks start a build before the next frame, which follows at
    // once (or, for a build from the screen, once its interval has passed); while a build runs,
    // frames come often enough to put its atlas in place soon after it is done, and characters
    // noted meanwhile wait for it (the earliest request wins, so asking for the next frame at
    // once would spin beside the worker).
    note_drawn_texts(app);
    if (app.glyphs.building())
        window.request_repaint_after(kGlyphBuildPollSecs);
    else if (const std::optional<GlyphDemand::Clock::duration> wait = app.glyphs.next_build_in(app.clock()))
        window.request_repaint_after(std::chrono::duration<double>(*wait).count());
}

}  // namespace ui
