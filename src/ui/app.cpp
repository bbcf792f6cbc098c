#include "ui/app.h"

#include <utility>

#include <imgui.h>

#include "sys_backend/sessions.h"
#include "ui/frame.h"
#include "ui/frame_hooks.h"
#include "ui/themes/theme.h"

using config::WindowPin;
using monitor::SystemSample;
using monitor::collect_sample;
using monitor::monitor_history_new;
using monitor::monitor_new;
using sys_backend::list_user_sessions;

namespace ui {

std::string current_user_name(const EnvReader& read_env) {
    for (const char* name : {"USERNAME", "USER"}) {
        if (std::optional<std::string> value = read_env(name)) return std::move(*value);
    }
    return "User";
}

void TaskManagerApp::update(platform::WindowControl& window) {
    update_frame(*this, *ImGui::GetCurrentContext(), window);
}

void TaskManagerApp::on_exit() { save_on_exit(*this); }

void TaskManagerApp::on_dpi_changed(float /*old_scale*/, float new_scale) {
    dpi_scale = new_scale;
    // The same faces and the characters added so far, baked at the new scale here and now (a
    // change of scale is rare, and text of the old size would look wrong at once); the next
    // prepare_frame puts the atlas in place.
    rescaled_atlas = build_atlas(font_faces, new_scale, fonts.added, texture_limits, 0);
    glyphs.look_again();
    palette = apply_theme(*ImGui::GetCurrentContext(), settings.theme, new_scale);
}

bool TaskManagerApp::prepare_frame() {
    std::optional<BuiltAtlas> next = std::exchange(rescaled_atlas, std::nullopt);
    if (!next) next = glyphs.take_built(fonts);
    if (!next) {
        glyphs.start_build(fonts, texture_limits, clock());
        return false;
    }
    atlases.put_in_place(std::move(*next), fonts);
    return true;
}

void TaskManagerApp::on_fonts_uploaded(bool uploaded) {
    atlases.settle(uploaded, fonts);
    glyphs.settled(uploaded);
}

std::unique_ptr<TaskManagerApp> build_app(platform::WindowControl& window, const AppShell& shell) {
    auto app = std::make_unique<TaskManagerApp>();
    ImGuiContext& ctx = *ImGui::GetCurrentContext();
    app->dpi_scale = window.dpi_scale();
    app->settings_file = config::SettingsFile(shell.settings_dir);
    app->dialogs = shell.dialogs;
    app->clock = shell.clock;

    // Tab, the arrows and Ctrl+Tab move the focus; Space and Enter press the focused item.
    ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    app->texture_limits = window.texture_limits();
    app->font_faces = std::make_shared<const FontFaces>(load_font_faces(shell.read_font));
    app->fonts = build_fonts(*ImGui::GetIO().Fonts, app->font_faces, app->dpi_scale, {}, app->texture_limits);
    app->settings = app->settings_file.load();
    app->palette = apply_theme(ctx, app->settings.theme, app->dpi_scale);
    if (app->settings.window_pin == WindowPin::AlwaysOnTop) window.set_window_level(platform::WindowLevel::AlwaysOnTop);

    app->monitor = monitor_new(shell.clock);
    // The first sample fills the views at once; the histories start with the first refresh.
    SystemSample first = collect_sample(app->monitor);
    app->metrics = std::move(first.metrics);
    app->processes = std::move(first.processes);
    app->windows = std::move(first.windows);
    app->networks = std::move(first.networks);
    app->volumes = std::move(first.volumes);

    app->user_sessions = list_user_sessions();
    app->history =
        monitor_history_new(app->monitor.hardware.npu, app->settings.perfmon_enabled_ids, app->settings.watched_pid);
    if (shell.icon) app->icon_texture = window.load_texture("app_icon_tex", *shell.icon);

    app->services.clear();
    app->last_refresh = app->clock();
    app->user_name = current_user_name(shell.read_env);
    app->status_message = "準備完了";
    app->services_loading = true;

    start_service_load(*app);
    return app;
}

platform::AppCreator app_creator(AppShell shell) {
    return [shell = std::move(shell)](platform::WindowControl& window) -> std::unique_ptr<platform::GuiApp> {
        return build_app(window, shell);
    };
}

}  // namespace ui
