#include "ui/widgets/side_scroll.h"

#include <algorithm>

#include <imgui_internal.h>

#include "ui/widgets/spacing.h"

namespace ui {
namespace {

// The sideways scroll of the box that the current window is (the header's) or lies in (the rows').
float box_scroll() {
    for (ImGuiWindow* w = ImGui::GetCurrentWindow(); w != nullptr && (w->Flags & ImGuiWindowFlags_ChildWindow);
         w = w->ParentWindow) {
        if (w->Flags & ImGuiWindowFlags_HorizontalScrollbar) return w->Scroll.x;
    }
    return 0.0f;
}

}  // namespace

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

PinnedFirstCell::PinnedFirstCell() : offset_(box_scroll()) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    content_right_ = window->DC.CursorMaxPos.x;
    // The line is laid out as it scrolls; its first cell is moved back by the scroll.
    window->DC.CursorPos.x += offset_;
}

void PinnedFirstCell::after_first() {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const float first_right = window->DC.CursorPosPrevLine.x;
    // The next cell follows where the unmoved first cell would end, and the moved one widens
    // neither the box's content nor its scroll range.
    window->DC.CursorPosPrevLine.x -= offset_;
    window->DC.CursorMaxPos.x = std::max(content_right_, window->DC.CursorPosPrevLine.x);
    const ImRect clip = window->ClipRect;
    ImGui::PushClipRect(ImVec2(std::min(first_right, clip.Max.x), clip.Min.y), clip.Max, true);
    clipped_ = true;
}

PinnedFirstCell::~PinnedFirstCell() {
    if (clipped_) ImGui::PopClipRect();
}

}  // namespace ui
