// The menu row driven by the pointer, headless, on an application built with the fake back end:
// which items change and save which setting, which leave their menu open, and what the
// window, the file dialogs and the status line receive.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/app_test_support.h"
#include "support/fake_backend/fake_control.h"
#include "support/fake_backend/fake_probes.h"
#include "support/fake_backend/fake_sample.h"
#include "support/fake_backend/fake_sessions.h"
#include "support/fake_backend/fake_windows.h"
#include "ui/app.h"
#include "ui/frame_hooks.h"
#include "ui/menu_bar.h"
#include "ui/themes/palette.h"
#include "ui/widgets/headless_imgui.h"

#include <imgui_internal.h>

using config::AppConfig;
using config::ConfirmMode;
using config::CpuLayout;
using config::KernelOverlay;
using config::Tab;
using config::Theme;
using config::UpdateSpeed;
using config::WindowPin;
using config::load_config;

namespace {

// Stands in for the host's file dialogs. It records every default name and filter the app asks
// about, answers with `chosen`, and keeps written bytes in memory by path, so the snapshot tests
// can inspect both sides without touching the disk.
class FakeDialogs final : public platform::FileDialogs {
public:
    // Each call appends its default name, so `asked_names.size()` counts how often the save dialog
    // was shown. Left unset, `chosen` makes this return nullopt, which the cancelled-snapshot test
    // expects to write nothing and keep the status.
    std::optional<std::string> save(std::string_view default_name, const platform::FileTypeFilter& filter) override {
        asked_names.emplace_back(default_name);
        asked_filter = filter;
        return chosen;
    }
    std::optional<std::string> open() override { return std::nullopt; }
    // Always reports success; a second write to the same path replaces the first one's bytes.
    platform::Status write_file(const std::string& path, std::string_view bytes) override {
        written[path] = std::string(bytes);
        return platform::ok();
    }

    std::optional<std::string> chosen;
    std::vector<std::string> asked_names;
    platform::FileTypeFilter asked_filter;
    std::map<std::string, std::string> written;
};

// Builds the application itself rather than through the headless app fixture, and hosts only the
// menu row in a window of its own, so each test drives the row by pointer moves and clicks alone.
class MenuBar : public ::testing::Test {
protected:
    void SetUp() override {
        // The fake back end is reset before the app is built, so counters such as the sample calls
        // start from this test's own baseline.
        reset_fake_backend();
        dir = fresh_test_dir("pellora_menu_test_");

        ui::AppShell shell;
        shell.settings_dir = dir;
        // With no font bytes and no environment values, `build_app` runs on defaults only.
        shell.read_font = [](const std::string&) { return std::optional<std::vector<unsigned char>>{}; };
        shell.read_env = [](const char*) { return std::optional<std::string>{}; };
        shell.dialogs = dialogs;
        imgui.frame([] {});
        app = ui::build_app(window, shell);
        // The first services load is left waiting: nothing here depends on it.
        auto [tx, rx] = ui::make_one_shot_channel<ui::ServicesMessage>();
        services_tx.emplace(std::move(tx));
        app->services_rx = std::move(rx);
        frame();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void frame() {
        // Every frame draws a 900 by 500 undecorated host at the origin and records the menu bar's
        // ID seed and rectangle anew; `find`, `open_menu` and the tests' own hashes read these
        // after each frame.
        imgui.frame([&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(900, 500));
            ImGui::Begin("menu_host", nullptr, ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_NoDecoration);
            if (ImGui::BeginMenuBar()) {
                ImGuiWindow* host = ImGui::GetCurrentWindow();
                // The seed is the top of the ID stack inside the menu bar. Titles, the refresh
                // button and the theme box are hashed from it.
                bar_seed = host->IDStack.back();
                bar = host->MenuBarRect();
                // Through the frame hook, as the top panel calls it, with the window bound.
                std::optional<ui::MenuWindowScope> scope;
                // The scope is set only while `bind_window` holds and lives until the end of this
                // block, that is, across the `menu_bar` call. Without it, pin and exit still run,
                // but the fake window receives no level and no close.
                if (bind_window) scope.emplace(window);
                ui::menu_bar(*app, imgui.context());
                ImGui::EndMenuBar();
            }
            ImGui::End();
        });
    }

