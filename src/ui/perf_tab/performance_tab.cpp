/*
 * Chooses between the compact mode and the scrolling full view each frame, and returns at most one
 * action. The full view draws its sections top to bottom inside a child window. The disk parts
 * work from a SelectedDisk rebuilt from the sample, and the caller's selected_disk is passed by
 * reference, so the disk bar and the disk section can change the choice.
 */
#include "ui/perf_tab/performance_tab.h"

#include <utility>

#include "ui/perf_tab/compact_mode.h"
#include "ui/perf_tab/cpu_memory_cards.h"
#include "ui/perf_tab/disk_section.h"
#include "ui/perf_tab/memory_summaries.h"
#include "ui/perf_tab/selected_disk.h"

using config::CpuLayout;
using config::KernelOverlay;
using monitor::HardwareInfo;
using monitor::MonitorHistory;
using sys_backend::PerfMetrics;

namespace ui {

UiAction perf_full_view(const PerfViewInputs& in, std::optional<std::string>& selected_disk) {
    UiAction action;
    cpu_cards(in, action);
    vertical_space(6, in.fonts);
    memory_gpu_npu_cards(in, action);
    vertical_space(6, in.fonts);
    // The disk is resolved once per frame and shared by the selector bar and the load section, so
    // both show the same drive. Its peak is taken from the rings it picked.
    const SelectedDisk disk = find_selected_disk(in.metrics, in.history, selected_disk);
    const float peak = disk_peak(disk);
    disk_selector_bar(in.metrics, disk, ext_drive_count(in.metrics), selected_disk, in.palette, in.fonts);
    vertical_space(3, in.fonts);
    UiAction disk_action = disk_load_section(in.metrics, disk, peak, selected_disk, in.palette, in.fonts);
    // When the disk section returns an action, it replaces whatever the CPU and memory cards set.
    if (!disk_action.is_none()) action = std::move(disk_action);
    vertical_space(6, in.fonts);
    memory_summary_columns(in.metrics, in.palette, in.fonts);
    return action;
}

UiAction draw_performance_tab(const PerfMetrics& metrics, const MonitorHistory& history, const HardwareInfo& hardware,
                              CpuLayout cpu_layout, KernelOverlay kernel_overlay, bool compact_mode,
                              std::optional<std::string>& selected_disk, const ThemePalette& palette,
                              const FontSet& fonts, bool just_chosen) {
    const PerfViewInputs in{metrics, history, hardware, cpu_layout, kernel_overlay, palette, fonts};
    if (compact_mode) return draw_compact_mode(in, selected_disk);
    UiAction action;
    // The toolkit keeps the scroll position under this identity; a child scrolls vertically only.
    // Leaving the compact mode keeps it; choosing the view starts it at its top.
    if (just_chosen) ImGui::SetNextWindowScroll(ImVec2(0.0f, 0.0f));
    if (ImGui::BeginChild("perf_full_view", ImVec2(0, 0), ImGuiChildFlags_None, ImGuiWindowFlags_NoBackground)) {
        action = perf_full_view(in, selected_disk);
    }
    // EndChild is called whether or not BeginChild returned true, as the toolkit requires.
    ImGui::EndChild();
    return action;
}

}  // namespace ui
