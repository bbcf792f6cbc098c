#include "ui/frame_hooks.h"

namespace ui {

void draw_active_dialog(TaskManagerApp& /*app*/, ImGuiContext& /*ctx*/) {}

}  // namespace ui
