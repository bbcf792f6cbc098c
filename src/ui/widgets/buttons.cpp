/*
 * Measures buttons sized to their text and lays rows of them out from the right edge of the
 * current line. button_width and buttons_width give widths from the style's frame padding and item
 * spacing. right_aligned_buttons places a row from the left edge that right_aligned_buttons_left
 * computes, and confirm_cancel_row builds the dialog row on top of it. leftward_button instead
 * steps a caller's right edge leftwards.
 */
#include "ui/widgets/buttons.h"

#include <algorithm>
#include <array>
#include <string>

#include <imgui.h>

#include "ui/themes/theme_look.h"

namespace ui {

float button_width(std::string_view label) {
    // The end pointer lets CalcTextSize measure the view without a terminating null.
    return ImGui::CalcTextSize(label.data(), label.data() + label.size()).x + ImGui::GetStyle().FramePadding.x * 2;
}

float buttons_width(std::span<const std::string_view> labels) {
    float total = 0;
    for (const std::string_view label : labels) total += button_width(label);
    // A row of n buttons has n - 1 gaps: widths 60 and 80 with spacing 8 give 148.
    if (!labels.empty()) total += ImGui::GetStyle().ItemSpacing.x * static_cast<float>(labels.size() - 1);
    return total;
}

float right_aligned_buttons_left(std::span<const std::string_view> labels) {
    const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    // When the row is wider than the space left, it starts at the cursor and runs past the right
    // edge instead of starting left of the cursor.
    return std::max(ImGui::GetCursorScreenPos().x, right - buttons_width(labels));
}

std::optional<std::size_t> right_aligned_buttons(const char* id, std::span<const std::string_view> labels,
                                                 ButtonRowLook look) {
    std::optional<std::size_t> clicked;
    if (labels.empty()) return clicked;
    ImGui::PushID(id);
    const float y = ImGui::GetCursorScreenPos().y;
    float x = right_aligned_buttons_left(labels);
    ImGui::BeginDisabled(!look.enabled);
    // Drawn left to right, the last label first, so that labels[0] ends at the right edge.
    for (std::size_t k = labels.size(); k-- > 0;) {
        ImGui::SetCursorScreenPos(ImVec2(x, y));
        const std::string_view label = labels[k];
        // text_colours may be shorter than labels; labels past its end keep the style's text
        // colour.
        const std::optional<Rgba> colour = k < look.text_colours.size() ? look.text_colours[k] : std::nullopt;
        if (colour) ImGui::PushStyleColor(ImGuiCol_Text, straight_alpha(*colour));
        const std::string text(label);
        // A click counts only while the row is enabled; the label, copied here to get a
        // terminating null, also serves as the button's ID within the pushed id scope.
        if (ImGui::Button(text.c_str()) && look.enabled) clicked = k;
        if (colour) ImGui::PopStyleColor();
        x += button_width(label) + ImGui::GetStyle().ItemSpacing.x;
    }
    ImGui::EndDisabled();
    ImGui::PopID();
    return clicked;
}

bool leftward_button(std::string_view label, float& right, float top) {
    const float width = button_width(label);
    ImGui::SetCursorScreenPos(ImVec2(right - width, top));
    const std::string text(label);
    const bool clicked = ImGui::Button(text.c_str());
    // After this step, right is the right edge for the next button to the left.
    right -= width + ImGui::GetStyle().ItemSpacing.x;
    return clicked;
}

DialogChoice confirm_cancel_row(const char* id, std::string_view confirm_label, std::optional<Rgba> confirm_colour) {
    const std::array<std::string_view, 2> labels = {"キャンセル", confirm_label};
    const std::array<std::optional<Rgba>, 2> colours = {std::nullopt, confirm_colour};
    // No click maps to labels.size(), which is 2, and so falls to None; index 0 is "キャンセル", the
    // button at the far right.
    switch (right_aligned_buttons(id, labels, {.text_colours = colours}).value_or(labels.size())) {
    case 0: return DialogChoice::Cancel;
    case 1: return DialogChoice::Confirm;
    default: return DialogChoice::None;
    }
}

}  // namespace ui
