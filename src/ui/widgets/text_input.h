#pragma once
// A text field that edits a std::string itself, growing it as needed, so that a long command
// line or search text is never cut short at a fixed buffer size.
#include <string>

#include <imgui.h>

namespace ui {

// ImGui::InputText over `text`; true when the text changed (or as `flags` ask).
bool input_string(const char* label, std::string& text, ImGuiInputTextFlags flags = 0);

}  // namespace ui
