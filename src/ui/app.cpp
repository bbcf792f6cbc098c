#include "ui/app.h"

#include <imgui.h>

namespace ui {

namespace {
// A timed refresh must land on the first frame at or after its interval.
constexpr double kMaxFrameGapSecs = 0.25;
}  // namespace

TaskManagerApp::TaskManagerApp(platform::WindowControl& window) {
    fonts = install_fonts(*ImGui::GetIO().Fonts, read_font_file, window.dpi_scale());
    ImGui::StyleColorsLight();
    ImGui::GetStyle().ScaleAllSizes(window.dpi_scale());
}

void TaskManagerApp::on_dpi_changed(float old_scale, float new_scale) {
    fonts = install_fonts(*ImGui::GetIO().Fonts, read_font_file, new_scale);
    ImGui::GetStyle().ScaleAllSizes(new_scale / old_scale);
}

void TaskManagerApp::update(platform::WindowControl& window) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const float bar_height = ImGui::GetFrameHeightWithSpacing();
    const ImGuiWindowFlags panel = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;

    ImGui::SetNextWindowPos(viewport->WorkPos);
    ImGui::SetNextWindowSize(ImVec2(viewport->WorkSize.x, viewport->WorkSize.y - bar_height));
    ImGui::Begin("central_panel", nullptr, panel);
    ImGui::End();

    ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x, viewport->WorkPos.y + viewport->WorkSize.y - bar_height));
    ImGui::SetNextWindowSize(ImVec2(viewport->WorkSize.x, bar_height));
    ImGui::Begin("status_bar", nullptr, panel);
    ImGui::TextUnformatted(status_message.c_str());
    ImGui::End();

    window.request_repaint_after(kMaxFrameGapSecs);
}

std::unique_ptr<platform::GuiApp> app_creator(platform::WindowControl& window) {
    return std::make_unique<TaskManagerApp>(window);
}

}  // namespace ui
