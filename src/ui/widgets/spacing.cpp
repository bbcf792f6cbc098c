/*
 * Turns lengths in points into pixels with the font set's scale and lays out space and separator
 * lines as ordinary items. Each separator first reserves its whole area with a Dummy item, then
 * draws a line at least one pixel thick through the middle of that area onto the window's draw
 * list.
 */
#include "ui/widgets/spacing.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "ui/widgets/paint.h"

namespace ui {

void vertical_space(float pt, const FontSet& fonts) { ImGui::Dummy(ImVec2(0, pt * px_per_pt(fonts))); }

void spaced_separator(float pt, const FontSet& fonts, float width) {
    const float s = px_per_pt(fonts);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // A negative width stands for the rest of the row; the result is never below 0.
    const float w = std::max(0.0f, width < 0.0f ? ImGui::GetContentRegionAvail().x : width);
    const float height = pt * s;
    ImGui::Dummy(ImVec2(w, height));
    // Floored so the line falls on a whole pixel row; 92 does the same for the column.
    const float y = std::floor(at.y + height * 0.5f);
    ImGui::GetWindowDrawList()->AddLine(ImVec2(at.x, y), ImVec2(at.x + w, y), ImGui::GetColorU32(ImGuiCol_Separator),
                                        std::max(1.0f, s));
}

void spaced_vertical_separator(float pt, const FontSet& fonts) {
    const float s = px_per_pt(fonts);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = pt * s;
    const float height = ImGui::GetFrameHeight();
    ImGui::Dummy(ImVec2(width, height));
    const float x = std::floor(at.x + width * 0.5f);
    ImGui::GetWindowDrawList()->AddLine(ImVec2(x, at.y), ImVec2(x, at.y + height),
                                        ImGui::GetColorU32(ImGuiCol_Separator), std::max(1.0f, s));
}

}  // namespace ui
