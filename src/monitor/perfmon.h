#pragma once
// The PerfMon counters: named series with statistics since the last reset, fed on every
// recorded sample, and the CSV log that records the enabled ones while it runs.
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/history_ring.h"
#include "platform/colour.h"
#include "platform/result.h"
#include "sys_backend/records.h"

namespace monitor {

struct MonitorHistory;

using Rgba8 = platform::Rgba8;

struct PerfCounter {
    std::string id;     // key; the settings keep the ids of the enabled counters
    std::string label;  // display name and CSV column title
    std::string unit;
    HistoryRing history;
    double sum = 0;           // since creation or the last reset
    std::uint64_t count = 0;  // values in `sum`
    Rgba8 colour;
    float scale_max = 100;  // the value at the top of the graph
    float current = 0;
    float min = std::numeric_limits<float>::max();
    float max = 0;
    bool enabled = true;
};

// One column of a running CSV log: the counter whose values it takes. The label is part of
// the identity, so a re-tracked process (same id, new title) never writes under the old title.
struct PerfLogColumn {
    std::string id;
    std::string label;
    friend bool operator==(const PerfLogColumn&, const PerfLogColumn&) = default;
};

// The local-time form of the log's timestamps.
inline constexpr const char* kPerfLogTimeFormat = "%Y-%m-%d %H:%M:%S";

PerfCounter perf_counter_new(std::string id, std::string label, std::string unit, Rgba8 colour, float scale_max,
                             bool enabled);

// sum / count, 0 before the first value.
float counter_average(const PerfCounter& counter);

// The start-up list: the machine counters (the NPU one only when an NPU is present), enabled
// when their id is listed, then the two watch counters, always enabled, when a PID is given.
std::vector<PerfCounter> default_perf_counters(const sys_backend::NpuStatus& npu,
                                               const std::vector<std::string>& enabled_ids,
                                               std::optional<std::uint32_t> watched_pid);

// Adds an enabled NPU counter when an NPU is present and there is none; removes it when none
// is present.
void set_npu_counter(MonitorHistory& history, const sys_backend::NpuStatus& npu);

// Follows `pid` (or nothing) with a fresh pair of watch counters at the end of the list.
// Without a name the title says "PID".
void watch_process(MonitorHistory& history, std::optional<std::uint32_t> pid, std::optional<std::string> name);

void remove_npu_counter(std::vector<PerfCounter>& counters);
void remove_watch_counters(std::vector<PerfCounter>& counters);
// Removes the external-disk counters whose id is not among `keys` (a set: order and
// repetitions do not matter).
void prune_disk_ext_counters(std::vector<PerfCounter>& counters, const std::vector<std::string>& keys);

std::vector<std::string> enabled_counter_ids(const std::vector<PerfCounter>& counters);

// Turning on a stopped log starts a new one whose columns are the counters enabled now;
// anything else only sets the flag, so a stopped log can still be exported.
void set_logging(MonitorHistory& history, bool on);

// Restarts every counter's statistics; the current value and the history stay.
void reset_counter_stats(MonitorHistory& history);

// The whole CSV file: the log when there is one, otherwise a header over all counters and one
// line of their current values stamped `timestamp`.
std::string csv_export_text(const MonitorHistory& history, std::string_view timestamp);

// Writes csv_export_text to a new file at `path` (UTF-8), replacing an existing one.
// "CSV作成エラー: …" when it cannot be created, "書込エラー: …" when writing, flushing or
// closing fails; a partly written file stays.
platform::Status export_csv(const MonitorHistory& history, const std::string& path,
                            std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// A counter label as a CSV title: field and line separators become spaces.
std::string csv_title(std::string_view label);

// The steps of record_sample that belong to the counters.
// Adds a counter for each external disk that has none (before "Total Processes") and drops
// those of disks that are gone or no longer external.
void update_disk_ext_counters(std::vector<PerfCounter>& counters, const std::vector<sys_backend::DiskStat>& disks);
// Feeds one value to every counter, enabled or not. `mem_pct` is the uncapped memory percent.
void update_counter_values(std::vector<PerfCounter>& counters, const sys_backend::PerfMetrics& metrics, float mem_pct,
                           const std::vector<sys_backend::ProcessRow>& processes,
                           std::optional<std::uint32_t> watched_pid);
// The log line of the latest values, in the columns of the running log.
std::string csv_log_line(const MonitorHistory& history, std::string_view timestamp);

}  // namespace monitor
