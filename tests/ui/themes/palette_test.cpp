/*
 * Checks the theme table and the looks derived from it. Each theme's title, base look, rounding,
 * bevel flag and sample colour slots are pinned, every slot must be opaque, and slot lookup by
 * number must agree with the named fields and hold at the last slot past the end. A position past
 * the last theme must give the default theme. The derived ThemeLook is then checked: the
 * premultiplied quarter-strength hover fill, a selected-row text that reaches a contrast of 4.5,
 * the slot each widget state takes, menu rounding capped at three points, and straight_alpha
 * undoing premultiplication.
 */
#include "ui/themes/palette.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ui/themes/theme_look.h"

namespace {

using ui::Rgba;

// Splits 0xRRGGBB into bytes with alpha 255; each cast keeps the low eight bits, e.g. 0x316AC5
// gives {0x31, 0x6A, 0xC5, 255}.
constexpr Rgba rgb(std::uint32_t v) {
    return Rgba{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v),
                255};
}

TEST(ThemePalette, EachThemeHasItsTitleStyleValuesAndColours) {
    struct Case {
        const char* title;
        ui::BaseLook base;
        float rounding;
        std::uint8_t bevelled;
        std::uint32_t p0, p6, p9, p14, p16, p25;
    };
    // Rows are in theme-position order: row i is checked against theme_palette(i) and
    // theme_title(i).
    const Case cases[ui::kThemeCount] = {
        {"Win9x / 2000 Classic", ui::BaseLook::Light, 0, 1, 0xD4D0C8, 0x0C0C0C, 0x0A246A, 0x000000, 0x00FF00, 0xB86C00},
        {"WinXP Luna Blue", ui::BaseLook::Light, 3, 1, 0xECE9D8, 0x121822, 0x316AC5, 0x000000, 0x12FF56, 0xC8760C},
        {"WinXP Royale Dark", ui::BaseLook::Dark, 3, 0, 0x24272E, 0xE8ECF2, 0xD66618, 0x080C0A, 0x28FF76, 0xFFBA44},
        {"Modern Dark Mica", ui::BaseLook::Dark, 6, 0, 0x161920, 0xECF0F8, 0x1E6CB2, 0x0A0E14, 0x38E8A8, 0xFBBF24},
        {"Cyber NT Terminal", ui::BaseLook::Dark, 1, 1, 0x080C0A, 0x94FFB6, 0x007A34, 0x020604, 0x00FF66, 0xFFD644},
        {"Velisa Sakura Light", ui::BaseLook::Light, 6, 0, 0xFCF4F7, 0x301E2A, 0xE86094, 0x1A1018, 0x70FFA4, 0xCE7812},
    };
    for (std::uint8_t i = 0; i < ui::kThemeCount; ++i) {
        const Case& c = cases[i];
        const ui::ThemePalette p = ui::theme_palette(i);
        EXPECT_EQ(ui::theme_title(i), c.title);
        EXPECT_EQ(ui::theme_base_look(i), c.base) << c.title;
        EXPECT_EQ(p.theme_index, i);
        // Exact float comparison is sound here because every expected rounding is a small whole
        // number.
        EXPECT_EQ(p.rounding, c.rounding) << c.title;
        EXPECT_EQ(p.bevelled, c.bevelled) << c.title;
        EXPECT_EQ(p.p0, rgb(c.p0)) << c.title;
        EXPECT_EQ(p.p6, rgb(c.p6)) << c.title;
        EXPECT_EQ(p.p9, rgb(c.p9)) << c.title;
        EXPECT_EQ(p.p14, rgb(c.p14)) << c.title;
        EXPECT_EQ(p.p16, rgb(c.p16)) << c.title;
        EXPECT_EQ(p.p25, rgb(c.p25)) << c.title;
    }
}

TEST(ThemePalette, EverySlotIsOpaqueAndDiskReadFollowsCpu) {
    for (std::uint8_t i = 0; i < ui::kThemeCount; ++i) {
        const ui::ThemePalette p = ui::theme_palette(i);
        for (std::size_t slot = 0; slot < ui::kPaletteSlotCount; ++slot) {
            // palette_slot reaches every slot from 0 below kPaletteSlotCount, so this covers slots
            // that have no named check above.
            EXPECT_EQ(ui::palette_slot(p, slot).a, 255) << "theme " << int{i} << " p" << slot;
        }
        // Slot 21 must carry the very colour of slot 16 in every theme.
        EXPECT_EQ(p.p21, p.p16) << "theme " << int{i};
    }
}

