/*
 * Turns one sampling step's metrics into history. The rings get clamped percentages and KB/s
 * rates, the per-core rings are rebuilt when the CPU count changes, and the per-disk histories
 * follow the sample's disks. After that the PerfMon counters are refreshed and, while logging
 * runs, one CSV line is added.
 */
#include "monitor/history.h"

#include <algorithm>

#include "platform/local_time.h"

using sys_backend::DiskStat;
using sys_backend::NpuStatus;
using sys_backend::PerfMetrics;
using sys_backend::ProcessRow;

namespace monitor {

namespace {

bool sample_has_disk(const std::vector<DiskStat>& disks, std::string_view id) {
    return std::any_of(disks.begin(), disks.end(), [&](const DiskStat& d) { return d.id == id; });
}

}  // namespace

MonitorHistory monitor_history_new(const NpuStatus& npu, const std::vector<std::string>& enabled_ids,
                                   std::optional<std::uint32_t> watched_pid) {
    MonitorHistory history;
    history.watched_pid = watched_pid;
    history.counters = default_perf_counters(npu, enabled_ids, watched_pid);
    return history;
}

float memory_used_pct(const PerfMetrics& metrics) {
    // Guards the division, since a zero total would give NaN or infinity; 4 GiB used of 16 GiB
    // gives 25.
    if (metrics.mem_total_bytes == 0) return 0.0f;
    return static_cast<float>(static_cast<double>(metrics.mem_used_bytes) /
                              static_cast<double>(metrics.mem_total_bytes) * 100.0);
}

void retain_known_keys(DiskHistories& disk_hists, const std::vector<std::string>& ids) {
    std::erase_if(disk_hists,
                  [&](const auto& entry) { return std::find(ids.begin(), ids.end(), entry.first) == ids.end(); });
}

void record_sample(MonitorHistory& history, const PerfMetrics& metrics, const std::vector<ProcessRow>& processes,
                   std::chrono::system_clock::time_point now) {
    history.cpu_hist.push(clamp_pct(metrics.cpu_total_pct));
    history.kernel_hist.push(clamp_pct(metrics.cpu_kernel_pct));

    // A changed CPU count makes the old per-core series meaningless: index i would be a
    // different CPU.
    const auto& cores = metrics.cpu_per_core_pct;
    if (history.core_hists.size() != cores.size()) history.core_hists.assign(cores.size(), HistoryRing{});
    for (std::size_t i = 0; i < cores.size(); ++i) history.core_hists[i].push(clamp_pct(cores[i]));

    const float mem_pct = memory_used_pct(metrics);
    // The percentage has no upper cap of its own, so 17 GiB used of 16 GiB gives 106.25. The ring
    // stores 100, while update_counter_values below receives the uncapped 106.25.
    history.mem_hist.push(std::min(mem_pct, 100.0f));

    history.gpu_hist.push(clamp_pct(metrics.gpu_pct));
    history.npu_hist.push(clamp_pct(metrics.npu_pct));

    history.disk_read_hist.push(to_kb_per_sec(metrics.disk_read_bps));
    history.disk_write_hist.push(to_kb_per_sec(metrics.disk_write_bps));
    history.disk_active_hist.push(clamp_pct(metrics.disk_active_pct));

    // Same rule as retain_known_keys with the sample's ids, without building the set each time.
    std::erase_if(history.disk_hists,
                  [&](const auto& entry) { return !sample_has_disk(metrics.disk_drives, entry.first); });
    for (const DiskStat& disk : metrics.disk_drives) {
        auto it = history.disk_hists.find(disk.id);
        // A disk seen for the first time starts with empty rings, so its graphs begin at this
        // sample while disks already known keep up to 180 earlier values.
        if (it == history.disk_hists.end()) it = history.disk_hists.emplace(disk.id, DiskHistory{}).first;
        it->second.read_hist.push(to_kb_per_sec(disk.read_bps));
        it->second.write_hist.push(to_kb_per_sec(disk.write_bps));
        it->second.active_hist.push(clamp_pct(disk.active_pct));
    }

    // Runs before update_counter_values so that counters for newly attached external disks exist
    // and are fed in this same step, and those for removed disks are gone.
    update_disk_ext_counters(history.counters, metrics.disk_drives);

    history.net_rx_hist.push(to_kb_per_sec(metrics.net_rx_bps));
    history.net_tx_hist.push(to_kb_per_sec(metrics.net_tx_bps));

    update_counter_values(history.counters, metrics, mem_pct, processes, history.watched_pid);

    if (history.logging) {
        // The line follows log_columns, which were fixed when logging started, not the current
        // counter list.
        history.log_lines.push_back(csv_log_line(history, platform::format_local_time(now, kPerfLogTimeFormat)));
    }
}

}  // namespace monitor
