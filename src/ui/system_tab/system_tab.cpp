/*
 * Builds the text of the system tab with plain functions and lays it out as rows of fixed-width
 * cells inside four group boxes. draw_system_tab opens a child window that scrolls both ways.
 * system_sections draws the boxes one below another with a fixed gap. Each section function turns
 * its records into rows of cell_label calls joined by SameLine, with progress bars for disk
 * activity and volume fill. All widths are in points and are multiplied by px_per_pt when drawn.
 * The only output is the UiAction that the rescan button writes through a reference passed down
 * from draw_system_tab.
 */
#include "ui/system_tab/system_tab.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "ui/widgets/format.h"
#include "ui/widgets/geometry.h"
#include "ui/widgets/group_box.h"
#include "ui/widgets/paint.h"
#include "ui/widgets/spacing.h"

using monitor::HardwareInfo;
using sys_backend::DiskBus;
using sys_backend::DiskStat;
using sys_backend::NpuStatus;
using sys_backend::PerfMetrics;
using sys_backend::UserSessionRow;
using sys_backend::VolumeRow;

namespace ui {

// Column headers with their widths in points. session_section takes both the header widths and
// each row's cell widths from the same index, so values stay under their headers.
const std::array<SessionColumn, 4> kSessionColumns{{
    {"ユーザー名", 180.0f},
    {"セッション ID", 120.0f},
    {"状態", 120.0f},
    {"クライアント", 160.0f},
}};

namespace {

// Cell, bar and separator sizes for the disk and volume rows, in points; px_per_pt turns them into
// pixels each time they are drawn.
constexpr float kBadgeCellPt = 46.0f;
constexpr float kDriveNameCellPt = 220.0f;
constexpr float kDriveRatesCellPt = 180.0f;
constexpr float kDriveBarPt = 180.0f;
constexpr float kVolumeLabelCellPt = 180.0f;
constexpr float kVolumeBarPt = 240.0f;
constexpr float kSeparatorPt = 6.0f;

}  // namespace

std::array<InfoRow, 4> hardware_rows(const HardwareInfo& hw) {
    std::string gpu = hw.gpu_name;
    // The VRAM suffix is added only for a positive size, so a zero size shows the GPU name alone.
    if (hw.gpu_vram_bytes > 0) gpu += " (VRAM " + format_bytes(hw.gpu_vram_bytes) + ")";
    return {{
        {"ホスト名 / OS", hw.host_name + " — " + hw.os_version + " (" + hw.arch + ")"},
        {"プロセッサ (CPU)", hw.cpu_brand + " (" + std::to_string(hw.physical_cores) + " 物理 / " +
                                 std::to_string(hw.logical_cores) + " 論理コア)"},
        {"実装 RAM", format_bytes(hw.total_mem_bytes)},
        {"グラフィックス (GPU)", std::move(gpu)},
    }};
}

std::string npu_status_text(const NpuStatus& npu) {
    // The device's name and vendor are read through info only on the path where available()
    // returned true.
    if (!npu.available()) return "未搭載 (搭載機のみでパフォーマンス監視を有効化)";
    return "✅ 検出済み: " + npu.info->name + " (" + npu.info->vendor + ")";
}

std::string disk_totals_text(const PerfMetrics& m) {
    return "読取 " + format_rate(m.disk_read_bps) + "  |  書込 " + format_rate(m.disk_write_bps) + "  |  アクティブ " +
           format_fixed(m.disk_active_pct, 1) + "%";
}

DiskRowTexts disk_row_texts(const DiskStat& disk) {
    // The bar fraction comes from scale_fraction with a full scale of 100, so active_pct is
    // treated as a percentage; the same value is printed to one decimal.
    return DiskRowTexts{disk.bus == DiskBus::External ? "[外部]" : "[内蔵]",
                        "R " + format_rate(disk.read_bps) + " / W " + format_rate(disk.write_bps),
                        scale_fraction(disk.active_pct, 100.0f),
                        "アクティブ " + format_fixed(disk.active_pct, 1) + "%"};
}

Rgba disk_badge_colour(DiskBus bus, const ThemePalette& palette) {
    return bus == DiskBus::External ? palette.p25 : palette.p7;
}

VolumeUsage volume_usage(const VolumeRow& v) {
    VolumeUsage u;
    // The check keeps the unsigned subtraction from wrapping when the free space is larger than
    // the total; such a volume shows 0 used. For example, total 500 GB and available 200 GB give
    // used 300 GB.
    u.used = v.available_space > v.total_space ? 0 : v.total_space - v.available_space;
    // The division is done in double, and a zero total gives 0 instead of dividing by zero. With
    // the example above, 300 / 500 = 0.6, so the bar is 60% full and its text reads 60.0%.
    const float fraction = v.total_space == 0
                               ? 0.0f
                               : static_cast<float>(static_cast<double>(u.used) / static_cast<double>(v.total_space));
    u.fraction = std::clamp(fraction, 0.0f, 1.0f);
    u.label = v.mount_point + " [" + v.file_system + "]";
    u.bar_text = format_fixed(static_cast<double>(fraction * 100.0f), 1) + "% 使用 (" + format_bytes(u.used) + " / " +
                 format_bytes(v.total_space) + ")";
    u.free_text = "空き: " + format_bytes(v.available_space);
    return u;
}

CellOffset cell_text_offset(float cell_w, float cell_h, float text_w, float text_h) {
    // Example: a 170-wide cell and a 100-wide text give x = 35. A 200-wide text gives -15, which
    // is raised to 0, so the text starts at the left edge and is clipped on the right.
    const float x = (cell_w - text_w) * 0.5f;
    const float y = (cell_h - text_h) * 0.5f;
    // Non-finite results fall back to 0. y is not raised to 0, but cell_label never makes a cell
    // shorter than its text.
    return CellOffset{std::isfinite(x) && x > 0.0f ? x : 0.0f, std::isfinite(y) ? y : 0.0f};
}

namespace {

enum class Weight { Plain, Strong };

// A label as the next item of the row: in a cell of width_pt x 20 pt, or, with width_pt 0,
// in a cell as wide as the text; the text is centred in it and clipped to it.
void cell_label(std::string_view text, float width_pt, Rgba colour, const FontSet& fonts,
                FontFamily family = FontFamily::Proportional, Weight weight = Weight::Plain) {
    const float scale = px_per_pt(fonts);
    const FontChoice font = text_font(fonts, family, kDefaultFontPt);
    // For strong text, strong_offset is added to the measured width and also passed to
    // draw_clipped_text, so the cell leaves room for it; an empty text gets no extra width.
    const float offset = weight == Weight::Strong ? strong_offset(fonts) : 0.0f;
    ImVec2 size = text_size(font, text);
    if (!text.empty()) size.x += offset;
    // With width 0 the cell is exactly as wide as the text. The height is 20 pt scaled, or the
    // text's height if that is larger.
    const ImVec2 cell(width_pt > 0 ? width_pt * scale : size.x, std::max(kSystemCellHeightPt * scale, size.y));
    // The Dummy reserves the cell in the layout even when nothing is drawn, so the SameLine items
    // after it keep their places.
    ImGui::Dummy(cell);
    // A cell scrolled out of view, or with empty text, skips drawing but still takes up its space.
    if (!ImGui::IsItemVisible() || text.empty()) return;
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    const CellOffset at = cell_text_offset(cell.x, cell.y, size.x, size.y);
    draw_clipped_text(*ImGui::GetWindowDrawList(), font, min, max, ImVec2(min.x + at.x, min.y + at.y), colour, text,
                      offset);
}

// The width of a row of fixed cells with the layout's spacing between them.
template <std::size_t N>
float row_width(const std::array<float, N>& widths_pt, float scale) {
    float width = 0;
    for (const float w : widths_pt) width += w * scale;
    // Example: the drive row's 46 + 220 + 180 + 180 = 626 pt at scale 1 with an item spacing of 8
    // px gives 626 + 3 × 8 = 650 px, because there are N − 1 gaps.
    return width + ImGui::GetStyle().ItemSpacing.x * static_cast<float>(N - 1);
}

void progress_bar(float fraction, float width_pt, const std::string& text, const FontSet& fonts) {
    // Height 0 lets the toolkit use its default bar height; the given text is shown on the bar.
    ImGui::ProgressBar(fraction, ImVec2(width_pt * px_per_pt(fonts), 0.0f), text.c_str());
}

void hardware_section(const HardwareInfo& hardware, const ThemePalette& palette, const FontSet& fonts,
                      UiAction& action) {
    for (const InfoRow& row : hardware_rows(hardware)) system_info_row(row.label, row.value, palette, fonts);
    // The NPU line comes after the four info rows and is the only thing in this box that can set
    // action.
    npu_status_line(hardware.npu, palette, fonts, action);
}

void disk_section(const PerfMetrics& metrics, const ThemePalette& palette, const FontSet& fonts) {
    cell_label("合計 I/O アクティビティ", kSystemLabelCellPt, palette.p7, fonts);
    ImGui::SameLine();
    // The totals use width 0, so the cell grows with the text and is never clipped.
    cell_label(disk_totals_text(metrics), 0, palette.p6, fonts, FontFamily::Monospace, Weight::Strong);
    // With no drives, the section ends after the totals row and has no separator.
    if (metrics.disk_drives.empty()) return;
    const float scale = px_per_pt(fonts);
    // The separator is as wide as a drive row, since it is computed from the same four widths the
    // rows use.
    spaced_separator(kSeparatorPt, fonts,
                     row_width(std::array{kBadgeCellPt, kDriveNameCellPt, kDriveRatesCellPt, kDriveBarPt}, scale));
    for (const DiskStat& disk : metrics.disk_drives) {
        const DiskRowTexts texts = disk_row_texts(disk);
        cell_label(texts.badge, kBadgeCellPt, disk_badge_colour(disk.bus, palette), fonts, FontFamily::Proportional,
                   Weight::Strong);
        ImGui::SameLine();
        cell_label(disk.name, kDriveNameCellPt, palette.p6, fonts, FontFamily::Proportional, Weight::Strong);
        ImGui::SameLine();
        cell_label(texts.rates, kDriveRatesCellPt, palette.p6, fonts, FontFamily::Monospace);
        ImGui::SameLine();
        progress_bar(texts.fraction, kDriveBarPt, texts.bar_text, fonts);
    }
}

void volume_section(const std::vector<VolumeRow>& volumes, const ThemePalette& palette, const FontSet& fonts) {
    for (const VolumeRow& volume : volumes) {
        const VolumeUsage usage = volume_usage(volume);
        cell_label(usage.label, kVolumeLabelCellPt, palette.p6, fonts, FontFamily::Proportional, Weight::Strong);
        ImGui::SameLine();
        progress_bar(usage.fraction, kVolumeBarPt, usage.bar_text, fonts);
        ImGui::SameLine();
        cell_label(usage.free_text, 0, palette.p7, fonts);
    }
}

void session_section(const std::vector<UserSessionRow>& sessions, const ThemePalette& palette, const FontSet& fonts) {
    // SameLine comes before every header except the first, which keeps all headers on one line.
    for (std::size_t i = 0; i < kSessionColumns.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        cell_label(kSessionColumns[i].header, kSessionColumns[i].width_pt, palette.p6, fonts, FontFamily::Proportional,
                   Weight::Strong);
    }
    // The widths are copied into a plain float array because row_width takes std::array<float, N>.
    std::array<float, kSessionColumns.size()> widths{};
    for (std::size_t i = 0; i < widths.size(); ++i) widths[i] = kSessionColumns[i].width_pt;
    spaced_separator(kSeparatorPt, fonts, row_width(widths, px_per_pt(fonts)));
    for (const UserSessionRow& s : sessions) {
        cell_label(s.user, kSessionColumns[0].width_pt, palette.p6, fonts);
        ImGui::SameLine();
        cell_label(s.session_id, kSessionColumns[1].width_pt, palette.p6, fonts);
        ImGui::SameLine();
        // The state column is the only one drawn in p24.
        cell_label(s.state, kSessionColumns[2].width_pt, palette.p24, fonts);
        ImGui::SameLine();
        cell_label(s.session_name, kSessionColumns[3].width_pt, palette.p6, fonts);
    }
}

}  // namespace

void system_info_row(std::string_view label, std::string_view value, const ThemePalette& palette,
                     const FontSet& fonts) {
    cell_label(label, kSystemLabelCellPt, palette.p7, fonts);
    ImGui::SameLine();
    // Width 0 makes the value cell as wide as the value, so long values are not clipped.
    cell_label(value, 0, palette.p6, fonts);
}

void npu_status_line(const NpuStatus& npu, const ThemePalette& palette, const FontSet& fonts, UiAction& action) {
    cell_label("NPU (AI アクセラレータ)", kSystemLabelCellPt, palette.p7, fonts);
    ImGui::SameLine();
    if (npu.available()) {
        // A detected device is drawn strong in p24; the not-fitted note is plain p7.
        cell_label(npu_status_text(npu), 0, palette.p24, fonts, FontFamily::Proportional, Weight::Strong);
    } else {
        cell_label(npu_status_text(npu), 0, palette.p7, fonts);
    }
    ImGui::SameLine();
    // action is overwritten only by a click in this frame; otherwise it keeps the value it came in
    // with.
    if (ImGui::Button("再スキャン")) action = UiAction{UiActionTag::RescanNpu};
}

void system_sections(const HardwareInfo& hardware, const PerfMetrics& metrics,
                     const std::vector<UserSessionRow>& sessions, const std::vector<VolumeRow>& volumes,
                     const ThemePalette& palette, const FontSet& fonts, UiAction& action) {
    // Exactly the section gap between two boxes, whatever the item spacing.
    const auto gap = [&] {
        // Subtracting the item spacing cancels the spacing the toolkit adds after the previous
        // box. Example: with 4 px spacing at scale 1.5, the cursor moves up 4 px and down 9 px,
        // leaving exactly the 6 pt gap.
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y +
                             kSystemSectionGapPt * px_per_pt(fonts));
    };
    group_box("システム & ハードウェア構成", palette, fonts,
              [&] { hardware_section(hardware, palette, fonts, action); });
    gap();
    group_box("物理ディスク 読み書きステータス", palette, fonts, [&] { disk_section(metrics, palette, fonts); });
    gap();
    group_box("ストレージ ボリューム", palette, fonts, [&] { volume_section(volumes, palette, fonts); });
    gap();
    group_box("アクティブ ユーザー セッション", palette, fonts, [&] { session_section(sessions, palette, fonts); });
}

UiAction draw_system_tab(const HardwareInfo& hardware, const PerfMetrics& metrics,
                         const std::vector<UserSessionRow>& sessions, const std::vector<VolumeRow>& volumes,
                         const ThemePalette& palette, const FontSet& fonts, bool just_chosen) {
    // A default-constructed UiAction is the none action, and it is returned unchanged unless the
    // rescan button is clicked.
    UiAction action;
    // Rows wider than the area (the disk rows in a narrow window) scroll sideways into view.
    if (just_chosen) ImGui::SetNextWindowScroll(ImVec2(0.0f, 0.0f));
    // Size (0, 0) fills the remaining content region. The horizontal scrollbar lets rows wider
    // than the window scroll sideways.
    if (ImGui::BeginChild("system_tab", ImVec2(0, 0), ImGuiChildFlags_None,
                          ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_HorizontalScrollbar))
        system_sections(hardware, metrics, sessions, volumes, palette, fonts, action);
    // EndChild runs even when BeginChild returned false, since the toolkit needs it after every
    // BeginChild.
    ImGui::EndChild();
    return action;
}

}  // namespace ui