TEST(ThemePalette, SlotsByNumberMatchTheNamedFields) {
    const ui::ThemePalette p = ui::theme_palette(3);
    EXPECT_EQ(ui::palette_slot(p, 0), p.p0);
    EXPECT_EQ(ui::palette_slot(p, 12), p.p12);
    EXPECT_EQ(ui::palette_slot(p, 25), p.p25);
    // A slot number past 25 gives slot 25 rather than reading past the palette.
    EXPECT_EQ(ui::palette_slot(p, 26), p.p25);
}

TEST(ThemePalette, PositionPastTheLastThemeGivesTheDefaultTheme) {
    // Position 6 is one past the six rows above; the result must be the default theme whole, index
    // included.
    const ui::ThemePalette p = ui::theme_palette(6);
    EXPECT_EQ(p.theme_index, ui::kDefaultThemeIndex);
    EXPECT_EQ(p.p0, ui::theme_palette(ui::kDefaultThemeIndex).p0);
    // The fallback title is that of position 1 in the table above.
    EXPECT_EQ(ui::theme_title(255), "WinXP Luna Blue");
}

TEST(ThemeLook, HoveredFillIsPremultipliedQuarterOfTheSelection) {
    // Each value is the theme's p9 at a quarter alpha, premultiplied and rounded to nearest: theme
    // 1's p9 is (49, 106, 197), and 49·64/255 ≈ 12.3, 106·64/255 ≈ 26.6, 197·64/255 ≈ 49.4 give
    // {12, 27, 49, 64}.
    const Rgba expected[ui::kThemeCount] = {
        {3, 9, 27, 64}, {12, 27, 49, 64}, {54, 26, 6, 64}, {8, 27, 45, 64}, {0, 31, 13, 64}, {58, 24, 37, 64},
    };
    for (std::uint8_t i = 0; i < ui::kThemeCount; ++i) {
        const ui::ThemeLook look = ui::theme_look(ui::theme_palette(i));
        EXPECT_EQ(look.hovered.bg_fill, expected[i]) << "theme " << int{i};
    }
    // 254·64/255 = 63.75 rounds up to 64 and 1·64/255 ≈ 0.25 rounds down to 0, so rounding is to
    // nearest, not truncation.
    EXPECT_EQ(ui::hovered_fill(Rgba{255, 254, 1, 255}), (Rgba{64, 64, 0, 64}));
}

TEST(ThemeLook, SelectedRowIsReadableInEveryTheme) {
    // The ratio runs from 1 for equal colours to 21 for black against white; the third case pins a
    // mid value, p9 of theme 1 against white.
    EXPECT_DOUBLE_EQ(ui::contrast_ratio(rgb(0x000000), rgb(0xFFFFFF)), 21.0);
    EXPECT_DOUBLE_EQ(ui::contrast_ratio(rgb(0x777777), rgb(0x777777)), 1.0);
    EXPECT_NEAR(ui::contrast_ratio(rgb(0x316AC5), rgb(0xFFFFFF)), 5.25, 0.01);
    const Rgba black = rgb(0x000000);
    const Rgba white = rgb(0xFFFFFF);
    for (std::uint8_t i = 0; i < ui::kThemeCount; ++i) {
        SCOPED_TRACE(std::string(ui::theme_title(i)));
        const ui::ThemePalette p = ui::theme_palette(i);
        const ui::CellColours cell = ui::selected_cell_colours(p);
        EXPECT_EQ(cell.fill, p.p9);  // the selection fill, not the pale hover fill
        // p10 where it reads on p9, else the better of black and white.
        const Rgba best = ui::contrast_ratio(black, p.p9) >= ui::contrast_ratio(white, p.p9) ? black : white;
        // p10 is kept whenever it reaches 4.5 on p9; only below that does the fallback colour
        // replace it.
        EXPECT_EQ(cell.text, ui::contrast_ratio(p.p10, p.p9) >= 4.5 ? p.p10 : best);
        // Whichever text is chosen, every theme must end at 4.5 or above.
        EXPECT_GE(ui::contrast_ratio(cell.text, cell.fill), 4.5);
    }
}

