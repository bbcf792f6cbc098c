#pragma once
// The application object: owns the program's state for the life of the window.
#include <memory>
#include <string>

#include "platform/gui_host.h"
#include "ui/fonts.h"

namespace ui {

class TaskManagerApp final : public platform::GuiApp {
public:
    explicit TaskManagerApp(platform::WindowControl& window);

    void update(platform::WindowControl& window) override;
    void on_dpi_changed(float old_scale, float new_scale) override;

    FontSet fonts;
    std::string status_message = "準備完了";
};

// The toolkit's creator: called once, after the window and its OpenGL context exist.
std::unique_ptr<platform::GuiApp> app_creator(platform::WindowControl& window);

}  // namespace ui
