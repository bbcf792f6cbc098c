#pragma once
// What the frame update calls in the parts of the shell that are built on top of it: the
// background loaders, the action step, the dialogs, the menu bar and the central views.
#include <imgui.h>

#include "platform/gui_host.h"
#include "ui/app.h"
#include "ui/base/ui_action.h"

namespace ui {

// Starts a services load on a worker thread of its own; its result (the list, or the failure
// text, also when the listing threw) arrives through a fresh `services_rx`, replacing (and so
// discarding) any load still under way. Sets no status unless the system refuses the thread:
// then the load ends at once with "バックグラウンド処理を開始できませんでした: " and the reason,
// and false tells the caller to leave that status standing.
bool start_service_load(TaskManagerApp& app);

// Starts an NPU rescan on a worker thread; its result arrives through a fresh `npu_rx`. A
// refused thread ends it at once, as for the services load.
void start_npu_rescan(TaskManagerApp& app);

// Carries out the one action the central view returned this frame; `window` takes the
// repaint request of an action whose outcome should show before the next timed frame.
void carry_out_action(TaskManagerApp& app, platform::WindowControl& window, UiAction action);

// Draws the open dialog and acts on what its buttons hand back.
void draw_active_dialog(TaskManagerApp& app, ImGuiContext& ctx);

// The menu row's contents, drawn inside its menu bar.
void menu_bar(TaskManagerApp& app, ImGuiContext& ctx);

// Draws the active view into the current window and returns its action; `just_chosen` on the
// frame the view is chosen, when the scroll areas of its own start at their top.
UiAction central_panel(TaskManagerApp& app, bool just_chosen);

}  // namespace ui
