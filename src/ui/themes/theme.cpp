#include "ui/themes/theme.h"

#include <cstdint>

using config::AppConfig;
using config::Theme;

namespace ui {
namespace {

std::uint8_t position(Theme theme) { return static_cast<std::uint8_t>(theme); }

// The items of both lists; `menu` keeps the Theme menu open on a click on the current theme.
bool theme_items(AppConfig& config, ThemePalette& palette, ImGuiContext& ctx, float dpi_scale, const SaveSettings& save,
                 bool menu) {
    bool changed = false;
    for (std::uint8_t i = 0; i < kThemeCount; ++i) {
        const bool current = position(config.theme) == i;
        ImGui::PushID(i);
        // The toolkit closes a popup on every selectable click; the menu closes itself only
        // when the theme changes.
        const ImGuiSelectableFlags flags = menu ? ImGuiSelectableFlags_DontClosePopups : ImGuiSelectableFlags_None;
        const bool clicked = ImGui::Selectable(theme_title(i).data(), current, flags);
        ImGui::PopID();
        if (!clicked || current) continue;
        config.theme = static_cast<Theme>(i);
        palette = apply_theme(ctx, config.theme, dpi_scale);
        if (save) save(config);
        if (menu) ImGui::CloseCurrentPopup();
        changed = true;
    }
    return changed;
}

}  // namespace

ThemePalette apply_theme(ImGuiContext& ctx, Theme theme, float dpi_scale) {
    const ThemePalette palette = theme_palette(position(theme));
    const ImGuiStyle style = theme_style(theme_look(palette), dpi_scale);
    ImGuiContext* const previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(&ctx);
    ImGui::GetStyle() = style;
    ImGui::SetCurrentContext(previous);
    return palette;
}

bool menu_theme_contents(AppConfig& config, ThemePalette& palette, ImGuiContext& ctx, float dpi_scale,
                         const SaveSettings& save) {
    return theme_items(config, palette, ctx, dpi_scale, save, true);
}

bool quick_theme_options(AppConfig& config, ThemePalette& palette, ImGuiContext& ctx, float dpi_scale,
                         const SaveSettings& save) {
    return theme_items(config, palette, ctx, dpi_scale, save, false);
}

}  // namespace ui
