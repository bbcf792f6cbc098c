#pragma once
// The titled card in which the views draw their panels: a filled, outlined, rounded frame
// around a strong title and, 4 pt below it, whatever the contents routine draws. The frame is
// one layout item, as wide as the wider of title and contents plus 8 pt on each side, so cards
// can stand side by side (SameLine) while each one's inside stays a top-down column.
#include <string_view>
#include <utility>

#include <imgui.h>

#include "ui/themes/palette.h"
#include "ui/widgets/fonts.h"

namespace ui {

inline constexpr float kGroupBoxMarginPt = 8.0f;
inline constexpr float kGroupBoxTitlePt = 12.5f;
inline constexpr float kGroupBoxTitleGapPt = 4.0f;

// What group_box_end needs of its begin. Opaque to callers; use group_box().
struct GroupBoxScope {
    ImDrawList* painter = nullptr;
    ImDrawListSplitter* layers = nullptr;
    const ThemePalette* palette = nullptr;
    ImVec2 origin;
    float margin = 0;
    float scale = 1;
};

GroupBoxScope group_box_begin(std::string_view title, const ThemePalette& palette, const FontSet& fonts);
void group_box_end(const GroupBoxScope& scope);

// Draws the box as the next item of the current window; `contents` (called once, with no
// arguments) draws inside it. The frame is painted behind the title and the contents.
template <class Contents>
void group_box(std::string_view title, const ThemePalette& palette, const FontSet& fonts, Contents&& contents) {
    const GroupBoxScope scope = group_box_begin(title, palette, fonts);
    std::forward<Contents>(contents)();
    group_box_end(scope);
}

}  // namespace ui
