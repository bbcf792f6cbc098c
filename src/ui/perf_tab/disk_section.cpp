/*
 * Draws the disk part of the Performance view and edits the caller's disk choice in place:
 * `selected_disk` holds a drive id, or is empty for all disks. disk_selector_bar offers the choice
 * through a combo box and a reset button, and disk_load_section lays out the meter, the read/write
 * graph and a scrolling drive list whose names also toggle the choice. The meter, graph and combo
 * preview read `disk`, which was resolved before these controls ran, so a change made here shows
 * from the next frame. Widgets drawn per drive are wrapped in PushID/PopID by index, so their
 * repeated labels stay distinct.
 */
#include "ui/perf_tab/disk_section.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ui/perf_tab/graph_specs.h"
#include "ui/perf_tab/perf_layout.h"
#include "ui/perf_tab/perf_texts.h"
#include "ui/widgets/group_box.h"
#include "ui/widgets/paint.h"

using sys_backend::DiskBus;
using sys_backend::DiskStat;
using sys_backend::PerfMetrics;

namespace ui {
namespace {

constexpr float kBarLabelPt = 12.0f;
constexpr float kComboWidthPt = 260.0f;
constexpr float kBadgePt = 11.0f;
constexpr float kDriveTextPt = 11.5f;
constexpr float kActivityBarPt = 11.0f;
constexpr float kActivityTextPt = 9.5f;

// The drive's activity bar over the whole width, its text drawn small enough to fit the 11 pt
// bar (the toolkit's own overlay would use the window font and be cut).
void activity_bar(float active_pct, const ThemePalette& palette, const FontSet& fonts) {
    // -FLT_MIN stretches the bar to the remaining width, and the empty overlay string keeps ImGui
    // from drawing its own text.
    ImGui::ProgressBar(drive_activity_fraction(active_pct), ImVec2(-FLT_MIN, kActivityBarPt * px_per_pt(fonts)), "");
    // Nothing is painted for a bar that is scrolled out of view.
    if (!ImGui::IsItemVisible()) return;
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    const std::string text = drive_activity_text(active_pct);
    const FontChoice font = text_font(fonts, FontFamily::Proportional, kActivityTextPt);
    const ImVec2 size = text_size(font, text);
    // The text starts 4 pt in from the bar's left edge, is centred vertically and floored to whole
    // pixels, and is clipped to the bar's rectangle.
    draw_clipped_text(*ImGui::GetWindowDrawList(), font, min, max,
                      ImVec2(min.x + 4 * px_per_pt(fonts), std::floor((min.y + max.y - size.y) * 0.5f)), palette.p6,
                      text);
}

}  // namespace

// An empty optional never equals `id`, so a click while all disks are shown always chooses the
// drive.
void toggle_drive(std::optional<std::string>& selected_disk, const std::string& id) {
    if (selected_disk == id) {
        selected_disk.reset();
    } else {
        selected_disk = id;
    }
}

void disk_select_options(const PerfMetrics& metrics, std::optional<std::string>& selected_disk,
                         const ThemePalette& palette, const FontSet& fonts) {
    const ImVec2 size(0, ImGui::GetTextLineHeight());
    // The all-disks entry is highlighted while nothing is chosen, and picking it clears the
    // choice.
    if (selectable_text("##all_disks", kAllDisksName, !selected_disk, size, kDefaultFontPt, palette, fonts)) {
        selected_disk.reset();
    }
    for (std::size_t i = 0; i < metrics.disk_drives.size(); ++i) {
        const DiskStat& drive = metrics.disk_drives[i];
        // Every entry shares the label "##disk", so the index gives each one its own ID even when
        // two drives have the same name.
        ImGui::PushID(static_cast<int>(i));
        if (selectable_text("##disk", drive.name, selected_disk == drive.id, size, kDefaultFontPt, palette, fonts)) {
            selected_disk = drive.id;
        }
        ImGui::PopID();
    }
}

void disk_selector_bar(const PerfMetrics& metrics, const SelectedDisk& disk, std::size_t ext_drives,
                       std::optional<std::string>& selected_disk, const ThemePalette& palette, const FontSet& fonts) {
    const float row = ImGui::GetFrameHeight();
    sized_label(fonts, FontFamily::Proportional, kBarLabelPt, palette.p7, "監視対象ディスク:", false, row);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(kComboWidthPt * px_per_pt(fonts));
    // The preview shows the name of the disk resolved for this frame, and the list is built only
    // while the combo is open.
    if (ImGui::BeginCombo("##perf_disk_sel", disk.name.c_str())) {
        disk_select_options(metrics, selected_disk, palette, fonts);
        ImGui::EndCombo();
    }
    // The way back to all disks is offered only while a single drive is chosen.
    if (selected_disk) {
        ImGui::SameLine();
        if (ImGui::Button("すべてに戻る")) selected_disk.reset();
    }
    if (ext_drives > 0) {
        ImGui::SameLine();
        sized_label(fonts, FontFamily::Proportional, kBarLabelPt, palette.p25, ext_drive_label(ext_drives), true, row);
    }
}

void drive_list_item(const DiskStat& drive, bool selected, std::optional<std::string>& selected_disk,
                     const ThemePalette& palette, const FontSet& fonts) {
    const FontChoice name_font = text_font(fonts, FontFamily::Proportional, kDriveTextPt);
    // The row height is the name font plus 2 pt, rounded up. For example, a 17.25 px font at 1
    // px/pt gives ceil(19.25) = 20.
    const float row = std::ceil(name_font.size + 2 * px_per_pt(fonts));
    // Badges of external drives take p25, and every other bus takes p7.
    const Rgba badge = drive.bus == DiskBus::External ? palette.p25 : palette.p7;
    sized_label(fonts, FontFamily::Proportional, kBadgePt, badge, drive_badge(drive.bus), true, row);
    ImGui::SameLine();
    // The name is as wide as its text plus the frame padding, kept at least 1 px so a zero width
    // is never passed.
    const float name_width = text_size(name_font, drive.name).x + ImGui::GetStyle().FramePadding.x;
    if (selectable_text("##drive_name", drive.name, selected, ImVec2(std::max(name_width, 1.0f), row), kDriveTextPt,
                        palette, fonts)) {
        toggle_drive(selected_disk, drive.id);
    }
    ImGui::SameLine();
    // drive_rate_label: right-aligned in what is left of the row.
    const std::string rates = rate_pair_text(drive.read_bps, drive.write_bps);
    const FontChoice mono = text_font(fonts, FontFamily::Monospace, kDriveTextPt);
    const ImVec2 size = text_size(mono, rates);
    // Never narrower than the rate text. With 80 px left and a 120 px text, the dummy is 120 px
    // wide, so the right-aligned text still starts at its left edge.
    const float rest = std::max(ImGui::GetContentRegionAvail().x, size.x);
    ImGui::Dummy(ImVec2(rest, row));
    if (!ImGui::IsItemVisible()) return;
    const ImVec2 max = ImGui::GetItemRectMax();
    const ImVec2 min = ImGui::GetItemRectMin();
    // The rates are drawn at the dummy's right edge minus the text width and centred in the row.
    // They are painted directly, so they take no input.
    ImGui::GetWindowDrawList()->AddText(mono.font, mono.size,
                                        ImVec2(max.x - size.x, min.y + std::floor((row - size.y) * 0.5f)),
                                        to_u32(palette.p6), rates.data(), rates.data() + rates.size());
}

void drive_card(const DiskStat& drive, std::optional<std::string>& selected_disk, const ThemePalette& palette,
                const FontSet& fonts) {
    const bool selected = selected_disk == drive.id;
    drive_list_item(drive, selected, selected_disk, palette, fonts);
    activity_bar(drive.active_pct, palette, fonts);
    // A 3 pt gap separates one drive's card from the next.
    vertical_space(3, fonts);
}

void draw_disk_total_rates(const PerfMetrics& metrics, std::optional<std::string>& selected_disk, float width,
                           const ThemePalette& palette, const FontSet& fonts) {
    // Without any drive in the sample, the card lists the disk total rows instead.
    if (metrics.disk_drives.empty()) {
        for (const InfoRow& r : disk_total_rows(metrics)) info_row(r.label, r.value, width, palette, fonts);
        return;
    }
    for (std::size_t i = 0; i < metrics.disk_drives.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        drive_card(metrics.disk_drives[i], selected_disk, palette, fonts);
        ImGui::PopID();
    }
}

UiAction disk_load_section(const PerfMetrics& metrics, const SelectedDisk& disk, float peak,
                           std::optional<std::string>& selected_disk, const ThemePalette& palette,
                           const FontSet& fonts) {
    UiAction action;
    const float s = px_per_pt(fonts);
    const float height = kDiskRowHeightPt * s;
    group_box("ディスク負荷", palette, fonts,
              [&] { led_meter("DISK", disk.active_pct, palette.p22, palette, height, fonts); });
    ImGui::SameLine();
    // Measured after SameLine, so the width left to the right of the meter card is split between
    // the graph and the drive list, with the item spacing taken into account.
    const DiskRowWidths widths = disk_row_widths(ImGui::GetContentRegionAvail().x, ImGui::GetStyle().ItemSpacing.x, s);
    group_box(disk_card_title(disk.name), palette, fonts, [&] {
        if (draw_graph(disk_history_graph(disk, peak, palette), widths.graph, height, palette, fonts).double_clicked) {
            action = compact_mode_action(true);
        }
    });
    ImGui::SameLine();
    group_box("接続ドライブ一覧 (内蔵 / 外部・クリックで切替)", palette, fonts, [&] {
        // A region of its own, so a long list scrolls inside the card and keeps its position.
        if (ImGui::BeginChild("perf_drive_list", ImVec2(widths.drives, height), ImGuiChildFlags_None,
                              ImGuiWindowFlags_NoBackground)) {
            draw_disk_total_rates(metrics, selected_disk, ImGui::GetContentRegionAvail().x, palette, fonts);
        }
        // EndChild is called whether BeginChild returned true or false, as ImGui requires.
        ImGui::EndChild();
    });
    return action;
}

}  // namespace ui
