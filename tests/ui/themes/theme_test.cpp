/*
 * Checks how a theme becomes a Dear ImGui style and how the theme pickers change it. theme_style
 * must map the named palette slots onto toolkit colours and leave every other colour as the base
 * look's preset; apply_theme must replace the whole style of the context it is given, scale sizes
 * once by the DPI factor, and leave the current context alone. The picker tests drive a headless
 * toolkit with clicks: a first frame finds the menu or combo title, a click opens it and records
 * where the six items stand, and a second click picks one. The config, palette, saved themes and
 * open state are then checked.
 */
#include "ui/themes/theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ui/widgets/headless_imgui.h"

using config::AppConfig;
using config::Theme;

namespace {

using test_ui::HeadlessImGui;

// Exact comparison: expected colours go through the same conversion as the style's, so any
// difference is a different slot.
bool same(const ImVec4& a, const ImVec4& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

// Every palette slot has alpha 255, so this only divides each channel by 255.
ImVec4 opaque(ui::Rgba c) { return ui::straight_alpha(c); }

// Passing the style pointer lets ImGui's presets recolour this local style, with no context
// needed.
ImGuiStyle base_style(ui::BaseLook base) {
    ImGuiStyle style;
    if (base == ui::BaseLook::Dark) {
        ImGui::StyleColorsDark(&style);
    } else {
        ImGui::StyleColorsLight(&style);
    }
    return style;
}

TEST(ThemeStyle, PaletteSlotsReachTheToolkitColours) {
    for (std::uint8_t i = 0; i < ui::kThemeCount; ++i) {
        const ui::ThemePalette p = ui::theme_palette(i);
        // Scale 1 leaves every size at the theme's own value.
        const ImGuiStyle style = ui::theme_style(ui::theme_look(p), 1.0f);
        const ImVec4* c = style.Colors;
        struct Slot {
            ImGuiCol col;
            ImVec4 expected;
        };
        const Slot slots[] = {
            {ImGuiCol_Text, opaque(p.p6)},
            {ImGuiCol_WindowBg, opaque(p.p0)},
            {ImGuiCol_PopupBg, opaque(p.p0)},
            {ImGuiCol_MenuBarBg, opaque(p.p0)},
            {ImGuiCol_TableRowBgAlt, opaque(p.p1)},
            {ImGuiCol_FrameBg, opaque(p.p2)},
            {ImGuiCol_FrameBgHovered, ui::straight_alpha(ui::hovered_fill(p.p9))},
            {ImGuiCol_FrameBgActive, opaque(p.p9)},
            {ImGuiCol_Header, opaque(p.p9)},
            {ImGuiCol_HeaderHovered, ui::straight_alpha(ui::hovered_fill(p.p9))},
            {ImGuiCol_HeaderActive, opaque(p.p9)},
            {ImGuiCol_Border, opaque(p.p12)},
            {ImGuiCol_Separator, opaque(p.p12)},
            {ImGuiCol_SeparatorHovered, opaque(p.p8)},
            {ImGuiCol_SeparatorActive, opaque(p.p13)},
            {ImGuiCol_CheckMark, opaque(p.p6)},
        };
        for (const Slot& s : slots) {
            EXPECT_TRUE(same(c[s.col], s.expected)) << "theme " << int{i} << " " << ImGui::GetStyleColorName(s.col);
        }
        // The hovered fill is translucent, not the selection colour itself.
        EXPECT_LT(c[ImGuiCol_FrameBgHovered].w, 0.26f);

        // What the theme does not name is the base look's, buttons included.
        const ImGuiStyle base = base_style(ui::theme_base_look(i));
        for (const ImGuiCol untouched : {ImGuiCol_Button, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive,
                                         ImGuiCol_TitleBgActive, ImGuiCol_TextDisabled, ImGuiCol_Tab}) {
            EXPECT_TRUE(same(c[untouched], base.Colors[untouched]))
                << "theme " << int{i} << " " << ImGui::GetStyleColorName(untouched);
        }
        EXPECT_EQ(style.FrameBorderSize, 1.0f);
        EXPECT_EQ(style.WindowRounding, p.rounding);
        EXPECT_EQ(style.FrameRounding, p.rounding);
        // Popups share the menu cap: a rounding of 6 becomes 3 and smaller values stay as they
        // are.
        EXPECT_EQ(style.PopupRounding, std::min(p.rounding, 3.0f));
        EXPECT_EQ(style.WindowBorderSize, base.WindowBorderSize);
    }
}

class ApplyTheme : public ::testing::Test {
protected:
    HeadlessImGui imgui;
};

TEST_F(ApplyTheme, ReplacesTheWholeStyleWhateverCameBefore) {
    // Dark-based to light-based and back: nothing of the previous theme or of local
    // changes survives.
    const Theme order[] = {Theme::ModernDark, Theme::Win9xClassic, Theme::CyberMatrix, Theme::SakuraLight};
    for (const Theme theme : order) {
        // Stray values set before each apply must be gone afterwards, so the theme must build the
        // style anew rather than edit the current one.
        ImGui::GetStyle().Colors[ImGuiCol_Button] = ImVec4(0.1f, 0.2f, 0.3f, 0.4f);
        ImGui::GetStyle().ItemSpacing = ImVec2(99, 99);
        const ui::ThemePalette palette = ui::apply_theme(imgui.context(), theme);
        const ImGuiStyle expected = ui::theme_style(ui::theme_look(palette), 1.0f);
        const ImGuiStyle& now = ImGui::GetStyle();
        // The theme enum's value is its palette position.
        EXPECT_EQ(palette.theme_index, static_cast<std::uint8_t>(theme));
        for (int col = 0; col < ImGuiCol_COUNT; ++col) {
            EXPECT_TRUE(same(now.Colors[col], expected.Colors[col])) << ImGui::GetStyleColorName(col);
        }
        // The 99-point spacing must be back to the fresh style's value, so sizes reset as well as
        // colours.
        EXPECT_EQ(now.ItemSpacing.x, expected.ItemSpacing.x);
        EXPECT_EQ(now.WindowRounding, expected.WindowRounding);
    }
}

TEST_F(ApplyTheme, ScalesSizesToTheDpiWithoutCompounding) {
    const ImGuiStyle unscaled;
    // Applying twice at scale 2 checks that the second apply starts again from unscaled sizes.
    ui::apply_theme(imgui.context(), Theme::ModernDark, 2.0f);
    ui::apply_theme(imgui.context(), Theme::ModernDark, 2.0f);
    const ImGuiStyle& style = ImGui::GetStyle();
    // Modern Dark's rounding of 6 doubled once is 12, not 24; the popup's capped 3 doubled is 6.
    EXPECT_EQ(style.WindowRounding, 12.0f);
    EXPECT_EQ(style.PopupRounding, 6.0f);
    EXPECT_EQ(style.ItemSpacing.x, unscaled.ItemSpacing.x * 2);
    EXPECT_EQ(style.FramePadding.y, unscaled.FramePadding.y * 2);
}

TEST_F(ApplyTheme, InstallsOnTheGivenContextOnly) {
    ImGuiContext* const mine = &imgui.context();
    ImGuiContext* const other = ImGui::CreateContext();
    // mine stays current while other is themed, so a change to the current context would show up
    // here.
    ImGui::SetCurrentContext(mine);
    ui::apply_theme(*other, Theme::Win9xClassic);
    EXPECT_EQ(ImGui::GetCurrentContext(), mine);
    ImGui::SetCurrentContext(other);
    // The Win9x classic rounding of 0 shows that other received the theme.
    EXPECT_EQ(ImGui::GetStyle().WindowRounding, 0.0f);
    // other is current here, so destroying it leaves no current context, and the next line makes
    // mine current again for the fixture's teardown.
    ImGui::DestroyContext(other);
    ImGui::SetCurrentContext(mine);
}

// The Theme menu and the quick theme box, driven by the pointer.
class ThemePicker : public ::testing::Test {
protected:
    void SetUp() override {
        // The palette is applied to match the config, so both start at position 1, WinXP Luna
        // Blue.
        config.theme = Theme::WinXpLuna;
        palette = ui::apply_theme(imgui.context(), config.theme);
    }

    ui::SaveSettings saver() {
        // Records each saved theme, so tests check both how many saves there were and which themes
        // they held.
        return [this](const AppConfig& saved) { saves.push_back(saved.theme); };
    }

    // A window with a menu bar holding the Theme menu; `item_y` receives where each theme item
    // is while the menu is open.
    void menu_frame() {
        imgui.frame([&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(600, 400));
            ImGui::Begin("menu_host", nullptr, ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_NoDecoration);
            if (ImGui::BeginMenuBar()) {
                menu_open = ImGui::BeginMenu("テーマ");
                // Taken only while closed: once the menu opens the popup is the current window, so
                // the title centre from the last closed frame is kept.
                if (!menu_open) title_centre = centre_of_last_item();
                if (menu_open) {
                    record_items([&] {
                        // "|=" keeps changed true across frames once any frame reported a change;
                        // tests reset it by hand.
                        changed |= ui::menu_theme_contents(config, palette, imgui.context(), 1.0f, saver());
                    });
                    ImGui::EndMenu();
                }
                ImGui::EndMenuBar();
            }
            ImGui::End();
        });
    }

    void combo_frame() {
        imgui.frame([&] {
            ImGui::SetNextItemWidth(168);
            menu_open = ImGui::BeginCombo("##quick_theme", ui::theme_title(palette.theme_index).data());
            if (!menu_open) title_centre = centre_of_last_item();
            if (menu_open) {
                record_items([&] {
                    changed |= ui::quick_theme_options(config, palette, imgui.context(), 1.0f, saver());
                });
                ImGui::EndCombo();
            }
        });
    }

    static ImVec2 centre_of_last_item() {
        const ImVec2 a = ImGui::GetItemRectMin();
        const ImVec2 b = ImGui::GetItemRectMax();
        return ImVec2((a.x + b.x) / 2, (a.y + b.y) / 2);
    }

    // The six items stand one below the other: their centres follow from where the list
    // starts and ends.
    template <class Draw>
    void record_items(Draw draw) {
        // The pitch is the list's height split over the six items; e.g. items spanning 120 points
        // give 20, so item 3 sits at start + 60 plus half a font height, 20 points in from the
        // left.
        const ImVec2 start = ImGui::GetCursorScreenPos();
        draw();
        const ImVec2 end = ImGui::GetCursorScreenPos();
        const float pitch = (end.y - start.y) / static_cast<float>(ui::kThemeCount);
        // Cleared on each open frame, so centres always come from the latest layout.
        item_centres.clear();
        for (std::size_t i = 0; i < ui::kThemeCount; ++i) {
            item_centres.push_back(ImVec2(start.x + 20,
                                          start.y + pitch * static_cast<float>(i) + ImGui::GetFontSize() / 2));
        }
    }

    template <class Frame>
    void click(ImVec2 at, Frame frame) {
        imgui.click(at, frame);
    }

    HeadlessImGui imgui;
    AppConfig config;
    ui::ThemePalette palette;
    std::vector<Theme> saves;
    bool changed = false;
    bool menu_open = false;
    ImVec2 title_centre;
    std::vector<ImVec2> item_centres;
};

TEST_F(ThemePicker, MenuItemOfAnotherThemeAppliesSavesAndCloses) {
    const auto frame = [this] { menu_frame(); };
    frame();
    click(title_centre, frame);
    ASSERT_TRUE(menu_open);
    ASSERT_EQ(item_centres.size(), ui::kThemeCount);

    // Item 3 is Modern Dark Mica, a dark-based theme, unlike the starting WinXP Luna.
    click(item_centres[3], frame);
    EXPECT_TRUE(changed);
    EXPECT_EQ(config.theme, Theme::ModernDark);
    EXPECT_EQ(palette.theme_index, 3);
    EXPECT_EQ(palette.p0, ui::theme_palette(3).p0);
    // The live style, not just the returned palette, must carry the new window colour.
    EXPECT_TRUE(same(ImGui::GetStyle().Colors[ImGuiCol_WindowBg], opaque(palette.p0)));
    EXPECT_EQ(saves, std::vector<Theme>{Theme::ModernDark});
    EXPECT_FALSE(menu_open);
}

TEST_F(ThemePicker, MenuItemOfTheCurrentThemeChangesNothingAndStaysOpen) {
    const auto frame = [this] { menu_frame(); };
    frame();
    click(title_centre, frame);
    ASSERT_TRUE(menu_open);
    // Only an apply would overwrite this marker, so finding it afterwards proves none happened.
    ImGui::GetStyle().Colors[ImGuiCol_WindowBg] = ImVec4(1, 0, 0, 1);  // would be reset by an apply

    // Item 1 is WinXP Luna, the theme set in SetUp.
    click(item_centres[1], frame);
    EXPECT_FALSE(changed);
    EXPECT_EQ(config.theme, Theme::WinXpLuna);
    EXPECT_TRUE(saves.empty());
    EXPECT_TRUE(same(ImGui::GetStyle().Colors[ImGuiCol_WindowBg], ImVec4(1, 0, 0, 1)));
    EXPECT_TRUE(menu_open);
}

TEST_F(ThemePicker, QuickBoxAppliesAnotherThemeAndClosesOnAnyClick) {
    const auto frame = [this] { combo_frame(); };
    frame();
    click(title_centre, frame);
    ASSERT_TRUE(menu_open);
    click(item_centres[0], frame);
    EXPECT_TRUE(changed);
    EXPECT_EQ(config.theme, Theme::Win9xClassic);
    EXPECT_EQ(palette.theme_index, 0);
    EXPECT_EQ(saves, std::vector<Theme>{Theme::Win9xClassic});
    EXPECT_FALSE(menu_open);

    // Reset because menu_frame and combo_frame only ever set changed, never clear it.
    changed = false;
    click(title_centre, frame);
    ASSERT_TRUE(menu_open);
    click(item_centres[0], frame);  // the current theme now
    EXPECT_FALSE(changed);
    // Still one save: picking the current theme in the quick box closes it without saving.
    EXPECT_EQ(saves.size(), 1u);
    EXPECT_FALSE(menu_open);
}

}  // namespace
