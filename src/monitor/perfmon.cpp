/*
 * Maintains the PerfMon counter list and its CSV log. Counters start from a fixed table and are
 * then added or removed at run time for the NPU, the watched process and external disks; new NPU
 * and disk counters go before the process count. Each sample feeds every counter a value chosen by
 * its id, updating current, min, max, sum, count and its ring. Logging fixes its columns (id and
 * label) when it starts; later lines follow those columns, and an export without a log writes a
 * one-row snapshot.
 */
#include "monitor/perfmon.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "monitor/history.h"
#include "platform/file_write.h"
#include "platform/local_time.h"

using sys_backend::DiskBus;
using sys_backend::DiskStat;
using sys_backend::NpuStatus;
using sys_backend::PerfMetrics;
using sys_backend::ProcessRow;

namespace monitor {

namespace {

// Ids with a role beyond the table: kInsertBeforeId marks where added counters go, and the two
// prefixes mark counters created at run time, which the removers and counter_value match on.
constexpr std::string_view kNpuId = "npu_pct";
constexpr std::string_view kInsertBeforeId = "proc_count";
constexpr std::string_view kWatchPrefix = "watch_";
constexpr std::string_view kDiskExtPrefix = "disk_ext_";

// One row of the fixed table; scale_max is passed to the counter unchanged and is in the counter's
// unit, for example 51200 for the KB/s disk rates.
struct CounterDef {
    std::string_view id;
    std::string_view label;
    std::string_view unit;
    Rgba8 colour;
    float scale_max;
};

// The order here is the order default_perf_counters produces, and proc_count sits after the NPU
// row because added counters are inserted before it.
constexpr CounterDef kMachineCounters[] = {
    {"cpu_total", "% Processor Time (_Total)", "%", {0, 255, 102, 255}, 100},
    {"cpu_kernel", "% Kernel / Privileged Time", "%", {255, 64, 64, 255}, 100},
    {"mem_pct", "% Physical Memory Used", "%", {56, 200, 255, 255}, 100},
    {"disk_read", "Disk Read Rate", "KB/s", {255, 208, 48, 255}, 51200},
    {"disk_write", "Disk Write Rate", "KB/s", {255, 128, 48, 255}, 51200},
    {"disk_active", "% Disk Active Time", "%", {255, 178, 72, 255}, 100},
    {"net_rx", "Network Receive Rate", "KB/s", {96, 240, 200, 255}, 25600},
    {"net_tx", "Network Transmit Rate", "KB/s", {216, 120, 255, 255}, 25600},
    {"gpu_pct", "% GPU Engine Utilization", "%", {138, 168, 255, 255}, 100},
    {kNpuId, "% NPU Utilization", "%", {188, 255, 56, 255}, 100},
    {kInsertBeforeId, "Total Processes", "件", {200, 210, 224, 255}, 600},
    {"thread_count", "Total Threads", "本", {156, 220, 140, 255}, 6000},
};

constexpr CounterDef kWatchCpu = {"watch_cpu", "", "%", {255, 128, 224, 255}, 100};
constexpr CounterDef kWatchMem = {"watch_mem", "", "MB", {255, 200, 120, 255}, 2048};
constexpr Rgba8 kDiskExtColour = {255, 190, 92, 255};

PerfCounter from_def(const CounterDef& def, std::string label, bool enabled) {
    return perf_counter_new(std::string(def.id), std::move(label), std::string(def.unit), def.colour, def.scale_max,
                            enabled);
}

PerfCounter npu_counter(bool enabled) {
    // The result is dereferenced without an end check; this holds because the table above contains
    // a row with kNpuId.
    const CounterDef& def = *std::find_if(std::begin(kMachineCounters), std::end(kMachineCounters),
                                          [](const CounterDef& d) { return d.id == kNpuId; });
    return from_def(def, std::string(def.label), enabled);
}

void append_watch_counters(std::vector<PerfCounter>& counters, std::uint32_t pid, const std::string* name) {
    const std::string pid_text = std::to_string(pid);
    // Pid 1234 named app.exe gives "app.exe #1234", and without a name "#1234", so the CPU label
    // reads "Proc CPU (app.exe #1234)".
    const std::string who = name ? *name + " #" + pid_text : "#" + pid_text;
    counters.push_back(from_def(kWatchCpu, "Proc CPU (" + who + ")", true));
    counters.push_back(from_def(kWatchMem, "Proc Mem (" + who + ")", true));
}

// New NPU and external-disk counters go before the process and thread counts.
std::vector<PerfCounter>::iterator insertion_point(std::vector<PerfCounter>& counters) {
    return std::find_if(counters.begin(), counters.end(), [](const PerfCounter& c) { return c.id == kInsertBeforeId; });
}

bool is_disk_ext(const PerfCounter& c) { return c.id.starts_with(kDiskExtPrefix); }

std::string_view disk_ext_disk_id(const PerfCounter& c) { return std::string_view(c.id).substr(kDiskExtPrefix.size()); }

// Only a disk on the External bus counts, so a disk reported on another bus loses its counter on
// the next update.
bool is_external_disk(const std::vector<DiskStat>& disks, std::string_view id) {
    return std::any_of(disks.begin(), disks.end(),
                       [&](const DiskStat& d) { return d.bus == DiskBus::External && d.id == id; });
}

// Picks the figure by comparing the id string. Machine figures are returned raw, except
// disk_active, which is clamped, and byte rates, which become KB/s. watch_mem divides bytes by
// 1048576, so 52428800 bytes shows as 50 MB. A missing watched process or an unknown id gives 0.
float counter_value(const PerfCounter& counter, const PerfMetrics& m, float mem_pct, const ProcessRow* watched) {
    const std::string_view id = counter.id;
    if (id == "cpu_total") return m.cpu_total_pct;
    if (id == "cpu_kernel") return m.cpu_kernel_pct;
    if (id == "mem_pct") return mem_pct;
    if (id == "gpu_pct") return m.gpu_pct;
    if (id == kNpuId) return m.npu_pct;
    if (id == "disk_read") return to_kb_per_sec(m.disk_read_bps);
    if (id == "disk_write") return to_kb_per_sec(m.disk_write_bps);
    if (id == "disk_active") return clamp_pct(m.disk_active_pct);
    if (id == "net_rx") return to_kb_per_sec(m.net_rx_bps);
    if (id == "net_tx") return to_kb_per_sec(m.net_tx_bps);
    if (id == kInsertBeforeId) return static_cast<float>(m.process_count);
    if (id == "thread_count") return static_cast<float>(m.thread_count);
    if (id == "watch_cpu") return watched ? watched->cpu_pct : 0.0f;
    if (id == "watch_mem") return watched ? static_cast<float>(watched->mem_bytes) / 1048576.0f : 0.0f;
    if (is_disk_ext(counter)) {
        const std::string_view disk_id = disk_ext_disk_id(counter);
        for (const DiskStat& d : m.disk_drives) {
            // An external disk's value is its active percentage unclamped, unlike the clamped
            // total disk_active.
            if (d.id == disk_id) return d.active_pct;
        }
    }
    return 0.0f;
}

// After reset_counter_stats on a counter with no samples, min is the float maximum, so the next
// value fed always becomes the minimum.
void feed(PerfCounter& c, float value) {
    // A NaN would make every later min, max, sum and average meaningless.
    if (!std::isfinite(value)) value = 0.0f;
    c.current = value;
    if (value < c.min) c.min = value;
    if (value > c.max) c.max = value;
    c.sum += value;
    c.count += 1;
    c.history.push(value);
}

// Two decimals, the same on every C runtime and in every locale.
void append_value(std::string& out, float value) {
    char buf[64];
    // Fixed format with two decimals rounds to the hundredth (12.5 gives "12.50", 0.004 gives
    // "0.00"); if to_chars fails, nothing is appended and the field stays empty.
    const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::fixed, 2);
    if (res.ec == std::errc{}) out.append(buf, res.ptr);
}

std::string csv_header(const std::vector<PerfCounter>& counters, bool enabled_only) {
    std::string line = "Timestamp";
    for (const PerfCounter& c : counters) {
        if (enabled_only && !c.enabled) continue;
        line += ',';
        line += csv_title(c.label);
    }
    return line;
}

}  // namespace

