#include "ui/frame_hooks.h"

namespace ui {

void menu_bar(TaskManagerApp& /*app*/, ImGuiContext& /*ctx*/) {}

}  // namespace ui
