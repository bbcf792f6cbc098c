/*
 * Draws the panel at the top of the main window, in four steps that top_panel runs in order. First
 * comes a bevelled caption band with a gradient mesh and a header row of icon, title and caption.
 * Then come the menu row, laid out inside the panel's own navigation layer, a separator, and a
 * wrapping row of tab buttons. tab_bar reads and writes app.settings.active_tab, saves the
 * settings on a click and uses app.tab_focus_placed so that keyboard focus is placed on the active
 * tab only once. Sizes are logical values multiplied by the application's DPI scale.
 */
#include "ui/top_panel.h"

#include <algorithm>
#include <cmath>

#include <imgui_internal.h>

#include "ui/frame_hooks.h"
#include "ui/widgets/paint.h"
#include "ui/widgets/widgets.h"

using config::Tab;
using monitor::HardwareInfo;

namespace ui {

// The label each tab button shows, in display order.
const std::array<TabEntry, 7> kTabs{{
    {Tab::Applications, "アプリケーション"},
    {Tab::Processes, "プロセス"},
    {Tab::Services, "サービス"},
    {Tab::Performance, "パフォーマンス"},
    {Tab::PerfMonitor, "パフォーマンス モニター"},
    {Tab::Networking, "ネットワーク"},
    {Tab::SystemInfo, "ユーザー / システム"},
}};

namespace {

// Point sizes for text_font and draw_text; kIconSize is in logical pixels and is multiplied by the
// DPI scale where used.
constexpr float kTitlePt = 13.0f;
constexpr float kCaptionPt = 11.0f;
constexpr float kTabPt = 12.5f;
constexpr float kIconSize = 18.0f;

// Rounds to nearest and then clamps, so 234.6 becomes 235 and values past either end stop at 0 or
// 255.
std::uint8_t channel_clamped(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

std::string caption_text(const HardwareInfo& hardware, std::uint8_t theme_index) {
    std::string text = hardware.host_name;
    text += "  |  ";
    text += hardware.os_name;
    text += "  |  ";
    text += theme_title(theme_index);
    return text;
}

Rgba caption_label_colour(Rgba p5) {
    // White p5 (255, 255, 255, 255) gives 255 * 0.92 = 234.6, rounded to 235, in every channel
    // including alpha.
    auto dim = [](std::uint8_t c) { return channel_clamped(c * 0.92); };
    return Rgba{dim(p5.r), dim(p5.g), dim(p5.b), dim(p5.a)};
}

// Each of the 17 columns (i = 0 to 16) adds a top and a bottom vertex, 34 in all; vertex 2i is at
// the top and 2i + 1 at the bottom.
GradientMesh caption_gradient(const Rect& band, float inset, Rgba p3, Rgba p4) {
    GradientMesh mesh;
    const float left = band.x0 + inset;
    const float right = band.x1 - inset;
    const float top = band.y0 + inset;
    const float bottom = band.y1 - inset;
    for (int i = 0; i <= kCaptionGradientStrips; ++i) {
        const double t = static_cast<double>(i) / kCaptionGradientStrips;
        const float x = left + static_cast<float>(t) * (right - left);
        // The uint8 channels widen to int, so p4 - p3 may be negative; with p3.r = 0, p4.r = 255
        // and i = 8, t = 0.5 gives 127.5, rounded to 128.
        const Rgba c{channel_clamped(p3.r + (p4.r - p3.r) * t), channel_clamped(p3.g + (p4.g - p3.g) * t),
                     channel_clamped(p3.b + (p4.b - p3.b) * t), 255};
        mesh.positions.push_back(Point{x, top});
        mesh.positions.push_back(Point{x, bottom});
        mesh.colours.push_back(c);
        mesh.colours.push_back(c);
    }
    for (int i = 1; i <= kCaptionGradientStrips; ++i) {
        const auto n = static_cast<std::uint16_t>(i);
        // Strip n joins columns n - 1 and n in two triangles: for n = 1 the indices are 0, 1, 2
        // and 1, 3, 2, so 16 strips give 96 indices.
        const std::uint16_t tri[6] = {static_cast<std::uint16_t>(2 * n - 2), static_cast<std::uint16_t>(2 * n - 1),
                                      static_cast<std::uint16_t>(2 * n),     static_cast<std::uint16_t>(2 * n - 1),
                                      static_cast<std::uint16_t>(2 * n + 1), static_cast<std::uint16_t>(2 * n)};
        mesh.indices.insert(mesh.indices.end(), tri, tri + 6);
    }
    return mesh;
}

namespace {

void paint_mesh(ImDrawList& painter, const GradientMesh& mesh) {
    // The font atlas's white pixel makes the texture sample white, so each vertex shows only its
    // own colour.
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    painter.PrimReserve(static_cast<int>(mesh.indices.size()), static_cast<int>(mesh.positions.size()));
    // The mesh's indices start at 0, so each one is offset by the draw list's current vertex index
    // before it is written.
    const auto base = static_cast<ImDrawIdx>(painter._VtxCurrentIdx);
    for (std::size_t i = 0; i < mesh.positions.size(); ++i)
        painter.PrimWriteVtx(to_vec(mesh.positions[i]), uv, to_u32(mesh.colours[i]));
    for (std::uint16_t index : mesh.indices) painter.PrimWriteIdx(static_cast<ImDrawIdx>(base + index));
}

}  // namespace

void caption_label(std::string_view caption, const ThemePalette& palette, const Rect& area, const FontSet& fonts) {
    const FontChoice font = text_font(fonts, FontFamily::Proportional, kCaptionPt);
    // The right edge of the text meets area.x1, and the top is placed so that the text's height is
    // centred between y0 and y1.
    const ImVec2 size = text_size(font, caption);
    draw_text(*ImGui::GetWindowDrawList(), fonts, FontFamily::Proportional, kCaptionPt,
              Point{area.x1 - size.x, (area.y0 + area.y1 - size.y) * 0.5f}, TextAnchor::TopLeft,
              caption_label_colour(palette.p5), caption);
}

void header_row(std::optional<platform::TextureId> icon, const ThemePalette& palette, std::string_view caption,
                const Rect& area, const FontSet& fonts) {
    ImDrawList& painter = *ImGui::GetWindowDrawList();
    const float scale = fonts.dpi_scale;
    const float gap = ImGui::GetStyle().ItemSpacing.x;
    float x = area.x0;
    const float mid = (area.y0 + area.y1) * 0.5f;
    // Without an icon the title starts at the area's left edge; with one, x moves past the scaled
    // icon and one item gap.
    if (icon) {
        const float s = kIconSize * scale;
        painter.AddImage(reinterpret_cast<ImTextureID>(*icon), ImVec2(x, mid - s * 0.5f),
                         ImVec2(x + s, mid + s * 0.5f));
        x += s + gap;
    }
    const FontChoice title_font = text_font(fonts, FontFamily::Proportional, kTitlePt);
    const ImVec2 title = text_size(title_font, "Pellora Task Manager");
    draw_strong_text(painter, title_font, strong_offset(fonts), ImVec2(x, mid - title.y * 0.5f), palette.p5,
                     "Pellora Task Manager");
    // Bold text is drawn with an extra offset, which widens it, so the offset is added to the
    // title's width before the gap.
    x += title.x + strong_offset(fonts) + gap;
    // The caption line takes the rest of the row; it is cut off at the title rather than drawn over it.
    painter.PushClipRect(ImVec2(x, area.y0), ImVec2(area.x1, area.y1), true);
    caption_label(caption, palette, Rect{x, area.y0, area.x1, area.y1}, fonts);
    painter.PopClipRect();
}

namespace {

// Whether the keyboard's focus is in `panel` or in a menu or list that one of its items opened.
bool focus_within(ImGuiWindow* panel) {
    // With the popup hierarchy included, a menu or combo list opened from the panel still counts
    // as inside it.
    ImGuiWindow* nav = GImGui->NavWindow;
    return nav != nullptr && ImGui::IsWindowChildOf(nav, panel, /*popup_hierarchy=*/true);
}

}  // namespace

void menu_row(TaskManagerApp& app, ImGuiContext& ctx) {
    // The row is laid out as the toolkit lays out a menu bar (left to right, menus dropping below
    // the row), but its items stay in the panel's own navigation layer, beside the tabs: Tab
    // and Shift+Tab go from a menu title on to the tab row and back, and one Escape closes an
    // open menu, putting the focus back on its title.
    ImGuiWindow& panel = *ImGui::GetCurrentWindow();
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // One framed line of text is tall enough for the menu titles.
    const float height = ImGui::GetFontSize() + style.FramePadding.y * 2;
    ImGui::BeginGroup();
    // The clip spans the panel's full width but only this row's height, so nothing the menus draw
    // inline spills above or below the row.
    ImGui::PushClipRect(ImVec2(panel.Pos.x, origin.y), ImVec2(panel.Pos.x + panel.Size.x, origin.y + height), true);
    ImGui::SetCursorScreenPos(ImVec2(origin.x + style.ItemSpacing.x, origin.y));
    // The window's layout state is switched to horizontal for the menu titles and set back to
    // vertical after menu_bar, so the tab bar below lays out top to bottom again.
    panel.DC.LayoutType = ImGuiLayoutType_Horizontal;
    panel.DC.IsSameLine = false;
    panel.DC.MenuBarAppending = true;  // a menu opens below the row's clip rectangle, not beside the panel
    ImGui::AlignTextToFramePadding();
    menu_bar(app, ctx);
    panel.DC.MenuBarAppending = false;
    panel.DC.LayoutType = ImGuiLayoutType_Vertical;
    panel.DC.IsSameLine = false;
    ImGui::PopClipRect();
    ImGui::EndGroup();
}

void tab_bar(TaskManagerApp& app) {
    const float scale = app.dpi_scale;
    const ThemePalette& pal = app.palette;
    ImDrawList& painter = *ImGui::GetWindowDrawList();
    const FontChoice font = text_font(app.fonts, FontFamily::Proportional, kTabPt);
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    const float spacing = 3.0f * scale;
    // Measured before the item spacing is changed; every tab is wrapped against this same edge.
    const float right_edge = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(spacing, ImGui::GetStyle().ItemSpacing.y));
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
        const TabEntry& entry = kTabs[i];
        const bool selected = app.settings.active_tab == entry.tab;
        const ImVec2 label = text_size(font, entry.label);
        // Rounded up to whole pixels so that the outlines of neighbouring tabs land on pixel
        // boundaries.
        const ImVec2 size(std::ceil(label.x + padding.x * 2), std::ceil(label.y + padding.y * 2));
        if (i > 0) {
            ImGui::SameLine();
            // The first tab never wraps; a later one moves to a new line when its width would pass
            // the right edge.
            if (ImGui::GetCursorScreenPos().x + size.x > right_edge) ImGui::NewLine();
        }
        // Every button has the same label "tab", so the index pushed as an ID keeps their IDs
        // distinct.
        ImGui::PushID(static_cast<int>(i));
        const bool clicked = ImGui::InvisibleButton("tab", size);
        ImGui::PopID();
        // Runs only on the first frame that draws the active tab, because the flag stays set
        // afterwards.
        if (selected && !app.tab_focus_placed) {
            // The keyboard starts on the active tab, its focus shown, so the first Space, Enter
            // or arrow already acts.
            ImGui::SetWindowFocus();
            ImGui::SetFocusID(ImGui::GetItemID(), ImGui::GetCurrentWindow());
            ImGui::NavRestoreHighlightAfterMove();
            app.tab_focus_placed = true;
        }
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        if (selected && !focus_within(ImGui::GetCurrentWindow())) {
            // Ctrl+Tab back into the panel lands on the active tab, wherever the focus left it.
            ImGuiWindow* panel = ImGui::GetCurrentWindow();
            // The main layer's last ID and its rectangle, stored relative to the window, decide
            // where navigation lands when focus comes back to the panel.
            panel->NavLastIds[ImGuiNavLayer_Main] = ImGui::GetItemID();
            panel->NavRectRel[ImGuiNavLayer_Main] = ImGui::WindowRectAbsToRel(panel, ImRect(min, max));
        }
        ImGui::RenderNavHighlight(ImRect(min, max), ImGui::GetItemID());
        const float rounding = pal.rounding * scale;
        // The active tab gets fill p1 and outline p8, the others p0 and p12; the outline is at
        // least 1 pixel wide at any scale.
        painter.AddRectFilled(min, max, to_u32(selected ? pal.p1 : pal.p0), rounding, ImDrawFlags_RoundCornersTop);
        painter.AddRect(min, max, to_u32(selected ? pal.p8 : pal.p12), rounding, ImDrawFlags_RoundCornersTop,
                        std::max(1.0f, scale));
        draw_text(painter, app.fonts, FontFamily::Proportional, kTabPt,
                  Point{min.x + (size.x - label.x) * 0.5f, min.y + (size.y - label.y) * 0.5f}, TextAnchor::TopLeft,
                  selected ? pal.p8 : pal.p6, entry.label);
        // Tabs later in this same loop read the new active_tab at once, while the clicked tab and
        // those before it were drawn with the old value this frame.
        if (clicked) {
            app.settings.active_tab = entry.tab;
            app.settings_file.save(app.settings);
            // A services load starts only when the list is empty, so coming back to the tab does
            // not reload it.
            if (entry.tab == Tab::Services && app.services.empty()) start_service_load(app);
        }
    }
    ImGui::PopStyleVar();
}

void top_panel(TaskManagerApp& app, ImGuiContext& ctx) {
    const float scale = app.dpi_scale;
    const ThemePalette& pal = app.palette;
    const std::string caption = caption_text(app.monitor.hardware, pal.theme_index);

    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // The band is never narrower than its minimum: 240 at a scale of 1.5 gives 360 pixels, even in
    // a narrower window.
    const float width = std::max(kCaptionBandMinWidth * scale, ImGui::GetContentRegionAvail().x);
    const float height = kCaptionBandHeight * scale;
    // The dummy reserves the band's space in the layout; the band itself is painted straight onto
    // the draw list.
    ImGui::Dummy(ImVec2(width, height));
    const Rect band{origin.x, origin.y, origin.x + width, origin.y + height};
    ImDrawList& painter = *ImGui::GetWindowDrawList();
    draw_bevel(painter, band, BevelStyle::Raised, pal, pal.p3, scale);
    // The gradient goes on top of the bevel, inset by one scaled pixel so that the bevel's edge
    // stays visible around it.
    paint_mesh(painter, caption_gradient(band, 1.0f * scale, pal.p3, pal.p4));
    const Rect row{band.x0 + 6 * scale, band.y0 + 2 * scale, band.x1 - 6 * scale, band.y1 - 2 * scale};
    header_row(app.icon_texture, pal, caption, row, app.fonts);

    ImGui::Dummy(ImVec2(0, 2 * scale));

    menu_row(app, ctx);

    // A separator with 6 pixels of space, the line in its middle.
    const ImVec2 sep = ImGui::GetCursorScreenPos();
    const float sep_h = 6 * scale;
    ImGui::Dummy(ImVec2(ImGui::GetContentRegionAvail().x, sep_h));
    // Flooring puts the line on a whole pixel: with sep.y = 100 at scale 1 it lies at y = 103.
    const float y = std::floor(sep.y + sep_h * 0.5f);
    // The line takes the style's Separator colour, which theme_style sets from the look's
    // non-interactive outline.
    painter.AddLine(ImVec2(sep.x, y), ImVec2(sep.x + ImGui::GetContentRegionAvail().x, y),
                    ImGui::GetColorU32(ImGuiCol_Separator), std::max(1.0f, scale));

    tab_bar(app);
}

}  // namespace ui
