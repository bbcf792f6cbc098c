#include "ui/frame_panels.h"

#include <algorithm>

#include <imgui_internal.h>

#include "ui/frame_hooks.h"
#include "ui/status_bar.h"
#include "ui/top_panel.h"

namespace ui {

PanelLayout panel_layout(const Rect& viewport, float top_height, float bottom_height, bool compact) {
    PanelLayout layout;
    if (compact) {
        layout.top = Rect{viewport.x0, viewport.y0, viewport.x1, viewport.y0};
        layout.bottom = Rect{viewport.x0, viewport.y1, viewport.x1, viewport.y1};
        layout.central = viewport;
        return layout;
    }
    const float total = std::max(0.0f, viewport.height());
    const float top = std::clamp(top_height, 0.0f, total);
    const float bottom = std::clamp(bottom_height, 0.0f, total - top);
    layout.top = Rect{viewport.x0, viewport.y0, viewport.x1, viewport.y0 + top};
    layout.bottom = Rect{viewport.x0, viewport.y0 + total - bottom, viewport.x1, viewport.y0 + total};
    layout.central = Rect{viewport.x0, layout.top.y1, viewport.x1, layout.bottom.y0};
    return layout;
}

namespace {

constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                         ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;

// The panel's window; its height for the next frame is what its contents took this time.
bool begin_panel(const char* id, const Rect& r, ImGuiWindowFlags flags) {
    ImGui::SetNextWindowPos(ImVec2(r.x0, r.y0));
    ImGui::SetNextWindowSize(ImVec2(r.width(), std::max(1.0f, r.height())));
    return ImGui::Begin(id, nullptr, flags);
}

// The panel `name` forgets the item the keyboard's focus was on, which it may no longer draw:
// Ctrl+Tab back into it lands on its first item, and a focus still inside it moves there.
void forget_focus(const char* name) {
    ImGuiWindow* panel = ImGui::FindWindowByName(name);
    if (panel == nullptr) return;
    panel->NavLastIds[ImGuiNavLayer_Main] = 0;
    panel->NavLastChildNavWindow = nullptr;
    if (GImGui->NavWindow != nullptr && ImGui::IsWindowChildOf(GImGui->NavWindow, panel, false)) {
        ImGui::FocusWindow(panel);
        ImGui::NavInitWindow(panel, true);
    }
}

float measured_height() {
    return ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y + ImGui::GetStyle().WindowPadding.y;
}

}  // namespace

void draw_top_panel(TaskManagerApp& app, ImGuiContext& ctx, const PanelLayout& layout) {
    // The top and central panels take the keyboard's focus (Ctrl+Tab moves it between them and
    // the dialogs); the status bar has nothing to press.
    begin_panel(kTopPanelName, layout.top, kPanelFlags & ~ImGuiWindowFlags_NoNav);
    top_panel(app, ctx);
    app.top_panel_height = measured_height();
    ImGui::End();
}

void draw_bottom_panel(TaskManagerApp& app, const PanelLayout& layout) {
    begin_panel("bottom_panel", layout.bottom, kPanelFlags);
    status_bar(app);
    app.bottom_panel_height = measured_height();
    ImGui::End();
}

void draw_central_panel(TaskManagerApp& app, const PanelLayout& layout, UiAction& slot) {
    // A view taller than the panel (a small window) scrolls, so every part of it can be reached;
    // another view starts at its top, in the panel and in the scroll areas of its own, and the
    // keyboard comes back to its first item.
    const bool chosen = app.central_tab != app.settings.active_tab;
    if (chosen) {
        ImGui::SetNextWindowScroll(ImVec2(0, 0));
        forget_focus(kCentralPanelName);
    }
    app.central_tab = app.settings.active_tab;
    begin_panel(kCentralPanelName, layout.central,
                kPanelFlags & ~(ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoScrollbar));
    slot = central_panel(app, chosen);
    ImGui::End();
}

}  // namespace ui
