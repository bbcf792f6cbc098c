#pragma once
// The top panel: the painted caption band (icon, program name, host, system and theme on a
// horizontal gradient), the menu row and the tab bar that switches the seven views.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "config/config.h"
#include "monitor/monitor_records.h"
#include "platform/gui_host.h"
#include "ui/app.h"
#include "ui/themes/palette.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/geometry.h"

namespace ui {

inline constexpr float kCaptionBandHeight = 26.0f;  // logical pixels
inline constexpr float kCaptionBandMinWidth = 240.0f;
inline constexpr int kCaptionGradientStrips = 16;

struct TabEntry {
    config::Tab tab;
    std::string_view label;
};
// The tab buttons in order; a tab's position is its Tab value.
extern const std::array<TabEntry, 7> kTabs;

// "host  |  system  |  theme title".
std::string caption_text(const monitor::HardwareInfo& hardware, std::uint8_t theme_index);

// The caption line's colour: every channel of p5, alpha included, times 0.92, rounded.
Rgba caption_label_colour(Rgba p5);

// The gradient over the band as one triangle mesh: for i = 0..16 a top and a bottom vertex at
// t = i / 16 across the band inset by `inset`, coloured p3 + (p4 - p3) * t per channel
// (rounded, alpha 255), and two triangles per strip.
struct GradientMesh {
    std::vector<Point> positions;
    std::vector<Rgba> colours;
    std::vector<std::uint16_t> indices;
};
GradientMesh caption_gradient(const Rect& band, float inset, Rgba p3, Rgba p4);

// The whole top panel, drawn into the current window.
void top_panel(TaskManagerApp& app, ImGuiContext& ctx);

// The band's contents inside `area`: icon, strong title, and the caption line at the right.
void header_row(std::optional<platform::TextureId> icon, const ThemePalette& palette, std::string_view caption,
                const Rect& area, const FontSet& fonts);

// The caption line, right-aligned and vertically centred in `area`.
void caption_label(std::string_view caption, const ThemePalette& palette, const Rect& area, const FontSet& fonts);

// The menu titles and, at the right end, the refresh button and the quick theme box, on one row
// of the panel's own items (no child window), so the keyboard moves between them and the tabs.
void menu_row(TaskManagerApp& app, ImGuiContext& ctx);

// The seven tab buttons, wrapping onto a further line when they do not fit. A click (or the
// keyboard activation of the focused button) makes its tab active and saves the settings;
// the Services tab with an empty list also starts a services load. While the keyboard's focus
// is elsewhere, the active tab is where it comes back to.
void tab_bar(TaskManagerApp& app);

}  // namespace ui