PerfCounter perf_counter_new(std::string id, std::string label, std::string unit, Rgba8 colour, float scale_max,
                             bool enabled) {
    PerfCounter c;
    c.id = std::move(id);
    c.label = std::move(label);
    c.unit = std::move(unit);
    c.colour = colour;
    c.scale_max = scale_max;
    c.enabled = enabled;
    return c;
}

float counter_average(const PerfCounter& counter) {
    // A count of 0 gives 0 instead of dividing by zero; a sum of 150 over a count of 4 gives 37.5.
    return counter.count == 0 ? 0.0f : static_cast<float>(counter.sum / static_cast<double>(counter.count));
}

std::vector<PerfCounter> default_perf_counters(const NpuStatus& npu, const std::vector<std::string>& enabled_ids,
                                               std::optional<std::uint32_t> watched_pid) {
    std::vector<PerfCounter> counters;
    for (const CounterDef& def : kMachineCounters) {
        // The NPU row is left out entirely, not added disabled, when no NPU is available;
        // set_npu_counter can add it later.
        if (def.id == kNpuId && !npu.available()) continue;
        const bool enabled = std::find(enabled_ids.begin(), enabled_ids.end(), def.id) != enabled_ids.end();
        counters.push_back(from_def(def, std::string(def.label), enabled));
    }
    // Watch counters added here carry only the pid in their labels ("#1234") and are enabled
    // whatever enabled_ids says; watch_process rebuilds them with a name.
    if (watched_pid) append_watch_counters(counters, *watched_pid, nullptr);
    return counters;
}

