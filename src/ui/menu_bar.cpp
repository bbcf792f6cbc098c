/*
 * Draws the menu row: the File, Options, View, Theme and Help menus, then a refresh button, a
 * palette symbol and a quick theme combo pushed toward the right edge. Each choice changes
 * `app.settings` and mostly saves it at once. The window that the exit and pin items act on
 * reaches `menu_bar`, which takes no window, through a thread-local pointer. `MenuWindowScope`
 * sets that pointer for its lifetime and restores the one before it, so scopes can nest. With no
 * scope alive the pointer is null, and those items leave the window alone.
 */
#include "ui/menu_bar.h"

#include <algorithm>
#include <optional>
#include <string>

#include <imgui_internal.h>

#include "config/config.h"
#include "snapshot/snapshot.h"
#include "ui/frame.h"
#include "ui/frame_hooks.h"
#include "ui/themes/theme.h"
#include "ui/widgets/paint.h"

using config::AppConfig;
using config::ConfirmMode;
using config::CpuLayout;
using config::KernelOverlay;
using config::Tab;
using config::UpdateSpeed;
using config::WindowPin;
using snapshot::SnapshotSource;
using snapshot::save_snapshot;

namespace ui {

namespace {

// Set only by `MenuWindowScope`. Being thread_local, each thread sees its own pointer, which is
// null until a scope on that thread sets it.
thread_local platform::WindowControl* g_menu_window = nullptr;

void save_settings(TaskManagerApp& app) { app.settings_file.save(app.settings); }

// A menu item that leaves its menu open when chosen, as check boxes and some radio items do.
bool item_keeping_menu_open(const char* label, bool selected) {
    // The flag is popped right after the item, so only this one item keeps its popup open when
    // clicked.
    ImGui::PushItemFlag(ImGuiItemFlags_SelectableDontClosePopup, true);
    const bool clicked = ImGui::MenuItem(label, nullptr, selected);
    ImGui::PopItemFlag();
    return clicked;
}

struct SpeedItem {
    const char* label;
    UpdateSpeed speed;
};
constexpr SpeedItem kSpeedItems[] = {
    {"高 (0.5秒)", UpdateSpeed::High},
    {"通常 (1.0秒)", UpdateSpeed::Normal},
    {"低 (2.0秒)", UpdateSpeed::Low},
    {"一時停止", UpdateSpeed::Paused},
};

struct LayoutItem {
    const char* label;
    CpuLayout layout;
};
constexpr LayoutItem kLayoutItems[] = {
    {"1グラフ、すべてのCPU", CpuLayout::Combined},
    {"1グラフ、1CPUごと", CpuLayout::PerCore},
};

}  // namespace

// Keeping the previous pointer lets an inner scope hand back the outer one's window when it ends.
MenuWindowScope::MenuWindowScope(platform::WindowControl& window) : previous_(g_menu_window) {
    g_menu_window = &window;
}

MenuWindowScope::~MenuWindowScope() { g_menu_window = previous_; }

void menu_file_contents(TaskManagerApp& app, platform::WindowControl* window) {
    if (ImGui::MenuItem("新しいタスクの実行(N)...")) app.active_dialog = ActiveDialog::NewTask;
    // The snapshot is taken only when `app.dialogs` is set. The status line changes only when
    // `save_snapshot` returns a text.
    if (ImGui::MenuItem("システム スナップショットを保存(S)...") && app.dialogs) {
        const SnapshotSource source{app.monitor.hardware, app.metrics, app.processes, app.services, app.networks};
        if (std::optional<std::string> status = save_snapshot(*app.dialogs, source)) app.status_message = *status;
    }
    ImGui::Separator();
    // No question first, whatever the confirmation setting says: that one is for ending processes.
    if (item_keeping_menu_open("タスク マネージャーの終了(X)", false) && window) window->close();
}

void menu_options_contents(TaskManagerApp& app, platform::WindowControl* window) {
    // The state read before the click decides both the new setting and the window level. For
    // example, a pinned window becomes `Normal` in both.
    const bool pinned = app.settings.window_pin == WindowPin::AlwaysOnTop;
    if (item_keeping_menu_open("常に手前に表示(A)", pinned)) {
        app.settings.window_pin = pinned ? WindowPin::Normal : WindowPin::AlwaysOnTop;
        if (window)
            window->set_window_level(pinned ? platform::WindowLevel::Normal : platform::WindowLevel::AlwaysOnTop);
        save_settings(app);
    }
    const bool prompt = app.settings.confirm_mode == ConfirmMode::Prompt;
    if (item_keeping_menu_open("終了時に確認ダイアログを表示", prompt)) {
        app.settings.confirm_mode = prompt ? ConfirmMode::Immediate : ConfirmMode::Prompt;
        save_settings(app);
    }
    ImGui::Separator();
    // Not saved here: the new tab reaches the file with the next save.
    if (ImGui::MenuItem("簡易グラフモード切替")) {
        // Leaving or entering compact mode always lands on the Performance tab.
        app.compact_mode = !app.compact_mode;
        app.settings.active_tab = Tab::Performance;
    }
}

void speed_submenu(TaskManagerApp& app) {
    for (const SpeedItem& item : kSpeedItems) {
        const bool selected = app.settings.update_speed == item.speed;
        // The current speed keeps the menu open; another one closes the whole menu chain.
        const bool clicked = selected ? item_keeping_menu_open(item.label, true) : ImGui::MenuItem(item.label);
        if (clicked && !selected) {
            app.settings.update_speed = item.speed;
            save_settings(app);
        }
    }
}

void cpu_graph_submenu(TaskManagerApp& app) {
    for (const LayoutItem& item : kLayoutItems) {
        const bool selected = app.settings.cpu_layout == item.layout;
        // Both layout items keep the menu open. Only a change of layout is saved.
        if (item_keeping_menu_open(item.label, selected) && !selected) {
            app.settings.cpu_layout = item.layout;
            save_settings(app);
        }
    }
}

void menu_view_contents(TaskManagerApp& app) {
    if (ImGui::MenuItem("最新の情報に更新 (F5)")) refresh_now(app);
    if (ImGui::BeginMenu("更新の速度(U)")) {
        speed_submenu(app);
        ImGui::EndMenu();
    }
    ImGui::Separator();
    if (ImGui::BeginMenu("CPU 履歴グラフ")) {
        cpu_graph_submenu(app);
        ImGui::EndMenu();
    }
    const bool shown = app.settings.kernel_overlay == KernelOverlay::Shown;
    if (item_keeping_menu_open("カーネル時間を表示する(K)", shown)) {
        app.settings.kernel_overlay = shown ? KernelOverlay::Hidden : KernelOverlay::Shown;
        save_settings(app);
    }
    ImGui::Separator();
    // Sets a rescanning status and replaces `npu_rx`, so the result of an earlier rescan still
    // under way is no longer read.
    if (ImGui::MenuItem("NPU ハードウェア再スキャン")) start_npu_rescan(app);
}

void menu_help_contents(TaskManagerApp& app) {
    if (ImGui::MenuItem("バージョン情報 & ショートカット...")) app.active_dialog = ActiveDialog::About;
}

void top_bar_extras(TaskManagerApp& app, ImGuiContext& ctx) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float gap = style.ItemSpacing.x;
    const char* const refresh_label = "↻ F5";
    const char* const symbol = "🎨";
    const float button_w = ImGui::CalcTextSize(refresh_label).x + style.FramePadding.x * 2;
    const float symbol_w = ImGui::CalcTextSize(symbol).x;
    const float combo_w = kQuickThemeWidth * app.dpi_scale;
    // For example, a 60 px button, 8 px gaps, a 20 px symbol and a 120 px combo give 216 px. With
    // the work area ending at x = 800, the extras start at 584.
    const float total = button_w + gap + symbol_w + gap + combo_w;

