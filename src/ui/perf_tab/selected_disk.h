#pragma once
// The disk whose history the Performance view draws: the one chosen by id, or all disks
// together, rebuilt every frame from the current sample and the histories.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "monitor/history.h"
#include "sys_backend/records.h"

namespace ui {

inline constexpr std::string_view kAllDisksName = "すべて (_Total)";

struct SelectedDisk {
    std::string name;
    const monitor::HistoryRing* read_hist = nullptr;   // KB/s; never null once built
    const monitor::HistoryRing* write_hist = nullptr;  // KB/s; never null once built
    std::uint64_t read_bps = 0;
    std::uint64_t write_bps = 0;
    float active_pct = 0;
};

// The drive of `selected_disk` in the sample (first match), drawn over its own history when
// there is one yet and over the all-disks rings otherwise; all disks when nothing is chosen or
// the id is not in the sample. The rings point into `history`.
SelectedDisk find_selected_disk(const sys_backend::PerfMetrics& metrics, const monitor::MonitorHistory& history,
                                const std::optional<std::string>& selected_disk);

// The largest value of both rings, at least 256 KB/s; values that are not numbers are skipped.
float disk_peak(const SelectedDisk& disk);

// The disk graphs' scale maximum: 20 % above the peak.
float disk_scale_max(float peak);

std::size_t ext_drive_count(const sys_backend::PerfMetrics& metrics);

}  // namespace ui
