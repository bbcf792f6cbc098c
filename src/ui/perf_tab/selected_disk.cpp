/*
 * Resolves the chosen disk id against the current sample and the history maps, and finds the graph
 * scale from the rings it picks. find_selected_disk points both rings at the all-disks histories
 * first and moves them to the drive's own rings only when those exist. Because of that, disk_peak
 * and the graphs can read them on every path the function returns by.
 */
#include "ui/perf_tab/selected_disk.h"

#include <algorithm>
#include <cmath>

using monitor::HistoryRing;
using monitor::MonitorHistory;
using sys_backend::DiskBus;
using sys_backend::DiskStat;
using sys_backend::PerfMetrics;

namespace ui {

SelectedDisk find_selected_disk(const PerfMetrics& metrics, const MonitorHistory& history,
                                const std::optional<std::string>& selected_disk) {
    SelectedDisk disk;
    // Defaults are set before the search, so both pointers are non-null whichever return is taken.
    disk.read_hist = &history.disk_read_hist;
    disk.write_hist = &history.disk_write_hist;
    if (selected_disk) {
        const auto found = std::find_if(metrics.disk_drives.begin(), metrics.disk_drives.end(),
                                        [&](const DiskStat& d) { return d.id == *selected_disk; });
        if (found != metrics.disk_drives.end()) {
            disk.name = found->name;
            disk.read_bps = found->read_bps;
            disk.write_bps = found->write_bps;
            disk.active_pct = found->active_pct;
            // A drive first seen in this sample has no history yet: its figures over the totals.
            if (const auto hist = history.disk_hists.find(found->id); hist != history.disk_hists.end()) {
                disk.read_hist = &hist->second.read_hist;
                disk.write_hist = &hist->second.write_hist;
            }
            return disk;
        }
    }
    // This is reached when nothing is chosen or the chosen id is not in this sample.
    disk.name = kAllDisksName;
    disk.read_bps = metrics.disk_read_bps;
    disk.write_bps = metrics.disk_write_bps;
    disk.active_pct = metrics.disk_active_pct;
    return disk;
}

float disk_peak(const SelectedDisk& disk) {
    // 256 is the floor: rings that peak at 100 still give 256, so a scale maximum of 307.2.
    float peak = 256.0f;
    for (const HistoryRing* ring : {disk.read_hist, disk.write_hist}) {
        if (ring == nullptr) continue;
        for (const float v : *ring) {
            // NaN entries are skipped so they cannot reach std::max, whose comparisons with NaN
            // are always false.
            if (!std::isnan(v)) peak = std::max(peak, v);
        }
    }
    return peak;
}

// For example, a peak of 1000 gives a maximum of 1200.
float disk_scale_max(float peak) { return peak * 1.2f; }

std::size_t ext_drive_count(const PerfMetrics& metrics) {
    return static_cast<std::size_t>(std::count_if(metrics.disk_drives.begin(), metrics.disk_drives.end(),
                                                  [](const DiskStat& d) { return d.bus == DiskBus::External; }));
}

}  // namespace ui