TEST(ThemeLook, WidgetStatesTakeTheirSlots) {
    const ui::ThemePalette p = ui::theme_palette(1);
    const ui::ThemeLook look = ui::theme_look(p);
    EXPECT_EQ(look.window_fill, p.p0);
    EXPECT_EQ(look.panel_fill, p.p0);
    EXPECT_EQ(look.faint_bg, p.p1);
    EXPECT_EQ(look.extreme_bg, p.p2);
    EXPECT_EQ(look.code_bg, p.p2);
    EXPECT_EQ(look.text, p.p6);
    EXPECT_EQ(look.selection_fill, p.p9);
    EXPECT_EQ(look.selection_stroke.colour, p.p10);

    struct State {
        const char* name;
        // A reference into look, which lives for the whole test, so the state table never dangles.
        const ui::WidgetLook& look;
        Rgba fill, outline, foreground;
    };
    const State states[] = {
        {"non-interactive", look.noninteractive, p.p1, p.p12, p.p6},
        {"inactive", look.inactive, p.p1, p.p12, p.p6},
        {"hovered", look.hovered, ui::hovered_fill(p.p9), p.p8, p.p6},
        {"active", look.active, p.p9, p.p13, p.p10},
    };
    for (const State& s : states) {
        EXPECT_EQ(s.look.bg_fill, s.fill) << s.name;
        EXPECT_EQ(s.look.bg_stroke.colour, s.outline) << s.name;
        EXPECT_EQ(s.look.fg_stroke.colour, s.foreground) << s.name;
        EXPECT_EQ(s.look.bg_stroke.width, 1.0f) << s.name;
        EXPECT_EQ(s.look.rounding, p.rounding) << s.name;
    }
}

TEST(ThemeLook, MenusAreRoundedAtMostThreePoints) {
    // Window rounding equals the palette's rounding; menu rounding is that value capped at 3, e.g.
    // Modern Dark Mica's 6 gives 3 and Cyber NT's 1 stays 1.
    const float expected[ui::kThemeCount][2] = {{0, 0}, {3, 3}, {3, 3}, {6, 3}, {1, 1}, {6, 3}};
    for (std::uint8_t i = 0; i < ui::kThemeCount; ++i) {
        const ui::ThemeLook look = ui::theme_look(ui::theme_palette(i));
        EXPECT_EQ(look.window_rounding, expected[i][0]) << "theme " << int{i};
        EXPECT_EQ(look.menu_rounding, expected[i][1]) << "theme " << int{i};
    }
}

TEST(ThemeLook, StraightAlphaUndoesThePremultiplication) {
    // Straight colour is each channel divided by alpha, e.g. 27/64 for blue, with alpha itself as
    // 64/255.
    const ImVec4 hovered = ui::straight_alpha(Rgba{3, 9, 27, 64});
    EXPECT_FLOAT_EQ(hovered.x, 3.0f / 64.0f);
    EXPECT_FLOAT_EQ(hovered.y, 9.0f / 64.0f);
    EXPECT_FLOAT_EQ(hovered.z, 27.0f / 64.0f);
    EXPECT_FLOAT_EQ(hovered.w, 64.0f / 255.0f);
    // Blended over black, the straight colour gives back the premultiplied channel.
    EXPECT_NEAR(hovered.z * hovered.w * 255.0f, 27.0f, 1e-3);

    const ImVec4 opaque = ui::straight_alpha(Rgba{10, 128, 255, 255});
    EXPECT_FLOAT_EQ(opaque.x, 10.0f / 255.0f);
    EXPECT_FLOAT_EQ(opaque.y, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(opaque.z, 1.0f);
    EXPECT_FLOAT_EQ(opaque.w, 1.0f);

    // Zero alpha must give zeros, not a division by zero.
    const ImVec4 none = ui::straight_alpha(Rgba{0, 0, 0, 0});
    EXPECT_EQ(none.w, 0.0f);
    EXPECT_EQ(none.x, 0.0f);
    // A channel above its alpha is not a valid premultiplied colour; it saturates.
    EXPECT_FLOAT_EQ(ui::straight_alpha(Rgba{200, 0, 0, 100}).x, 1.0f);
}

}  // namespace
