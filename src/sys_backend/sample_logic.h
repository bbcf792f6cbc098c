#pragma once
// The arithmetic of the back-end sample: everything that turns the gathered readings into the
// figures of PerfMetrics and ProcessRow. The Win32 side only gathers the readings, through
// SampleProbe, so that every rule here is tested natively with made-up readings.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sys_backend/disk_rates.h"
#include "sys_backend/engine_load.h"
#include "sys_backend/records.h"
#include "sys_backend/sample.h"
#include "sysinfo/system.h"

namespace sys_backend {

// A percentage that is not a number counts as 0; then it is clamped to lo..hi.
float clamp_pct(float value, float lo, float hi);

// The step time of a sample from the seconds since the previous one: at least 0.1 s, so that
// two samples close together do not blow the rates up. A negative or non-finite elapsed time
// counts as 0.
double sample_step_seconds(double elapsed_secs);

// Bytes per second of `delta_bytes` over `dt_secs`, rounded half away from zero, saturating.
std::uint64_t bytes_per_second(std::uint64_t delta_bytes, double dt_secs);

// One GetSystemTimes reading, 100-ns units; the kernel time includes the idle time.
struct SystemTimes {
    std::uint64_t idle = 0;
    std::uint64_t kernel = 0;
    std::uint64_t user = 0;
};

// The kernel-mode share of `cpu_usage` over the interval between two readings (not clamped;
// the record's assembly clamps it to 0..cpu_total_pct). 0 when no busy time passed.
float kernel_share_pct(float cpu_usage, const SystemTimes& prev, const SystemTimes& now);

// The page counts and counts of one GetPerformanceInfo reading.
struct PerformanceInfoReading {
    std::uint64_t commit_total = 0;
    std::uint64_t commit_limit = 0;
    std::uint64_t commit_peak = 0;
    std::uint64_t physical_total = 0;
    std::uint64_t physical_available = 0;
    std::uint64_t system_cache = 0;
    std::uint64_t kernel_paged = 0;
    std::uint64_t kernel_nonpaged = 0;
    std::uint64_t page_size = 0;
    std::uint64_t handle_count = 0;
    std::uint64_t process_count = 0;
    std::uint64_t thread_count = 0;
};

// The memory, commit and count fields of `m` from a reading, or, when there is none, from
// the library's memory figures and its number of processes.
void fill_memory_figures(PerfMetrics& m, const std::optional<PerformanceInfoReading>& reading,
                         std::uint64_t library_total, std::uint64_t library_available,
                         std::size_t library_process_count);

// The cumulative disk byte counters of a process as seen at the previous sample, by PID.
struct IoCounters {
    std::uint64_t read = 0;
    std::uint64_t written = 0;
};
using PrevIoMap = std::unordered_map<std::uint32_t, IoCounters>;

struct IoRates {
    std::uint64_t read_bps = 0;
    std::uint64_t write_bps = 0;
};

// A process's disk rates since the previous sample; 0 for a PID not seen before and wherever
// the counter did not grow (a reused PID). Stores `current` for the PID.
IoRates process_io_rates(PrevIoMap& prev, std::uint32_t pid, IoCounters current, double dt_secs);

// Owner id -> account name, the first account of each id winning.
class OwnerNames {
public:
    explicit OwnerNames(const std::vector<sysinfo::User>& users);
    // "SYSTEM" when there is no id or no account has it.
    const std::string& name_of(const std::optional<std::string>& owner_id) const;

private:
    std::unordered_map<std::string, std::string> names_;
};

// The Japanese name of a GetPriorityClass value; "-" for any other value, 0 included.
std::string_view priority_label(std::uint32_t priority_class);

// A process's share of the whole machine from its usage of one logical CPU, 0..100.
float process_cpu_pct(float usage_of_one_cpu, std::size_t cpu_count);

// PID -> thread count from the Toolhelp snapshot.
using ThreadCounts = std::unordered_map<std::uint32_t, std::uint32_t>;

// The readings that the sample takes from the system itself, in the order it takes them.
class SampleProbe {
public:
    virtual ~SampleProbe() = default;
    // GetSystemTimes; nullopt when it fails.
    virtual std::optional<SystemTimes> system_times() = 0;
    // GetPerformanceInfo; nullopt when it fails.
    virtual std::optional<PerformanceInfoReading> performance_info() = 0;
    // The Toolhelp process snapshot; empty when it cannot be taken.
    virtual ThreadCounts thread_counts() = 0;
    // GetPriorityClass of the process; 0 when it cannot be opened or read.
    virtual std::uint32_t priority_class(std::uint32_t pid) = 0;
    // GetTickCount64.
    virtual std::uint64_t tick_count_ms() = 0;
};

// The sample's steps after the counters: CPU and kernel share, memory, user names, thread
// counts, one row per process of the library's table, and the assembly with its clamps and
// the disk totals' fallback to the processes' rates. `dt_secs` is the step time.
// `prev_times` and `prev_io` are the sampler's readings of the previous sample; they are
// replaced by this sample's.
BackendSample assemble_sample(const sysinfo::System& sys, SampleProbe& probe, SystemTimes& prev_times,
                              PrevIoMap& prev_io, const EngineLoad& engines, DiskSample disks, double dt_secs);

}  // namespace sys_backend
