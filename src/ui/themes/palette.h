#pragma once
// The six colour themes as plain data: each theme's 26 palette colours, its corner rounding,
// whether its frames are bevelled, its base look and its title. No toolkit types here; the
// toolkit's look is derived from this in theme_look.h.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/colour.h"

namespace ui {

// Palette colours are opaque, so straight and premultiplied alpha agree on them.
using Rgba = platform::Rgba8;

inline constexpr std::size_t kThemeCount = 6;
inline constexpr std::size_t kPaletteSlotCount = 26;

// The active theme's colours and style values, read by every drawing routine. Slot roles:
//   p0  window and panel fill, unselected tab fill      p13 pressed outline, bevel dark edge
//   p1  faint fill, inactive widgets, selected tab,     p14 graph and meter background
//       group box fill                                  p15 graph grid
//   p2  text fields, inset boxes                        p16 CPU series
//   p3  caption gradient left, p4 right                 p17 kernel-time series
//   p5  caption text                                    p18 memory series
//   p6  main text                                       p19 GPU series, p20 NPU series
//   p7  secondary text (labels)                         p21 disk read / net receive (= p16)
//   p8  accent: selected tab, hovered outline, titles   p22 disk write / net transmit
//   p9  selection and pressed fill                      p23 warning
//   p10 text on the selection                           p24 "connected" status
//   p11 bevel highlight edge                            p25 external drives
//   p12 outlines, bevel shadow edge
struct ThemePalette {
    Rgba p0, p1, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13, p14, p15, p16, p17, p18, p19, p20, p21, p22, p23,
        p24, p25;
    float rounding = 0;            // corner radius in points
    std::uint8_t theme_index = 0;  // position in Theme
    std::uint8_t bevelled = 0;     // 1: 3-D frame edges; 0: flat outlined frames
};

// Slot i (0..25) by number, for code that iterates the slots; a number past 25 gives p25.
Rgba palette_slot(const ThemePalette& palette, std::size_t slot);

enum class BaseLook : std::uint8_t { Light, Dark };

// A theme position past the last theme stands for the default theme, WinXP Luna (1), so a
// corrupted value still gives a complete palette.
inline constexpr std::uint8_t kDefaultThemeIndex = 1;

// The palette of a theme position (0..5), as apply_theme returns it.
ThemePalette theme_palette(std::uint8_t theme_index);

// "Win9x / 2000 Classic", "WinXP Luna Blue", ... : the title shown in the Theme menu, the
// quick theme box and the caption band. It views a string literal, so data() ends in NUL.
std::string_view theme_title(std::uint8_t theme_index);

BaseLook theme_base_look(std::uint8_t theme_index);

}  // namespace ui
