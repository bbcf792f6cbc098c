#include "ui/frame_hooks.h"

namespace ui {

void carry_out_action(TaskManagerApp& /*app*/, ImGuiContext& /*ctx*/, UiAction /*action*/) {}

}  // namespace ui