void remove_npu_counter(std::vector<PerfCounter>& counters) {
    std::erase_if(counters, [](const PerfCounter& c) { return c.id == kNpuId; });
}

void remove_watch_counters(std::vector<PerfCounter>& counters) {
    std::erase_if(counters, [](const PerfCounter& c) { return c.id.starts_with(kWatchPrefix); });
}

void prune_disk_ext_counters(std::vector<PerfCounter>& counters, const std::vector<std::string>& keys) {
    std::erase_if(counters, [&](const PerfCounter& c) {
        return is_disk_ext(c) && std::find(keys.begin(), keys.end(), c.id) == keys.end();
    });
}

void set_npu_counter(MonitorHistory& history, const NpuStatus& npu) {
    auto& counters = history.counters;
    const bool has = std::any_of(counters.begin(), counters.end(), [](const PerfCounter& c) { return c.id == kNpuId; });
    // Each call leaves one NPU counter exactly when the NPU is available; an added one is enabled,
    // and a removed one loses its statistics and ring.
    if (has && !npu.available()) remove_npu_counter(counters);
    if (!has && npu.available()) counters.insert(insertion_point(counters), npu_counter(true));
}

void watch_process(MonitorHistory& history, std::optional<std::uint32_t> pid, std::optional<std::string> name) {
    history.watched_pid = pid;
    // Old watch counters go first, so switching processes discards their statistics and rings
    // instead of mixing two processes.
    remove_watch_counters(history.counters);
    if (!pid) return;
    const std::string shown = name ? std::move(*name) : std::string("PID");
    append_watch_counters(history.counters, *pid, &shown);
}

std::vector<std::string> enabled_counter_ids(const std::vector<PerfCounter>& counters) {
    std::vector<std::string> ids;
    for (const PerfCounter& c : counters) {
        if (c.enabled) ids.push_back(c.id);
    }
    return ids;
}

void set_logging(MonitorHistory& history, bool on) {
    // Only the switch from off to on restarts the log. Turning it on while it is already on keeps
    // the lines, and turning it off keeps them for export.
    if (on && !history.logging) {
        history.log_lines.clear();
        history.log_columns.clear();
        for (const PerfCounter& c : history.counters) {
            // Columns record both id and label, so a watch counter rebuilt for another process
            // keeps its id but no longer matches the old column.
            if (c.enabled) history.log_columns.push_back({c.id, c.label});
        }
        history.log_lines.push_back(csv_header(history.counters, true));
    }
    history.logging = on;
}

void reset_counter_stats(MonitorHistory& history) {
    for (PerfCounter& c : history.counters) {
        // Statistics restart from the current value when the counter has been fed, so min and max
        // cover at least that value; a counter never fed returns to the float-maximum and 0 start
        // state.
        if (c.count > 0) {
            c.min = c.current;
            c.max = c.current;
        } else {
            c.min = std::numeric_limits<float>::max();
            c.max = 0.0f;
        }
        c.sum = 0.0;
        c.count = 0;
    }
}

