#pragma once
// Installing a theme on the toolkit and the two places where the user picks one: the body of
// the Theme menu and the list of the quick theme box.
#include <functional>

#include <imgui.h>

#include "config/config.h"
#include "ui/themes/palette.h"
#include "ui/themes/theme_look.h"

namespace ui {

// Fills the theme's palette and replaces the whole style of `ctx` with the theme's look, built
// anew from the base look and scaled to `dpi_scale`. Runs at start-up and on a theme change,
// never per frame. Call it outside any PushStyleColor/PushStyleVar scope: a pop would put the
// previous theme's value back.
ThemePalette apply_theme(ImGuiContext& ctx, config::Theme theme, float dpi_scale = 1.0f);

// Stores the settings at once (the shell binds the settings folder).
using SaveSettings = std::function<void(const config::AppConfig&)>;

// The six theme items of the Theme menu, the current one drawn selected. A click on another
// theme sets config.theme, applies it to `ctx`, replaces `palette`, saves and closes the menu;
// a click on the current theme does nothing and leaves the menu open. True when the theme
// changed.
bool menu_theme_contents(config::AppConfig& config, ThemePalette& palette, ImGuiContext& ctx, float dpi_scale,
                         const SaveSettings& save);

// The same six items inside the quick theme box's list: a click on another theme has the same
// effect; the list closes as a combo box's list does on any click.
bool quick_theme_options(config::AppConfig& config, ThemePalette& palette, ImGuiContext& ctx, float dpi_scale,
                         const SaveSettings& save);

}  // namespace ui
