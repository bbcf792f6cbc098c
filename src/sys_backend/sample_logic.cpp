/*
 * Turns the readings gathered for one sample into the figures of PerfMetrics and ProcessRow.
 * Arithmetic on counters saturates, and NaN percentages count as 0 before they are clamped.
 * assemble_sample drives the rest and calls the probe in a fixed order: system_times,
 * performance_info, thread_counts, priority_class for each process, then tick_count_ms. It
 * overwrites prev_times and prev_io with this sample's readings, so each call must get the
 * sampler's state from the previous call for its deltas to span one step.
 */
#include "sys_backend/sample_logic.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sys_backend {

namespace {

constexpr std::uint64_t kMaxU64 = std::numeric_limits<std::uint64_t>::max();

// A counter that went backwards, such as after a reset or a reused PID, gives 0 instead of
// wrapping around.
std::uint64_t sub_sat(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

std::uint64_t add_sat(std::uint64_t a, std::uint64_t b) { return a > kMaxU64 - b ? kMaxU64 : a + b; }

std::uint64_t mul_sat(std::uint64_t a, std::uint64_t b) {
    // Tests the bound by division rather than multiplying first; the a != 0 check avoids dividing
    // by zero.
    if (a != 0 && b > kMaxU64 / a) return kMaxU64;
    return a * b;
}

float zero_if_nan(float v) { return std::isnan(v) ? 0.0f : v; }

// A PID that is absent gives 0; a stored value is clamped to 0..100, with NaN as 0.
float capped_lookup(const std::unordered_map<std::uint32_t, float>& map, std::uint32_t pid) {
    const auto it = map.find(pid);
    return it == map.end() ? 0.0f : clamp_pct(it->second, 0.0f, 100.0f);
}

}  // namespace

// hi is raised to lo when it lies below it, which keeps std::clamp's lo <= hi precondition; e.g.
// clamp_pct(30, 0, 0) gives 0 and clamp_pct(NaN, 5, 100) gives 5.
float clamp_pct(float value, float lo, float hi) { return std::clamp(zero_if_nan(value), lo, std::max(lo, hi)); }

double sample_step_seconds(double elapsed_secs) {
    if (!std::isfinite(elapsed_secs) || elapsed_secs < 0.0) elapsed_secs = 0.0;
    // For example, 0.02 s gives 0.1 and NaN gives 0 and then 0.1, so dt is always positive and the
    // division in bytes_per_second stays finite.
    return std::max(elapsed_secs, 0.1);
}

std::uint64_t bytes_per_second(std::uint64_t delta_bytes, double dt_secs) {
    // For example, 1000 bytes over the 0.1 s minimum gives 10000.
    return round_rate_u64(static_cast<double>(delta_bytes) / dt_secs);
}

float kernel_share_pct(float cpu_usage, const SystemTimes& prev, const SystemTimes& now) {
    const std::uint64_t d_idle = sub_sat(now.idle, prev.idle);
    const std::uint64_t d_kernel = sub_sat(now.kernel, prev.kernel);
    const std::uint64_t d_user = sub_sat(now.user, prev.user);
    // The kernel time includes idle, so its busy part is the kernel delta minus the idle delta.
    // For example, idle 600, kernel 800 and user 300 give kernel_busy 200, total 500 and share
    // 0.4, so a cpu_usage of 50 yields 20.
    const std::uint64_t kernel_busy = sub_sat(d_kernel, d_idle);
    const std::uint64_t total = add_sat(d_user, kernel_busy);
    // A step with no busy time, including two all-zero readings, returns 0 instead of dividing by
    // zero.
    if (total == 0) return 0.0f;
    const double share = static_cast<double>(kernel_busy) / static_cast<double>(total);
    return static_cast<float>(static_cast<double>(zero_if_nan(cpu_usage)) * share);
}

void fill_memory_figures(PerfMetrics& m, const std::optional<PerformanceInfoReading>& reading,
                         std::uint64_t library_total, std::uint64_t library_available,
                         std::size_t library_process_count) {
    if (reading) {
        const std::uint64_t page = reading->page_size;
        // Page counts become bytes by multiplying by the page size; the total and the commit limit
        // are floored at 1 byte.
        m.mem_total_bytes = std::max<std::uint64_t>(mul_sat(reading->physical_total, page), 1);
        m.mem_used_bytes = sub_sat(m.mem_total_bytes, mul_sat(reading->physical_available, page));
        m.mem_cached_bytes = mul_sat(reading->system_cache, page);
        m.commit_used_bytes = mul_sat(reading->commit_total, page);
        m.commit_limit_bytes = std::max<std::uint64_t>(mul_sat(reading->commit_limit, page), 1);
        m.commit_peak_bytes = mul_sat(reading->commit_peak, page);
        m.kernel_paged_bytes = mul_sat(reading->kernel_paged, page);
        m.kernel_nonpaged_bytes = mul_sat(reading->kernel_nonpaged, page);
        m.handle_count = reading->handle_count;
        m.process_count = reading->process_count;
        m.thread_count = reading->thread_count;
        return;
    }
    // Without a reading, the commit figures mirror used memory and the limit mirrors total memory;
    // cache, kernel pools, handles and threads are 0.
    m.mem_total_bytes = std::max<std::uint64_t>(library_total, 1);
    m.mem_used_bytes = sub_sat(library_total, library_available);
    m.commit_used_bytes = m.mem_used_bytes;
    m.commit_peak_bytes = m.mem_used_bytes;
    m.commit_limit_bytes = m.mem_total_bytes;
    m.mem_cached_bytes = 0;
    m.kernel_paged_bytes = 0;
    m.kernel_nonpaged_bytes = 0;
    m.handle_count = 0;
    m.thread_count = 0;
    m.process_count = library_process_count;
}

IoRates process_io_rates(PrevIoMap& prev, std::uint32_t pid, IoCounters current, double dt_secs) {
    IoRates rates;
    // try_emplace stores `current` only for a new PID and leaves its rates at 0; a known PID is
    // measured against its stored counters, which are then replaced.
    const auto [it, first_time] = prev.try_emplace(pid, current);
    if (!first_time) {
        rates.read_bps = bytes_per_second(sub_sat(current.read, it->second.read), dt_secs);
        rates.write_bps = bytes_per_second(sub_sat(current.written, it->second.written), dt_secs);
        it->second = current;
    }
    return rates;
}

OwnerNames::OwnerNames(const std::vector<sysinfo::User>& users) {
    names_.reserve(users.size());
    for (const auto& u : users) names_.try_emplace(u.id, u.name);
}

const std::string& OwnerNames::name_of(const std::optional<std::string>& owner_id) const {
    // A function-local static, so the returned reference outlives the call; a found name is a
    // reference into names_ and is valid only while this OwnerNames exists.
    static const std::string system = "SYSTEM";
    if (!owner_id) return system;
    const auto it = names_.find(*owner_id);
    return it == names_.end() ? system : it->second;
}

std::string_view priority_label(std::uint32_t priority_class) {
    switch (priority_class) {
    case 0x40: return "低";
    case 0x4000: return "通常以下";
    case 0x20: return "通常";
    case 0x8000: return "通常以上";
    case 0x80: return "高";
    case 0x100: return "リアルタイム";
    default: return "-";
    }
}

float process_cpu_pct(float usage_of_one_cpu, std::size_t cpu_count) {
    // A CPU count of 0 counts as 1. For example, 150 (percent of one CPU) on 4 CPUs gives 37.5.
    const float n = static_cast<float>(std::max<std::size_t>(cpu_count, 1));
    return clamp_pct(usage_of_one_cpu / n, 0.0f, 100.0f);
}

BackendSample assemble_sample(const sysinfo::System& sys, SampleProbe& probe, SystemTimes& prev_times,
                              PrevIoMap& prev_io, const EngineLoad& engines, DiskSample disks, double dt_secs) {
    BackendSample out;
    PerfMetrics& m = out.metrics;

    // CPU per core and in total. A usage that is not a number counts as 0 everywhere below;
    // an infinite one clamps.
    m.cpu_per_core_pct.reserve(sys.cpus().size());
    // Per-core values only have NaN replaced; they are not clamped.
    for (const auto& cpu : sys.cpus()) m.cpu_per_core_pct.push_back(zero_if_nan(cpu.usage));
    const float usage = zero_if_nan(sys.global_cpu_usage());
    m.cpu_total_pct = clamp_pct(usage, 0.0f, 100.0f);

    // Kernel share; a failed reading is stored as zeros too.
    const SystemTimes now = probe.system_times().value_or(SystemTimes{});
    const float kernel = kernel_share_pct(usage, prev_times, now);
    // Replaced even when the reading failed, so the next delta is taken against zeros.
    prev_times = now;

    fill_memory_figures(m, probe.performance_info(), sys.total_memory(), sys.available_memory(),
                        sys.processes().size());

    const OwnerNames owners(sys.users());
    const ThreadCounts threads = probe.thread_counts();
    const std::size_t cpu_count = sys.cpus().size();

    // Saturating sums of the process rates, which disk_totals_with_fallback falls back on.
    std::uint64_t read_sum = 0;
    std::uint64_t write_sum = 0;
    out.processes.reserve(sys.processes().size());
    for (const auto& [pid, p] : sys.processes()) {
        ProcessRow row;
        row.pid = pid;
        const IoRates io = process_io_rates(prev_io, pid, {p.total_read_bytes, p.total_written_bytes}, dt_secs);
        row.disk_read_bps = io.read_bps;
        row.disk_write_bps = io.write_bps;
        read_sum = add_sat(read_sum, io.read_bps);
        write_sum = add_sat(write_sum, io.write_bps);

        row.user = owners.name_of(p.user_id);
        row.gpu_pct = capped_lookup(engines.gpu_by_pid, pid);
        // The NPU figure comes from npu_by_pid when the PID appears there, and otherwise from
        // npu_gpu_by_pid.
        if (engines.npu_by_pid.count(pid)) {
            row.npu_pct = capped_lookup(engines.npu_by_pid, pid);
        } else {
            row.npu_pct = capped_lookup(engines.npu_gpu_by_pid, pid);
        }
        // The arguments are joined with single spaces and no quoting.
        for (std::size_t k = 0; k < p.args.size(); ++k) {
            if (k) row.cmd_line += ' ';
            row.cmd_line += p.args[k];
        }
        row.name = p.name;
        row.parent_pid = p.parent.value_or(0);
        row.exe_path = p.exe.value_or(std::string());
        row.mem_bytes = p.memory;
        row.virtual_bytes = p.virtual_memory;
        row.start_time_unix = p.start_time;
        row.creation_time = p.creation_time;
        const auto t = threads.find(pid);
        row.thread_count = t == threads.end() ? 0 : t->second;
        row.priority_label = std::string(priority_label(probe.priority_class(pid)));
        row.cpu_pct = process_cpu_pct(p.cpu_usage, cpu_count);
        out.processes.push_back(std::move(row));
    }

    // The totals are taken before the drive rows are moved out of `disks`.
    const DiskTotals totals = disk_totals_with_fallback(disks, read_sum, write_sum);
    m.disk_drives = std::move(disks.rows);
    m.disk_read_bps = totals.read_bps;
    m.disk_write_bps = totals.write_bps;
    // When the count from the reading or from the library is 0, the number of rows stands in.
    if (m.process_count == 0) m.process_count = out.processes.size();
    // Milliseconds become whole seconds, truncated.
    m.uptime_secs = probe.tick_count_ms() / 1000;
    // The kernel share is clamped to 0..cpu_total_pct, so it never exceeds the total.
    m.cpu_kernel_pct = clamp_pct(kernel, 0.0f, m.cpu_total_pct);
    m.gpu_pct = clamp_pct(engines.gpu_load, 0.0f, 100.0f);
    m.gpu_vram_used_bytes = engines.gpu_vram_used_bytes;
    m.npu_pct = clamp_pct(engines.npu_load, 0.0f, 100.0f);
    m.disk_active_pct = clamp_pct(totals.active_pct, 0.0f, 100.0f);
    // Network rates are always 0 in this sample.
    m.net_rx_bps = 0;
    m.net_tx_bps = 0;
    return out;
}

}  // namespace sys_backend
