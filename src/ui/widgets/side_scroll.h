#pragma once
// A table box that scrolls sideways as a whole: the header and the rows move together under one
// horizontal scroll bar at the bottom of the box, so each column stays under its title, while
// the rows scroll up and down on their own with their bar at the box's right edge, in view at
// every sideways position. The box is as wide as its header. A line of cells (the header, a row)
// may keep its leading cells in place at the left edge of the box's view while the cells after
// them scroll sideways beneath them (PinnedLeadingCells). A box scrolled to its end stays at its
// end when its width changes (a scroll bar appearing beside it), so its last column stays whole.
//
//   side_scroll_box_begin("box", size);        the box's area, as a child window
//   ...the header items, left to right...
//   const SideScrollRows rows = side_scroll_rows_begin("rows", 6, fonts, 0, -1);
//   ...the rows, laid out from the cursor (it already stands the sideways scroll to the left)...
//   side_scroll_rows_end(rows);
//   ImGui::EndChild();                          the box
#include <imgui.h>

#include "ui/widgets/fonts.h"

namespace ui {

// Opens the box (a child window of `size` pixels, both above 0, that scrolls sideways only).
void side_scroll_box_begin(const char* id, ImVec2 size);

struct SideScrollRows {
    bool visible = false;    // the rows area is drawn at all
    float offset = 0;        // the box's sideways scroll, pixels
    float header_right = 0;  // screen x where the header ends
};

// Below the header: a separator of `separator_pt` across the visible width, then the rows area
// (child `id`) filling the rest of the box. `content_height` is the rows' height in pixels when
// known (0: measured from what is drawn); a `scroll_y` of 0 or more scrolls the rows there at
// once, a negative one keeps their position.
SideScrollRows side_scroll_rows_begin(const char* id, float separator_pt, const FontSet& fonts, float content_height,
                                      float scroll_y);
void side_scroll_rows_end(const SideScrollRows& rows);

// One line of cells whose leading cells stand still at the left edge of the box's view, over
// the cells after them as they scroll sideways; for the header (drawn in the box) and for a row
// (drawn in the rows area). Made before the first cell; after_pinned() between the last pinned
// cell and the ImGui::SameLine() before the next one; the others are clipped to the right of
// the pinned ones, for drawing and for the pointer alike, until the line ends with the object.
// Outside a box nothing moves.
class PinnedLeadingCells {
public:
    PinnedLeadingCells();
    ~PinnedLeadingCells();
    PinnedLeadingCells(const PinnedLeadingCells&) = delete;
    PinnedLeadingCells& operator=(const PinnedLeadingCells&) = delete;
    void after_pinned();

private:
    float offset_ = 0;  // the box's sideways scroll
    float content_right_ = 0;
    bool clipped_ = false;
};

}  // namespace ui