std::string csv_title(std::string_view label) {
    std::string title(label);
    std::replace_if(
        title.begin(), title.end(), [](char ch) { return ch == ',' || ch == '\r' || ch == '\n'; }, ' ');
    return title;
}

void update_disk_ext_counters(std::vector<PerfCounter>& counters, const std::vector<DiskStat>& disks) {
    // The same rule as prune_disk_ext_counters with the keys of the external disks.
    std::erase_if(counters, [&](const PerfCounter& c) {
        // A counter survives only while its disk is present and external in this sample, so an
        // unplugged disk's counter and its statistics are dropped.
        return is_disk_ext(c) && !is_external_disk(disks, disk_ext_disk_id(c));
    });
    for (const DiskStat& disk : disks) {
        if (disk.bus != DiskBus::External) continue;
        const bool has = std::any_of(counters.begin(), counters.end(), [&](const PerfCounter& c) {
            return is_disk_ext(c) && disk_ext_disk_id(c) == disk.id;
        });
        if (has) continue;
        // Inserted before proc_count, in sample order and enabled. For example, disk id D1 named
        // Backup gives the id disk_ext_D1 and the label "% Ext Disk (Backup)".
        counters.insert(insertion_point(counters),
                        perf_counter_new(std::string(kDiskExtPrefix) + disk.id, "% Ext Disk (" + disk.name + ")", "%",
                                         kDiskExtColour, 100, true));
    }
}

void update_counter_values(std::vector<PerfCounter>& counters, const PerfMetrics& metrics, float mem_pct,
                           const std::vector<ProcessRow>& processes, std::optional<std::uint32_t> watched_pid) {
    const ProcessRow* watched = nullptr;
    if (watched_pid) {
        // Linear lookup by pid; if the process has gone, watched stays null and the watch counters
        // are fed 0.
        const auto it = std::find_if(processes.begin(), processes.end(),
                                     [&](const ProcessRow& p) { return p.pid == *watched_pid; });
        if (it != processes.end()) watched = &*it;
    }
    // Every counter is fed on each sample, disabled ones included, so a counter that is enabled
    // later already has its ring and statistics.
    for (PerfCounter& c : counters) feed(c, counter_value(c, metrics, mem_pct, watched));
}

std::string csv_log_line(const MonitorHistory& history, std::string_view timestamp) {
    // Every line keeps the header's columns: a column whose counter is now disabled or gone
    // stays empty, and a counter enabled later waits for the next recording.
    std::string line(timestamp);
    for (const PerfLogColumn& column : history.log_columns) {
        line += ',';
        const auto it = std::find_if(history.counters.begin(), history.counters.end(), [&](const PerfCounter& c) {
            return c.id == column.id && c.label == column.label;
        });
        if (it != history.counters.end() && it->enabled) append_value(line, it->current);
    }
    return line;
}

std::string csv_export_text(const MonitorHistory& history, std::string_view timestamp) {
    std::string text;
    // A recorded log, even one holding only its header, is exported as it stands, and no timestamp
    // row is added.
    if (!history.log_lines.empty()) {
        for (const std::string& line : history.log_lines) {
            text += line;
            text += '\n';
        }
        return text;
    }
    // Without a log, the export is a header naming every counter, enabled or not, followed by one
    // row of current values stamped with timestamp.
    text = csv_header(history.counters, false);
    text += '\n';
    text += timestamp;
    for (const PerfCounter& c : history.counters) {
        text += ',';
        append_value(text, c.current);
    }
    text += '\n';
    return text;
}

platform::Status export_csv(const MonitorHistory& history, const std::string& path,
                            std::chrono::system_clock::time_point now) {
    const std::string stamp =
        history.log_lines.empty() ? platform::format_local_time(now, kPerfLogTimeFormat) : std::string();
    const auto error = platform::write_whole_file(path, csv_export_text(history, stamp));
    if (!error) return platform::ok();
    // An error at the Create stage gets the creation prefix and any other stage gets the write
    // prefix, followed by the platform's error text.
    const char* prefix = error->stage == platform::FileWriteStage::Create ? "CSV作成エラー: " : "書込エラー: ";
    return platform::fail(prefix + error->text);
}

}  // namespace monitor
