#include "ui/widgets/side_scroll.h"

#include <imgui_internal.h>

#include "ui/widgets/spacing.h"

namespace ui {

void side_scroll_box_begin(const char* id, ImVec2 size) {
    ImGui::SetNextWindowScroll(ImVec2(-1.0f, 0.0f));  // the rows scroll up and down, not the box
    ImGui::BeginChild(id, size, ImGuiChildFlags_None,
                      ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_HorizontalScrollbar);
}

SideScrollRows side_scroll_rows_begin(const char* id, float separator_pt, const FontSet& fonts, float content_height,
                                      float scroll_y) {
    ImGuiWindow* box = ImGui::GetCurrentWindow();
    SideScrollRows rows;
    rows.offset = box->Scroll.x;
    rows.header_right = box->DC.CursorMaxPos.x;
    // At the start of a line the space available is the visible width, wherever the box scrolls.
    const float width = ImGui::GetContentRegionAvail().x;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + rows.offset);
    spaced_separator(separator_pt, fonts, width);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + rows.offset);
    // The rows area stands still in the box's view and moves its contents instead. Its own
    // content counts as no width, so a sideways wheel over the rows reaches the box.
    ImGui::SetNextWindowScroll(ImVec2(0.0f, scroll_y));
    ImGui::SetNextWindowContentSize(ImVec2(1.0f, content_height));
    rows.visible = ImGui::BeginChild(id, ImVec2(width, 0), ImGuiChildFlags_None, ImGuiWindowFlags_NoBackground);
    if (rows.offset > 0) ImGui::Unindent(rows.offset);
    return rows;
}

void side_scroll_rows_end(const SideScrollRows& rows) {
    const bool vertical_bar = ImGui::GetCurrentWindow()->ScrollbarY;
    if (rows.offset > 0) ImGui::Indent(rows.offset);
    ImGui::EndChild();
    // The box is as wide as the header, and the rows' bar beside it so the last column clears it.
    ImGui::GetCurrentWindow()->DC.CursorMaxPos.x =
        rows.header_right + (vertical_bar ? ImGui::GetStyle().ScrollbarSize : 0.0f);
}

}  // namespace ui
