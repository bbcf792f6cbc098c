#pragma once
// The Performance view: live CPU, memory, GPU, NPU and disk meters and 180-sample histories,
// the drive list and the summary cards, or, in the compact graph mode, one graph per resource
// filling the area. It changes only the disk choice itself; entering and leaving the compact
// mode is handed back as SetCompactMode for the shell to carry out.
#include <optional>
#include <string>

#include "config/config.h"
#include "monitor/history.h"
#include "monitor/monitor_records.h"
#include "sys_backend/records.h"
#include "ui/base/ui_action.h"
#include "ui/perf_tab/perf_draw.h"
#include "ui/themes/palette.h"
#include "ui/widgets/fonts.h"

namespace ui {

// Draws into the current window; returns SetCompactMode (arg 1 on, 0 off) or none. On the frame
// the view is chosen (`just_chosen`) the full view starts at its top.
UiAction draw_performance_tab(const sys_backend::PerfMetrics& metrics, const monitor::MonitorHistory& history,
                              const monitor::HardwareInfo& hardware, config::CpuLayout cpu_layout,
                              config::KernelOverlay kernel_overlay, bool compact_mode,
                              std::optional<std::string>& selected_disk, const ThemePalette& palette,
                              const FontSet& fonts, bool just_chosen);

// The full view's contents, top to bottom: CPU row, memory row, disk bar, disk row, summaries.
UiAction perf_full_view(const PerfViewInputs& in, std::optional<std::string>& selected_disk);

}  // namespace ui
