/*
 * Holds the themes as rows of constants and turns a theme position into a ThemePalette.
 * theme_palette copies a row's 26 packed RGB values into the named slots through a table of member
 * pointers, making each one opaque. It then adds the row's rounding and bevel flag and the
 * resolved index. Theme positions past the table fall back to kDefaultThemeIndex, and palette_slot
 * sends slot numbers past the end to the last slot.
 */
#include "ui/themes/palette.h"

namespace ui {
namespace {

// One theme's constants; its place in kThemes is its theme position.
struct ThemeRow {
    std::string_view title;
    // Returned by theme_base_look for this position.
    BaseLook base;
    float rounding;
    // 1 or 0, copied unchanged into ThemePalette::bevelled.
    std::uint8_t bevelled;
    // p0 ... p25 as 0xRRGGBB, all opaque.
    std::array<std::uint32_t, kPaletteSlotCount> colours;
};

// Nine colours to a row, so a slot can be found by its place.
// clang-format off
constexpr std::array<ThemeRow, kThemeCount> kThemes = {{
    {"Win9x / 2000 Classic", BaseLook::Light, 0.0f, 1,
     {0xD4D0C8, 0xD4D0C8, 0xFFFFFF, 0x0A246A, 0xA6CAF0, 0xFFFFFF, 0x0C0C0C, 0x4C4C4C, 0x0A246A,
      0x0A246A, 0xFFFFFF, 0xFFFFFF, 0x808080, 0x404040, 0x000000, 0x007030, 0x00FF00, 0xFF2424,
      0xFFE000, 0x00DCFF, 0xBCFF38, 0x00FF00, 0xFFE000, 0xC01C1C, 0x008030, 0xB86C00}},
    {"WinXP Luna Blue", BaseLook::Light, 3.0f, 1,
     {0xECE9D8, 0xF5F4EC, 0xFFFFFF, 0x0054E3, 0x3D95FF, 0xFFFFFF, 0x121822, 0x5C626E, 0x0054E3,
      0x316AC5, 0xFFFFFF, 0xFFFFFF, 0x9A968A, 0x686660, 0x000000, 0x0C7634, 0x12FF56, 0xFF4038,
      0xFFE230, 0x34D6FF, 0xAEFF4C, 0x12FF56, 0xFFC424, 0xD02A24, 0x188E40, 0xC8760C}},
    {"WinXP Royale Dark", BaseLook::Dark, 3.0f, 0,
     {0x24272E, 0x2E323A, 0x1C1E24, 0x1C2026, 0xE0721C, 0xF5F7FA, 0xE8ECF2, 0x9AA2B0, 0xEC7C22,
      0xD66618, 0xFFFFFF, 0x525864, 0x181A20, 0x0C0E12, 0x080C0A, 0x146034, 0x28FF76, 0xFF5648,
      0xFFC83E, 0x4CD2FF, 0xC6FF54, 0x28FF76, 0xFF9838, 0xFF605C, 0x44E080, 0xFFBA44}},
    {"Modern Dark Mica", BaseLook::Dark, 6.0f, 0,
     {0x161920, 0x1F232D, 0x11141A, 0x122E5C, 0x248ED6, 0xF4F8FF, 0xECF0F8, 0x949EB2, 0x38BDF8,
      0x1E6CB2, 0xFFFFFF, 0x3A4152, 0x0E1016, 0x080A0E, 0x0A0E14, 0x1C384E, 0x38E8A8, 0xFF5C6C,
      0x70A8FF, 0xC084FC, 0xFACC15, 0x38E8A8, 0xFB923C, 0xF87171, 0x4ADE80, 0xFBBF24}},
    {"Cyber NT Terminal", BaseLook::Dark, 1.0f, 1,
     {0x080C0A, 0x0C1410, 0x040806, 0x003818, 0x008034, 0xD2FFE0, 0x94FFB6, 0x4AAC6C, 0x00FF66,
      0x007A34, 0xE6FFF0, 0x188840, 0x043016, 0x00180A, 0x020604, 0x0C5224, 0x00FF66, 0xFF4458,
      0x84FFD4, 0x40D8FF, 0xD6FF40, 0x00FF66, 0xFFD440, 0xFF525C, 0x00FF76, 0xFFD644}},
    {"Velisa Sakura Light", BaseLook::Light, 6.0f, 0,
     {0xFCF4F7, 0xFFFAFC, 0xFFFFFF, 0xD0447C, 0xF68AB2, 0xFFFFFF, 0x301E2A, 0x7E5E70, 0xDC4A86,
      0xE86094, 0xFFFFFF, 0xFFFFFF, 0xE2C4D2, 0xC098AC, 0x1A1018, 0x5C2A44, 0x70FFA4, 0xFF6684,
      0xFFC6E0, 0x70D8FF, 0xFFE866, 0x70FFA4, 0xFFA8D6, 0xD42E4C, 0x1C9456, 0xCE7812}},
}};
// clang-format on

const ThemeRow& row(std::uint8_t theme_index) {
    // Positions at or past kThemeCount read the default theme's row instead of indexing past the
    // table.
    return kThemes[theme_index < kThemeCount ? theme_index : kDefaultThemeIndex];
}

// Each shift moves one byte to the bottom and the cast keeps only the low 8 bits. Example:
// 0x123456 gives red 0x12, green 0x34, blue 0x56 and alpha 255.
constexpr Rgba opaque(std::uint32_t rgb) {
    return Rgba{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                static_cast<std::uint8_t>(rgb), 255};
}

// The slots in declaration order, so the table and the named fields cannot drift apart.
constexpr std::array<Rgba ThemePalette::*, kPaletteSlotCount> kSlots = {
    &ThemePalette::p0,  &ThemePalette::p1,  &ThemePalette::p2,  &ThemePalette::p3,  &ThemePalette::p4,
    &ThemePalette::p5,  &ThemePalette::p6,  &ThemePalette::p7,  &ThemePalette::p8,  &ThemePalette::p9,
    &ThemePalette::p10, &ThemePalette::p11, &ThemePalette::p12, &ThemePalette::p13, &ThemePalette::p14,
    &ThemePalette::p15, &ThemePalette::p16, &ThemePalette::p17, &ThemePalette::p18, &ThemePalette::p19,
    &ThemePalette::p20, &ThemePalette::p21, &ThemePalette::p22, &ThemePalette::p23, &ThemePalette::p24,
    &ThemePalette::p25,
};

}  // namespace

// A slot number past the end reads the last entry, p25, so kSlots is never indexed out of range.
Rgba palette_slot(const ThemePalette& palette, std::size_t slot) {
    return palette.*kSlots[slot < kPaletteSlotCount ? slot : kPaletteSlotCount - 1];
}

ThemePalette theme_palette(std::uint8_t theme_index) {
    // The index is resolved here as well as in row so that the stored theme_index names the theme
    // actually used. Example: position 9 is stored as 1.
    const std::uint8_t index = theme_index < kThemeCount ? theme_index : kDefaultThemeIndex;
    const ThemeRow& theme = row(index);
    ThemePalette palette;
    for (std::size_t slot = 0; slot < kPaletteSlotCount; ++slot) {
        // Colour i of the row goes to the member kSlots[i] points at, so the colours in each row
        // must follow the same order as kSlots.
        palette.*kSlots[slot] = opaque(theme.colours[slot]);
    }
    palette.rounding = theme.rounding;
    palette.theme_index = index;
    palette.bevelled = theme.bevelled;
    return palette;
}

// Out-of-range positions give the default theme's title, through row.
std::string_view theme_title(std::uint8_t theme_index) { return row(theme_index).title; }

// Out-of-range positions give the default theme's base look, through row.
BaseLook theme_base_look(std::uint8_t theme_index) { return row(theme_index).base; }

}  // namespace ui
