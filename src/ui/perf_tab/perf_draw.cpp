/*
 * Shared drawing helpers for the Performance view. Labels and rows first reserve their box with a
 * Dummy item, so layout and clipping follow the toolkit. Only when that item is visible do they
 * paint text onto the window's draw list, centred vertically with a floor so the text lands on
 * whole pixels. compact_mode_action builds the action the compact toggle hands back, and
 * draw_graph unpacks a GraphSpec into history_graph's arguments.
 */
#include "ui/perf_tab/perf_draw.h"

#include <algorithm>
#include <cmath>

#include "ui/widgets/group_box.h"
#include "ui/widgets/paint.h"

namespace ui {
namespace {

constexpr float kInfoRowPt = 12.0f;

}  // namespace

float PerfViewInputs::scale() const { return px_per_pt(fonts); }

UiAction compact_mode_action(bool on) {
    UiAction action;
    action.tag = UiActionTag::SetCompactMode;
    // arg carries the wanted state: 1 turns compact mode on, 0 turns it off.
    action.arg = on ? 1 : 0;
    return action;
}

float card_inner_width(const FontSet& fonts) {
    // Only one margin is taken off, because the cursor already sits inside the card's left margin.
    return ImGui::GetContentRegionAvail().x - kGroupBoxMarginPt * px_per_pt(fonts);
}

void sized_label(const FontSet& fonts, FontFamily family, float pt, Rgba colour, std::string_view text, bool strong,
                 float row_height) {
    const FontChoice font = text_font(fonts, family, pt);
    // An empty strong label gets no extra width, so it reserves no more space than an empty plain
    // one.
    const float offset = strong && !text.empty() ? strong_offset(fonts) : 0.0f;
    const ImVec2 size = text_size(font, text);
    // The height is at least row_height, so the text can be centred in a taller row. For example,
    // 16 px text in a 24 px row starts floor(4) = 4 px down.
    ImGui::Dummy(ImVec2(size.x + offset, std::max(size.y, row_height)));
    // The Dummy above has already reserved the space, so skipping the painting for clipped or
    // empty text leaves the layout unchanged.
    if (!ImGui::IsItemVisible() || text.empty()) return;
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 top_left(min.x, min.y + std::floor((ImGui::GetItemRectSize().y - size.y) * 0.5f));
    ImDrawList& painter = *ImGui::GetWindowDrawList();
    if (strong) {
        draw_strong_text(painter, font, offset, top_left, colour, text);
    } else {
        painter.AddText(font.font, font.size, top_left, to_u32(colour), text.data(), text.data() + text.size());
    }
}

bool selectable_text(const char* id, std::string_view text, bool selected, ImVec2 size, float pt,
                     const ThemePalette& palette, const FontSet& fonts) {
    const bool clicked = ImGui::Selectable(id, selected, ImGuiSelectableFlags_None, size);
    if (!ImGui::IsItemVisible() || text.empty()) return clicked;
    const FontChoice font = text_font(fonts, FontFamily::Proportional, pt);
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 extent = text_size(font, text);
    // Half the frame padding insets the text a little from the selectable's left edge. The text is
    // centred vertically like sized_label's.
    const float pad = ImGui::GetStyle().FramePadding.x * 0.5f;
    const ImVec2 top_left(min.x + pad, min.y + std::floor((ImGui::GetItemRectSize().y - extent.y) * 0.5f));
    ImGui::GetWindowDrawList()->AddText(font.font, font.size, top_left, to_u32(selected ? palette.p10 : palette.p6),
                                        text.data(), text.data() + text.size());
    return clicked;
}

void info_row(std::string_view label, std::string_view value, float width, const ThemePalette& palette,
              const FontSet& fonts) {
    const FontChoice label_font = text_font(fonts, FontFamily::Proportional, kInfoRowPt);
    const FontChoice value_font = text_font(fonts, FontFamily::Monospace, kInfoRowPt);
    const float offset = strong_offset(fonts);
    const ImVec2 label_size = text_size(label_font, label);
    const ImVec2 value_size = text_size(value_font, value);
    const float height = std::max(label_size.y, value_size.y);
    // The row is never narrower than its label, value and strong offset together, so long texts
    // widen the row instead of overlapping. For example, width 200 with a 120 px label, a 90 px
    // value and an offset of 1 gives 211.
    const float row_width = std::max(width, label_size.x + value_size.x + offset);
    // A NaN or infinite width gives a zero-width item instead of handing the toolkit a size it
    // cannot lay out.
    ImGui::Dummy(ImVec2(std::isfinite(row_width) ? row_width : 0.0f, height));
    if (!ImGui::IsItemVisible()) return;
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ImDrawList& painter = *ImGui::GetWindowDrawList();
    if (!label.empty()) {
        const ImVec2 at(min.x, min.y + std::floor((height - label_size.y) * 0.5f));
        painter.AddText(label_font.font, label_font.size, at, to_u32(palette.p7), label.data(),
                        label.data() + label.size());
    }
    // The value is placed from the item's right edge, so rows of the same width line their values
    // up on the right.
    draw_strong_text(painter, value_font, offset,
                     ImVec2(max.x - value_size.x - offset, min.y + std::floor((height - value_size.y) * 0.5f)),
                     palette.p6, value);
}

GraphResponse draw_graph(const GraphSpec& graph, float width, float height, const ThemePalette& palette,
                         const FontSet& fonts) {
    return history_graph(graph.title, *graph.primary, graph.secondary, graph.primary_colour, graph.secondary_colour,
                         graph.show_secondary, graph.scale_max, palette, width, height, graph.caption, fonts);
}

}  // namespace ui
