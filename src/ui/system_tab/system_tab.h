#pragma once
// The system information view: the machine's fixed facts, the NPU state with its rescan
// button, the physical disks' live figures, the volumes' fill levels and the user sessions,
// as four titled sections in a vertical scroll area. The texts are built by the pure
// functions below; the drawing only places them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/monitor_records.h"
#include "sys_backend/records.h"
#include "ui/base/ui_action.h"
#include "ui/themes/palette.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/info_row.h"

namespace ui {

// Fixed cells: a width in points and this height; their text is centred both ways.
inline constexpr float kSystemCellHeightPt = 20.0f;
inline constexpr float kSystemLabelCellPt = 170.0f;
inline constexpr float kSystemSectionGapPt = 6.0f;

// The four label/value rows of the hardware section, top to bottom.
std::array<InfoRow, 4> hardware_rows(const monitor::HardwareInfo& hardware);

// The NPU row's text: the not-fitted note, or the detected device with its vendor.
std::string npu_status_text(const sys_backend::NpuStatus& npu);

// "読取 {rate}  |  書込 {rate}  |  アクティブ {pct}%".
std::string disk_totals_text(const sys_backend::PerfMetrics& metrics);

struct DiskRowTexts {
    std::string badge;     // "[外部]" or "[内蔵]"
    std::string rates;     // "R {rate} / W {rate}"
    float fraction = 0;    // of the activity bar, within 0..1
    std::string bar_text;  // "アクティブ {pct}%"
};
DiskRowTexts disk_row_texts(const sys_backend::DiskStat& disk);

// p25 for an external drive's badge, p7 for an internal one's.
Rgba disk_badge_colour(sys_backend::DiskBus bus, const ThemePalette& palette);

struct VolumeUsage {
    std::uint64_t used = 0;  // 0 when the free space exceeds the total
    float fraction = 0;      // of the fill bar, within 0..1; 0 for a volume of size 0
    std::string label;       // "{mount} [{file system}]"
    std::string bar_text;    // "{pct}% 使用 ({used} / {total})"
    std::string free_text;   // "空き: {free}"
};
VolumeUsage volume_usage(const sys_backend::VolumeRow& volume);

struct SessionColumn {
    std::string_view header;
    float width_pt;
};
// user, session id, state, client (the session name).
extern const std::array<SessionColumn, 4> kSessionColumns;

// Where a text of text_w x text_h starts inside a cell of cell_w x cell_h: centred both ways;
// a text wider than the cell starts at its left edge (and is clipped at its right one).
struct CellOffset {
    float x = 0;
    float y = 0;
};
CellOffset cell_text_offset(float cell_w, float cell_h, float text_w, float text_h);

// The whole view, drawn into the current window's remaining content region, scrolling both ways;
// on the frame the view is chosen (`just_chosen`) it starts at its top left. Returns RescanNpu
// after a click on the rescan button, otherwise the none action.
UiAction draw_system_tab(const monitor::HardwareInfo& hardware, const sys_backend::PerfMetrics& metrics,
                         const std::vector<sys_backend::UserSessionRow>& sessions,
                         const std::vector<sys_backend::VolumeRow>& volumes, const ThemePalette& palette,
                         const FontSet& fonts, bool just_chosen);

// The four sections, one below the other; the rescan button writes `action`.
void system_sections(const monitor::HardwareInfo& hardware, const sys_backend::PerfMetrics& metrics,
                     const std::vector<sys_backend::UserSessionRow>& sessions,
                     const std::vector<sys_backend::VolumeRow>& volumes, const ThemePalette& palette,
                     const FontSet& fonts, UiAction& action);

// One row of the hardware section: the label in its fixed cell (p7), then the value (p6).
void system_info_row(std::string_view label, std::string_view value, const ThemePalette& palette, const FontSet& fonts);

// The NPU row: label, state and the rescan button, whose click sets `action` to RescanNpu.
void npu_status_line(const sys_backend::NpuStatus& npu, const ThemePalette& palette, const FontSet& fonts,
                     UiAction& action);

}  // namespace ui