    // The drop-down at `depth` (0: a title's menu, 1: its submenu) when it was drawn this frame.
    static ImGuiWindow* popup(const char* name) {
        ImGuiWindow* w = ImGui::FindWindowByName(name);
        // A closed popup keeps its window object in the toolkit, so a lookup by name alone would
        // still find it; `Active` holds only for windows drawn in the last frame.
        return w && w->Active ? w : nullptr;
    }
    // Depth 0 gives "##Menu_00"; any other depth, including 2 or more, gives "##Menu_01".
    static ImGuiWindow* menu(int depth) { return popup(depth == 0 ? "##Menu_00" : "##Menu_01"); }

    // Moves the pointer along a line through `area` until the item `id` is hovered.
    std::optional<ImVec2> find(ImGuiID id, ImRect area, bool vertical, bool from_end = false) {
        // The scan runs in steps of two pixels, with one frame per position, and returns the first
        // point at which that frame saw `id` hovered. Vertical scans run 12 px inside the left
        // edge; horizontal scans run along the middle line. For a 900-wide bar, `from_end` tries x
        // = Min.x + 899, then + 897, and so on.
        const float length = vertical ? area.GetHeight() : area.GetWidth();
        for (float t = 1; t < length; t += 2) {
            const float along = from_end ? length - t : t;
            const ImVec2 at = vertical ? ImVec2(area.Min.x + 12, area.Min.y + along)
                                       : ImVec2(area.Min.x + along, (area.Min.y + area.Max.y) / 2);
            imgui.mouse_to(at.x, at.y);
            frame();
            if (GImGui->HoveredId == id) return at;
        }
        return std::nullopt;
    }

    void click(ImVec2 at) {
        // The press and release go through this fixture's `frame`, so the menu host is drawn on
        // every frame of the click.
        imgui.click(at, [this] { frame(); });
    }

    // Menu titles and menu items are selectables inside an id scope of their label.
    static ImGuiID menu_item_id(const char* label, ImGuiID seed) { return ImHashStr("", 0, ImHashStr(label, 0, seed)); }

    void open_menu(const char* title) {
        const std::optional<ImVec2> at = find(menu_item_id(title, bar_seed), bar, false);
        // These asserts end only this helper; the calling test goes on with the failure recorded.
        ASSERT_TRUE(at) << title;
        click(*at);
        ASSERT_TRUE(menu(0)) << title;
    }

    void choose(int depth, const char* label) {
        ImGuiWindow* w = menu(depth);
        ASSERT_TRUE(w) << label;
        const std::optional<ImVec2> at = find(menu_item_id(label, w->ID), w->Rect(), true);
        ASSERT_TRUE(at) << label;
        click(*at);
    }

    // Opens `title`, then each submenu of `path` in turn, then chooses the last entry.
    void pick(const char* title, std::vector<const char*> path) {
        open_menu(title);
        for (std::size_t i = 0; i < path.size(); ++i) {
            choose(static_cast<int>(i), path[i]);
            if (i + 1 < path.size()) {
                ASSERT_TRUE(menu(static_cast<int>(i) + 1)) << path[i];
            }
        }
    }

    // Tests remove config.json beforehand, so its presence shows that the action under test saved.
    bool saved() const { return std::filesystem::exists(dir / "config.json"); }
    AppConfig saved_config() const { return load_config(dir); }

