#pragma once
// The toolkit look of a theme: first as plain data derived from the palette (what each widget
// state is filled, outlined and written with), then installed on an ImGuiStyle.
#include <cstdint>

#include <imgui.h>

#include "ui/themes/palette.h"

namespace ui {

// Colours of the look are premultiplied (channel already multiplied by alpha); only the
// hovered fill has an alpha below 255, so only it differs from its straight form.
struct Stroke {
    float width = 0;
    Rgba colour;
};

struct WidgetLook {
    Rgba bg_fill;
    Stroke bg_stroke;  // the outline
    Stroke fg_stroke;  // text and marks
    float rounding = 0;
};

struct ThemeLook {
    BaseLook base = BaseLook::Light;
    Rgba window_fill;
    Rgba panel_fill;
    Rgba faint_bg;
    Rgba extreme_bg;
    Rgba code_bg;
    Rgba text;
    Rgba selection_fill;
    Stroke selection_stroke;
    WidgetLook noninteractive;
    WidgetLook inactive;
    WidgetLook hovered;
    WidgetLook active;
    float window_rounding = 0;
    float menu_rounding = 0;
};

// p9 at one quarter, premultiplied: each channel * 0.25 + 0.5, truncated; alpha 64.
Rgba hovered_fill(Rgba p9);

ThemeLook theme_look(const ThemePalette& palette);

// The contrast ratio of two opaque colours by their relative luminance (sRGB): from 1 (equal)
// to 21 (black on white).
double contrast_ratio(Rgba a, Rgba b);

// The selected first cell of a table row, the same at rest and under the mouse: the selection
// fill p9 (not the pale hover fill), and text in p10 where it stands at 4.5:1 or better on p9,
// else in black or white, whichever stands out more.
struct CellColours {
    Rgba fill;
    Rgba text;
};
CellColours selected_cell_colours(const ThemePalette& palette);

// A premultiplied colour in the toolkit's straight-alpha floats (channel / alpha); a colour of
// alpha 0 is transparent black.
ImVec4 straight_alpha(Rgba premultiplied);

// The whole toolkit style of a look: a fresh style with the base look's colours, the look's
// colours and roundings on top, then every size scaled to `dpi_scale` physical pixels per
// point. Nothing of a style built before survives. Mapping onto the toolkit's colours:
//   Text = text; WindowBg, PopupBg = window fill; MenuBarBg = panel fill;
//   TableRowBgAlt = faint background; FrameBg = extreme background (text fields, check boxes,
//   combo boxes); FrameBgHovered, HeaderHovered = hovered fill; FrameBgActive, HeaderActive =
//   pressed fill; Header = selection fill; Border = inactive outline (also the window outline:
//   the toolkit has one border colour); Separator = non-interactive outline, SeparatorHovered
//   = hovered outline, SeparatorActive = pressed outline; CheckMark = inactive foreground.
//   FrameBorderSize = the inactive outline width. Rounding: WindowRounding, ChildRounding =
//   window rounding; PopupRounding = menu rounding; FrameRounding, GrabRounding, TabRounding =
//   widget rounding. Buttons keep the base look's colours (they use the weak fill, which the
//   theme leaves alone), as do title bars, scroll bars, tabs and text selection.
ImGuiStyle theme_style(const ThemeLook& look, float dpi_scale);

}  // namespace ui
