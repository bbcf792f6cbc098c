#pragma once
// Buttons sized to their text and rows of them aligned to the right edge, for the views' bars
// and the dialogs. Lengths are the toolkit's pixels; positions are the current window's.
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "ui/themes/palette.h"

namespace ui {

// The width of a button showing `label`: its text and the frame padding on both sides.
float button_width(std::string_view label);

// The width of a row of these buttons, the style's item spacing between them.
float buttons_width(std::span<const std::string_view> labels);

// How a row of right_aligned_buttons looks: disabled (faded, not clickable) unless `enabled`;
// text_colours[i], when set, is the text colour (premultiplied) of labels[i].
struct ButtonRowLook {
    bool enabled = true;
    std::span<const std::optional<Rgba>> text_colours = {};
};

// Buttons at the right end of the current row: labels[0] stands at the far right, the others
// leftwards in order, drawn left to right; a row wider than the room left starts at the cursor.
// Returns the index of the button clicked, or none. `id` scopes their identities.
std::optional<std::size_t> right_aligned_buttons(const char* id, std::span<const std::string_view> labels,
                                                 ButtonRowLook look = {});

// The left edge (screen x) the buttons of right_aligned_buttons take up in the current row, so
// that text before them can be clipped there.
float right_aligned_buttons_left(std::span<const std::string_view> labels);

// A button whose right edge stands at the screen x `right` and its top at the screen y `top`;
// `right` then moves left past it and the item spacing, for the next one. True when clicked.
bool leftward_button(std::string_view label, float& right, float top);

// The confirm and "キャンセル" buttons of a dialog at the right end of the current row, in the
// order Windows gives them: "キャンセル" at the right edge, the confirm button to its left, its
// text in `confirm_colour` when set.
enum class DialogChoice { None, Confirm, Cancel };
DialogChoice confirm_cancel_row(const char* id, std::string_view confirm_label = "OK",
                                std::optional<Rgba> confirm_colour = std::nullopt);

}  // namespace ui
