#pragma once
// The three panels of the window: top (caption band, menu row, tabs), bottom (status bar) and
// the central area between them. They are fixed, undecorated toolkit windows that are never
// brought to the front over a dialog; the top and bottom ones take the heights their contents
// measured in the previous frame.
#include <imgui.h>

#include "ui/app.h"
#include "ui/base/ui_action.h"
#include "ui/widgets/geometry.h"

namespace ui {

// The window names of the panels that take the keyboard's focus: the text before "###" is what the toolkit's window
// list (Ctrl+Tab, held) shows; the part after it is the identity, which FindWindowByName("###top_panel") finds.
inline constexpr const char* kTopPanelName = "上部パネル###top_panel";
inline constexpr const char* kCentralPanelName = "表示エリア###central_panel";

struct PanelLayout {
    Rect top;     // empty in compact mode
    Rect bottom;  // empty in compact mode
    Rect central;
};

// The panels inside `viewport`; a panel height of 0 (not yet measured) or one that would leave
// the central area negative is cut to what fits.
PanelLayout panel_layout(const Rect& viewport, float top_height, float bottom_height, bool compact);

void draw_top_panel(TaskManagerApp& app, ImGuiContext& ctx, const PanelLayout& layout);
void draw_bottom_panel(TaskManagerApp& app, const PanelLayout& layout);
// Draws the active view and stores its action in `slot`.
void draw_central_panel(TaskManagerApp& app, const PanelLayout& layout, UiAction& slot);

}  // namespace ui
