/*
 * Lets ImGui edit a std::string in place: the field works on the string's own storage, and when
 * typed text outgrows it, grow_string resizes the string and repoints ImGui's buffer to its
 * possibly moved data.
 */
#include "ui/widgets/text_input.h"

namespace ui {

namespace {

int grow_string(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        auto* text = static_cast<std::string*>(data->UserData);
        text->resize(static_cast<std::size_t>(data->BufTextLen));
        data->Buf = text->data();
    }
    return 0;
}

}  // namespace

bool input_string(const char* label, std::string& text, ImGuiInputTextFlags flags) {
    return ImGui::InputText(label, text.data(), text.capacity() + 1, flags | ImGuiInputTextFlags_CallbackResize,
                            grow_string, &text);
}

}  // namespace ui
