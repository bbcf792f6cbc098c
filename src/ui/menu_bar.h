#pragma once
// The menu row: the File, Options, View, Theme and Help menus and, at the right end, the
// refresh button, the palette symbol and the quick theme box. The bar acts on the application
// object directly: settings changed here are saved at once, dialogs are opened by setting
// `active_dialog`, and it never hands back a UiAction.
#include <imgui.h>

#include "platform/gui_host.h"
#include "ui/app.h"

namespace ui {

inline constexpr float kQuickThemeWidth = 168.0f;  // logical pixels

// The window that the exit and always-on-top items command. The frame hook `menu_bar` has no
// window parameter, so the caller of the frame binds it for the frames it runs; while nothing
// is bound those two items still change (and save) the setting but send no command.
class MenuWindowScope {
public:
    explicit MenuWindowScope(platform::WindowControl& window);
    ~MenuWindowScope();
    MenuWindowScope(const MenuWindowScope&) = delete;
    MenuWindowScope& operator=(const MenuWindowScope&) = delete;

private:
    platform::WindowControl* previous_;
};

// The whole bar, drawn on a row laid out left to right: a window's menu bar (between
// BeginMenuBar and EndMenuBar) or the top panel's menu row. `window` may be null: see
// MenuWindowScope.
void draw_menu_bar(TaskManagerApp& app, ImGuiContext& ctx, platform::WindowControl* window);

// The bodies of the menus, each drawn while its menu is open.
void menu_file_contents(TaskManagerApp& app, platform::WindowControl* window);
void menu_options_contents(TaskManagerApp& app, platform::WindowControl* window);
void menu_view_contents(TaskManagerApp& app);
void menu_help_contents(TaskManagerApp& app);
void speed_submenu(TaskManagerApp& app);
void cpu_graph_submenu(TaskManagerApp& app);

// The right end of the bar, laid out from the right edge of the window's work area leftwards: the quick theme box, the
// palette symbol and the "↻ F5" button.
void top_bar_extras(TaskManagerApp& app, ImGuiContext& ctx);

}  // namespace ui
