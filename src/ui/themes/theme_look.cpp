/*
 * Derives a ThemeLook of plain colours, strokes and roundings from a theme's numbered palette,
 * then installs it on a fresh ImGuiStyle. theme_look fills the look, and theme_style reads it back
 * into toolkit colour slots and sizes. The look's colours are premultiplied bytes, which
 * straight_alpha turns into the toolkit's straight-alpha floats. contrast_ratio serves
 * selected_cell_colours, which keeps a selected cell's text readable on the selection fill.
 */
#include "ui/themes/theme_look.h"

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

// Menus and popups are never rounder than 3, even when the palette's rounding is larger, while
// windows and widgets take the palette's rounding as it is.
constexpr float kMaxMenuRounding = 3.0f;

std::uint8_t quarter_channel(std::uint8_t c) {
    // Rounds to nearest before the cast truncates: 255 gives 63.75 + 0.5 = 64.25, floored to 64,
    // and 10 gives 3.0, so 3.
    const float v = std::floor(static_cast<float>(c) * 0.25f + 0.5f);
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

WidgetLook widget(Rgba fill, Rgba outline, Rgba foreground, float rounding) {
    return WidgetLook{fill, Stroke{1.0f, outline}, Stroke{1.0f, foreground}, rounding};
}

}  // namespace

// Alpha 64 is about a quarter of 255, so quartering the channels keeps the colour premultiplied:
// p9 (200, 100, 0) becomes (50, 25, 0, 64).
Rgba hovered_fill(Rgba p9) { return Rgba{quarter_channel(p9.r), quarter_channel(p9.g), quarter_channel(p9.b), 64}; }

ThemeLook theme_look(const ThemePalette& palette) {
    ThemeLook look;
    look.base = theme_base_look(palette.theme_index);
    look.window_fill = palette.p0;
    look.panel_fill = palette.p0;
    look.faint_bg = palette.p1;
    look.extreme_bg = palette.p2;
    look.code_bg = palette.p2;
    look.text = palette.p6;
    look.selection_fill = palette.p9;
    look.selection_stroke = Stroke{1.0f, palette.p10};
    const float r = palette.rounding;
    // Non-interactive and inactive widgets get identical looks; only hovered and active differ,
    // hovered by its translucent fill and p8 outline, active by p9 fill, p13 outline and p10
    // foreground.
    look.noninteractive = widget(palette.p1, palette.p12, palette.p6, r);
    look.inactive = widget(palette.p1, palette.p12, palette.p6, r);
    look.hovered = widget(hovered_fill(palette.p9), palette.p8, palette.p6, r);
    look.active = widget(palette.p9, palette.p13, palette.p10, r);
    look.window_rounding = r;
    look.menu_rounding = std::min(r, kMaxMenuRounding);
    return look;
}

double contrast_ratio(Rgba a, Rgba b) {
    const auto linear = [](std::uint8_t v) {
        const double c = static_cast<double>(v) / 255.0;
        // The sRGB transfer curve: a linear segment below 0.04045, the 2.4 power above it.
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const auto luminance = [&](Rgba c) { return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b); };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 on both sides keeps black from dividing by zero: black on white gives (1 + 0.05) /
    // (0 + 0.05) = 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

CellColours selected_cell_colours(const ThemePalette& palette) {
    constexpr double kReadable = 4.5;
    constexpr Rgba kBlack{0, 0, 0, 255};
    constexpr Rgba kWhite{255, 255, 255, 255};
    CellColours colours{palette.p9, palette.p10};
    // Only when p10 falls below 4.5:1 on p9 is it replaced; on a tie between black and white,
    // black wins through the >=.
    if (contrast_ratio(palette.p10, palette.p9) < kReadable) {
        colours.text = contrast_ratio(kBlack, palette.p9) >= contrast_ratio(kWhite, palette.p9) ? kBlack : kWhite;
    }
    return colours;
}

ImVec4 straight_alpha(Rgba c) {
    // Returning early keeps the division below from dividing by zero.
    if (c.a == 0) return ImVec4(0, 0, 0, 0);
    const float a = static_cast<float>(c.a);
    // The min caps any channel above its alpha at 1: the hovered fill (50, 25, 0, 64) becomes
    // about (0.78, 0.39, 0, 0.25).
    const auto channel = [a](std::uint8_t v) { return std::min(static_cast<float>(v) / a, 1.0f); };
    return ImVec4(channel(c.r), channel(c.g), channel(c.b), a / 255.0f);
}

ImGuiStyle theme_style(const ThemeLook& look, float dpi_scale) {
    ImGuiStyle style;
    if (look.base == BaseLook::Dark) {
        // The base preset fills every colour slot; the assignments below overwrite only the slots
        // they name, so all others keep the preset's values.
        ImGui::StyleColorsDark(&style);
    } else {
        ImGui::StyleColorsLight(&style);
    }
    ImVec4* colours = style.Colors;
    colours[ImGuiCol_Text] = straight_alpha(look.text);
    colours[ImGuiCol_WindowBg] = straight_alpha(look.window_fill);
    colours[ImGuiCol_PopupBg] = straight_alpha(look.window_fill);
    colours[ImGuiCol_MenuBarBg] = straight_alpha(look.panel_fill);
    colours[ImGuiCol_TableRowBgAlt] = straight_alpha(look.faint_bg);
    colours[ImGuiCol_FrameBg] = straight_alpha(look.extreme_bg);
    colours[ImGuiCol_FrameBgHovered] = straight_alpha(look.hovered.bg_fill);
    colours[ImGuiCol_FrameBgActive] = straight_alpha(look.active.bg_fill);
    colours[ImGuiCol_Header] = straight_alpha(look.selection_fill);
    colours[ImGuiCol_HeaderHovered] = straight_alpha(look.hovered.bg_fill);
    colours[ImGuiCol_HeaderActive] = straight_alpha(look.active.bg_fill);
    colours[ImGuiCol_Border] = straight_alpha(look.inactive.bg_stroke.colour);
    colours[ImGuiCol_Separator] = straight_alpha(look.noninteractive.bg_stroke.colour);
    colours[ImGuiCol_SeparatorHovered] = straight_alpha(look.hovered.bg_stroke.colour);
    colours[ImGuiCol_SeparatorActive] = straight_alpha(look.active.bg_stroke.colour);
    colours[ImGuiCol_CheckMark] = straight_alpha(look.inactive.fg_stroke.colour);

    style.FrameBorderSize = look.inactive.bg_stroke.width;
    style.WindowRounding = look.window_rounding;
    style.ChildRounding = look.window_rounding;
    style.PopupRounding = look.menu_rounding;
    style.FrameRounding = look.inactive.rounding;
    style.GrabRounding = look.inactive.rounding;
    style.TabRounding = look.inactive.rounding;

    // Scaling comes after the roundings and border size are set, so they scale too; a scale of 1,
    // zero, negative or not finite leaves every size unscaled.
    if (std::isfinite(dpi_scale) && dpi_scale > 0.0f && dpi_scale != 1.0f) style.ScaleAllSizes(dpi_scale);
    return style;
}

}  // namespace ui