    // Laid out from the right edge; when the titles leave too little room the extras follow
    // them instead of drawing over them.
    const float right = ImGui::GetCurrentWindow()->WorkRect.Max.x;
    const float here = ImGui::GetCursorScreenPos().x;
    // Taking the larger of the cursor and the right-aligned start keeps the extras after the menu
    // titles when space is short.
    ImGui::SetCursorScreenPos(ImVec2(std::max(here, right - total), ImGui::GetCursorScreenPos().y));

    if (ImGui::Button(refresh_label)) refresh_now(app);
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(to_u32(app.palette.p7)), "%s", symbol);
    ImGui::SetNextItemWidth(combo_w);
    // The theme enum's value, narrowed to a byte, picks the title shown on the closed combo.
    const std::string title(theme_title(static_cast<std::uint8_t>(app.settings.theme)));
    if (ImGui::BeginCombo("##quick_theme", title.c_str())) {
        // The callback saves the configuration it is handed rather than reading `app.settings`
        // itself.
        quick_theme_options(app.settings, app.palette, ctx, app.dpi_scale,
                            [&app](const AppConfig& config) { app.settings_file.save(config); });
        ImGui::EndCombo();
    }
}

void draw_menu_bar(TaskManagerApp& app, ImGuiContext& ctx, platform::WindowControl* window) {
    if (ImGui::BeginMenu("ファイル(F)")) {
        menu_file_contents(app, window);
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("オプション(O)")) {
        menu_options_contents(app, window);
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("表示(V)")) {
        menu_view_contents(app);
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("テーマ(T)")) {
        menu_theme_contents(app.settings, app.palette, ctx, app.dpi_scale,
                            [&app](const AppConfig& config) { app.settings_file.save(config); });
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("ヘルプ(H)")) {
        menu_help_contents(app);
        ImGui::EndMenu();
    }
    top_bar_extras(app, ctx);
}

// Uses the window of the innermost `MenuWindowScope` alive on this thread, or none.
void menu_bar(TaskManagerApp& app, ImGuiContext& ctx) { draw_menu_bar(app, ctx, g_menu_window); }

}  // namespace ui
