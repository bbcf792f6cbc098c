/*
 * Draws the four summary cards as two equal columns side by side. memory_summary_columns works out
 * one column width from the space left, builds the cards from the sample, then draws cards 0 and 1
 * on the left and cards 2 and 3 on the right, joined by SameLine. Each column is wrapped in a
 * group so that SameLine places the right column beside the whole left column, not beside its last
 * card.
 */
#include "ui/perf_tab/memory_summaries.h"

#include "ui/perf_tab/perf_draw.h"
#include "ui/perf_tab/perf_layout.h"
#include "ui/widgets/group_box.h"
#include "ui/widgets/paint.h"

using sys_backend::PerfMetrics;

namespace ui {
namespace {

// A card whose rows span the column, so its values line up at the column's right edge.
void summary_card(const SummaryCard& card, float column_width, const ThemePalette& palette, const FontSet& fonts) {
    // The box's margin comes off both sides, so each row fills the inside of the box and its value
    // ends at the box's inner right edge.
    const float row_width = column_width - 2 * kGroupBoxMarginPt * px_per_pt(fonts);
    group_box(card.title, palette, fonts, [&] {
        for (const InfoRow& row : card.rows) info_row(row.label, row.value, row_width, palette, fonts);
    });
}

void summary_column(const SummaryCard& top, const SummaryCard& bottom, float width, const ThemePalette& palette,
                    const FontSet& fonts) {
    // The group turns the two cards into one item, so the caller's SameLine lines the next column
    // up with this column's top.
    ImGui::BeginGroup();
    summary_card(top, width, palette, fonts);
    vertical_space(4, fonts);
    summary_card(bottom, width, palette, fonts);
    ImGui::EndGroup();
}

}  // namespace

void memory_summary_left(const std::array<SummaryCard, 4>& cards, float width, const ThemePalette& palette,
                         const FontSet& fonts) {
    summary_column(cards[0], cards[1], width, palette, fonts);
}

void memory_summary_right(const std::array<SummaryCard, 4>& cards, float width, const ThemePalette& palette,
                          const FontSet& fonts) {
    summary_column(cards[2], cards[3], width, palette, fonts);
}

void memory_summary_columns(const PerfMetrics& metrics, const ThemePalette& palette, const FontSet& fonts) {
    // This width is worked out once and given to both columns, so they come out the same width.
    const float width = summary_column_width(ImGui::GetContentRegionAvail().x, px_per_pt(fonts));
    const std::array<SummaryCard, 4> cards = summary_cards(metrics);
    memory_summary_left(cards, width, palette, fonts);
    ImGui::SameLine();
    memory_summary_right(cards, width, palette, fonts);
}

}  // namespace ui
