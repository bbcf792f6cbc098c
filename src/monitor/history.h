#pragma once
// What the views draw over time: 180-sample rings of the machine's figures, per logical CPU and
// per disk, and the PerfMon state (counters, CSV log, watched process, recording flag).
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "monitor/history_ring.h"
#include "monitor/perfmon.h"
#include "sys_backend/records.h"

namespace monitor {

struct DiskHistory {
    HistoryRing read_hist;    // KB/s
    HistoryRing write_hist;   // KB/s
    HistoryRing active_hist;  // percent, 0..100
};

// Keyed by DiskStat::id; looked up by string_view too.
using DiskHistories = std::map<std::string, DiskHistory, std::less<>>;

struct MonitorHistory {
    HistoryRing cpu_hist;                 // percent, 0..100
    HistoryRing kernel_hist;              // percent, 0..100
    std::vector<HistoryRing> core_hists;  // one per logical CPU of the latest sample
    HistoryRing mem_hist;                 // physical memory in use, percent
    HistoryRing gpu_hist;
    HistoryRing npu_hist;
    HistoryRing disk_read_hist;   // KB/s
    HistoryRing disk_write_hist;  // KB/s
    HistoryRing disk_active_hist;
    HistoryRing net_rx_hist;                 // KB/s
    HistoryRing net_tx_hist;                 // KB/s
    std::vector<PerfCounter> counters;       // display order
    std::vector<std::string> log_lines;      // header first, then one line per recorded sample
    std::vector<PerfLogColumn> log_columns;  // the counters of the header, in its order
    std::optional<std::uint32_t> watched_pid;
    DiskHistories disk_hists;  // the disks of the latest sample
    bool logging = false;
};

// Empty rings and log, logging off, and the start-up counter list.
MonitorHistory monitor_history_new(const sys_backend::NpuStatus& npu, const std::vector<std::string>& enabled_ids,
                                   std::optional<std::uint32_t> watched_pid);

// Records one sampling step: every ring, the per-core and per-disk histories, the counters,
// and a log line stamped `now` while the log runs.
void record_sample(MonitorHistory& history, const sys_backend::PerfMetrics& metrics,
                   const std::vector<sys_backend::ProcessRow>& processes,
                   std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Drops the histories of the disks not among `ids` (a set: order and repetitions do not
// matter); all of them when `ids` is empty.
void retain_known_keys(DiskHistories& disk_hists, const std::vector<std::string>& ids);

// Physical memory in use in percent; 0 when the total is unknown. Not capped.
float memory_used_pct(const sys_backend::PerfMetrics& metrics);

}  // namespace monitor