    test_ui::HeadlessImGui imgui;
    FakeWindow window;
    std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
    std::filesystem::path dir;
    std::unique_ptr<ui::TaskManagerApp> app;
    std::optional<ui::OneShotSender<ui::ServicesMessage>> services_tx;
    bool bind_window = true;
    ImGuiID bar_seed = 0;
    ImRect bar;
};

TEST_F(MenuBar, CheckItemsToggleSaveAtOnceAndKeepTheMenuOpen) {
    struct Case {
        const char* menu;
        const char* item;
        std::function<bool(const AppConfig&)> ticked;
    };
    const Case cases[] = {
        {"オプション(O)", "常に手前に表示(A)",
         [](const AppConfig& c) { return c.window_pin == WindowPin::AlwaysOnTop; }},
        {"オプション(O)", "終了時に確認ダイアログを表示",
         [](const AppConfig& c) { return c.confirm_mode == ConfirmMode::Prompt; }},
        {"表示(V)", "カーネル時間を表示する(K)",
         [](const AppConfig& c) { return c.kernel_overlay == KernelOverlay::Shown; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Removing the file on each pass keeps one case's save from counting for the next.
        std::filesystem::remove(dir / "config.json");
        const bool before = c.ticked(app->settings);
        pick(c.menu, {c.item});
        EXPECT_EQ(c.ticked(app->settings), !before);
        ASSERT_TRUE(saved());
        EXPECT_EQ(saved_config(), app->settings);
        EXPECT_TRUE(menu(0));
        // This point lies inside the host window but outside every drop-down, so the click closes
        // the open menu.
        click(ImVec2(880, 480));  // outside: closes the menu for the next case
        ASSERT_FALSE(menu(0));
    }
}

TEST_F(MenuBar, PinningSendsTheWindowLevelBothWays) {
    pick("オプション(O)", {"常に手前に表示(A)"});
    // A check item leaves its menu open, so the same drop-down is still there for a second toggle.
    // The window receives the top level first, then the normal level, and the second state is the
    // one saved.
    choose(0, "常に手前に表示(A)");
    EXPECT_EQ(window.levels,
              (std::vector<platform::WindowLevel>{platform::WindowLevel::AlwaysOnTop, platform::WindowLevel::Normal}));
    EXPECT_EQ(saved_config().window_pin, WindowPin::Normal);
    EXPECT_EQ(app->settings.window_pin, WindowPin::Normal);
}

TEST_F(MenuBar, UpdateSpeedActsOnlyOnChangeAndThenClosesTheWholeMenu) {
    ASSERT_EQ(app->settings.update_speed, UpdateSpeed::Normal);
    // Choosing the speed already in force changes nothing, saves nothing and leaves both levels
    // open. Only a different speed saves and closes the whole menu.
    pick("表示(V)", {"更新の速度(U)", "通常 (1.0秒)"});
    EXPECT_FALSE(saved());
    EXPECT_TRUE(menu(0));
    EXPECT_TRUE(menu(1));

    choose(1, "一時停止");
    EXPECT_EQ(app->settings.update_speed, UpdateSpeed::Paused);
    EXPECT_EQ(saved_config().update_speed, UpdateSpeed::Paused);
    EXPECT_FALSE(menu(1));
    EXPECT_FALSE(menu(0));
}

TEST_F(MenuBar, CpuGraphLayoutSavesAndKeepsTheMenuOpen) {
    ASSERT_EQ(app->settings.cpu_layout, CpuLayout::PerCore);
    // The layout already set is chosen first, which saves nothing. The different layout afterwards
    // saves but, unlike the speed, keeps both levels open.
    pick("表示(V)", {"CPU 履歴グラフ", "1グラフ、1CPUごと"});
    EXPECT_FALSE(saved());

    choose(1, "1グラフ、すべてのCPU");
    EXPECT_EQ(app->settings.cpu_layout, CpuLayout::Combined);
    EXPECT_EQ(saved_config().cpu_layout, CpuLayout::Combined);
    EXPECT_TRUE(menu(1));
    EXPECT_TRUE(menu(0));
}

TEST_F(MenuBar, CompactGraphItemSwitchesToPerformanceWithoutSaving) {
    app->settings.active_tab = Tab::Processes;
    pick("オプション(O)", {"簡易グラフモード切替"});
    EXPECT_TRUE(app->compact_mode);
    EXPECT_EQ(app->settings.active_tab, Tab::Performance);
    EXPECT_FALSE(saved());
    EXPECT_FALSE(menu(0));
}

TEST_F(MenuBar, ButtonItemsActAndCloseTheMenu) {
    struct Case {
        const char* menu;
        const char* item;
        std::function<void(const ui::TaskManagerApp&)> check;
    };
    const Case cases[] = {
        {"ファイル(F)", "新しいタスクの実行(N)...",
         [](const ui::TaskManagerApp& a) { EXPECT_EQ(a.active_dialog, ui::ActiveDialog::NewTask); }},
        {"ヘルプ(H)", "バージョン情報 & ショートカット...",
         [](const ui::TaskManagerApp& a) { EXPECT_EQ(a.active_dialog, ui::ActiveDialog::About); }},
        {"表示(V)", "NPU ハードウェア再スキャン",
         [](const ui::TaskManagerApp& a) {
             EXPECT_TRUE(a.npu_rx.has_value());
             EXPECT_EQ(a.status_message, "NPU ハードウェアを再スキャンしています...");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // The preceding case opened a dialog, so each pass starts with none.
        app->active_dialog = ui::ActiveDialog::None;
        pick(c.menu, {c.item});
        c.check(*app);
        EXPECT_FALSE(menu(0));
        EXPECT_FALSE(saved());
    }
}

TEST_F(MenuBar, NewTaskDialogKeepsThePreviousCommand) {
    app->new_task_command = "notepad.exe";
    app->new_task_admin = true;
    pick("ファイル(F)", {"新しいタスクの実行(N)..."});
    EXPECT_EQ(app->active_dialog, ui::ActiveDialog::NewTask);
    EXPECT_EQ(app->new_task_command, "notepad.exe");
    EXPECT_TRUE(app->new_task_admin);
}

TEST_F(MenuBar, RefreshItemAndButtonSampleEvenWhilePausedAndSetNoStatus) {
    app->settings.update_speed = UpdateSpeed::Paused;
    app->status_message = "before";
    const bool loading = app->services_loading;

    const int before = fake_sample::calls().sample;
    pick("表示(V)", {"最新の情報に更新 (F5)"});
    EXPECT_EQ(fake_sample::calls().sample, before + 1);
    EXPECT_FALSE(menu(0));

    // The button is hashed straight on the bar seed, with no label scope. It is found by scanning
    // from the bar's right end, and each press adds exactly one sample, even while paused.
    const std::optional<ImVec2> button = find(ImHashStr("↻ F5", 0, bar_seed), bar, false, true);
    ASSERT_TRUE(button);
    click(*button);
    EXPECT_EQ(fake_sample::calls().sample, before + 2);
    EXPECT_EQ(app->status_message, "before");
    EXPECT_EQ(app->services_loading, loading);
}

TEST_F(MenuBar, ExitClosesTheWindowWithoutAsking) {
    // Exit closes the window once, even though confirmation is set to prompt, and opens no dialog.
    ASSERT_EQ(app->settings.confirm_mode, ConfirmMode::Prompt);
    pick("ファイル(F)", {"タスク マネージャーの終了(X)"});
    EXPECT_EQ(window.closes, 1);
    EXPECT_EQ(app->active_dialog, ui::ActiveDialog::None);
}

TEST_F(MenuBar, WithoutABoundWindowTheWindowItemsStillSaveButSendNothing) {
    bind_window = false;
    pick("オプション(O)", {"常に手前に表示(A)"});
    EXPECT_TRUE(window.levels.empty());
    EXPECT_EQ(saved_config().window_pin, WindowPin::AlwaysOnTop);
    // This closes the options menu before the next title is opened.
    click(ImVec2(880, 480));
    pick("ファイル(F)", {"タスク マネージャーの終了(X)"});
    EXPECT_EQ(window.closes, 0);
}

TEST_F(MenuBar, SnapshotWritesTheChosenFileAndReportsIt) {
    dialogs->chosen = "C:\\out\\snap.json";
    pick("ファイル(F)", {"システム スナップショットを保存(S)..."});
    ASSERT_EQ(dialogs->asked_names.size(), 1u);
    // `rfind` at position 0 succeeds only when the default name begins with that prefix.
    EXPECT_EQ(dialogs->asked_names[0].rfind("Pellora_Snapshot_", 0), 0u);
    EXPECT_EQ(dialogs->asked_filter.name, "JSON");
    EXPECT_EQ(dialogs->asked_filter.extension, "json");
    ASSERT_EQ(dialogs->written.count("C:\\out\\snap.json"), 1u);
    // The written text begins with an opening brace, as a JSON object does.
    EXPECT_EQ(dialogs->written["C:\\out\\snap.json"].front(), '{');
    EXPECT_EQ(app->status_message, "スナップショットを保存しました: C:\\out\\snap.json");
    EXPECT_FALSE(menu(0));
}

TEST_F(MenuBar, CancelledSnapshotLeavesTheStatus) {
    app->status_message = "before";
    pick("ファイル(F)", {"システム スナップショットを保存(S)..."});
    EXPECT_EQ(dialogs->asked_names.size(), 1u);
    EXPECT_TRUE(dialogs->written.empty());
    EXPECT_EQ(app->status_message, "before");
}

TEST_F(MenuBar, QuickThemeBoxSitsAtTheRightEndAndSavesTheChosenTheme) {
    const ImGuiID box = ImHashStr("##quick_theme", 0, bar_seed);
    // Its hovered span from the right: the box is 168 wide and ends at the bar's inner edge.
    const std::optional<ImVec2> right = find(box, bar, false, true);
    ASSERT_TRUE(right);
    // Because the scan starts from the right, the first hovered point must lie within 20 px of the
    // bar's inner edge.
    EXPECT_GT(right->x, bar.Max.x - 20);
    float left = right->x;
    // The pointer steps one pixel left per frame and stops at the first x that leaves the box, so
    // `left` ends as the leftmost hovered x. `right->x - left` is then the hovered width.
    for (;; left -= 1) {
        imgui.mouse_to(left - 1, right->y);
        frame();
        if (GImGui->HoveredId != box) break;
    }
    EXPECT_NEAR(right->x - left, 168, 4);

    click(*right);
    ImGuiWindow* list = popup("##Combo_00");
    ASSERT_TRUE(list);
    const int modern_dark = 3;
    // Combo entries are hashed as their label inside a scope seeded by the integer index on the
    // list window's ID. Here that is index 3 on "##Combo_00".
    const ImGuiID entry = ImHashStr(std::string(ui::theme_title(modern_dark)).c_str(), 0,
                                    ImHashData(&modern_dark, sizeof modern_dark, list->ID));
    const std::optional<ImVec2> at = find(entry, list->Rect(), true);
    ASSERT_TRUE(at);
    click(*at);
    EXPECT_EQ(app->settings.theme, Theme::ModernDark);
    EXPECT_EQ(app->palette.theme_index, modern_dark);
    EXPECT_EQ(saved_config().theme, Theme::ModernDark);
}

TEST_F(MenuBar, ThemeMenuSavesIntoTheSettingsFolder) {
    // With an empty path, `pick` only opens the theme menu. Its entries are found as the combo's
    // are, from index 5 on the drop-down's ID, and choosing one saves the theme and closes the
    // menu.
    pick("テーマ(T)", {});
    ImGuiWindow* w = menu(0);
    ASSERT_TRUE(w);
    const int sakura = 5;
    const ImGuiID entry =
        ImHashStr(std::string(ui::theme_title(sakura)).c_str(), 0, ImHashData(&sakura, sizeof sakura, w->ID));
    const std::optional<ImVec2> at = find(entry, w->Rect(), true);
    ASSERT_TRUE(at);
    click(*at);
    EXPECT_EQ(saved_config().theme, Theme::SakuraLight);
    EXPECT_FALSE(menu(0));
}

}  // namespace
