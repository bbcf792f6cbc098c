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

// Where the window holding a box keeps, from one frame to the next, the width at which the box
// stood scrolled to its end (0: it did not).
ImGuiID end_width_key(ImGuiID box_id) { return ImHashStr("side_scroll_end_width", 0, box_id); }

// A sideways scroll target past any end: the toolkit clamps it to the box's end.
constexpr float kPastTheEnd = 1e9f;

}  // namespace

void side_scroll_box_begin(const char* id, ImVec2 size) {
    // A box at its end whose width changes is put at its new end (else its last column would be
    // cut by the change until the user scrolls); only then, so that a wheel or a drag away from
    // the end is never undone.
    // The width kept is the window's, which the toolkit holds in whole pixels.
    const float end_width = ImGui::GetStateStorage()->GetFloat(end_width_key(ImGui::GetID(id)), 0.0f);
    const float scroll_x = end_width > 0.0f && end_width != ImTrunc(size.x) ? kPastTheEnd : -1.0f;
    ImGui::SetNextWindowScroll(ImVec2(scroll_x, 0.0f));  // the rows scroll up and down, not the box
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
    ImGuiWindow* box = ImGui::GetCurrentWindow();
    // The box is as wide as the header, and the rows' bar beside it so the last column clears it.
    box->DC.CursorMaxPos.x = rows.header_right + (vertical_bar ? ImGui::GetStyle().ScrollbarSize : 0.0f);
    // The scroll is whole pixels, its end need not be.
    const bool at_end = box->ScrollMax.x > 0.0f && box->Scroll.x >= box->ScrollMax.x - 1.0f;
    box->ParentWindow->DC.StateStorage->SetFloat(end_width_key(box->ChildId), at_end ? box->Size.x : 0.0f);
}

PinnedLeadingCells::PinnedLeadingCells() : offset_(box_scroll()) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    content_right_ = window->DC.CursorMaxPos.x;
    // The line is laid out as it scrolls; its pinned cells are moved back by the scroll.
    window->DC.CursorPos.x += offset_;
}

void PinnedLeadingCells::after_pinned() {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const float pinned_right = window->DC.CursorPosPrevLine.x;
    // The next cell follows where the unmoved pinned cells would end, and the moved ones widen
    // neither the box's content nor its scroll range.
    window->DC.CursorPosPrevLine.x -= offset_;
    window->DC.CursorMaxPos.x = std::max(content_right_, window->DC.CursorPosPrevLine.x);
    const ImRect clip = window->ClipRect;
    // The toolkit tests the pointer against this clip too, so a cell beneath the pinned ones
    // takes no click meant for them.
    ImGui::PushClipRect(ImVec2(std::min(pinned_right, clip.Max.x), clip.Min.y), clip.Max, true);
    clipped_ = true;
}

PinnedLeadingCells::~PinnedLeadingCells() {
    if (clipped_) ImGui::PopClipRect();
}

}  // namespace ui
