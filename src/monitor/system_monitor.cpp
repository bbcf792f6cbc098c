/*
 * Builds the sampling object once, then turns each refresh into a SystemSample. monitor_new
 * gathers the fixed hardware facts, restarts the interface byte counters and stamps last_sample.
 * collect_sample refreshes the system, interfaces and volumes and works out network rates from the
 * time since last_sample. It then lets the back end fill the metrics and process rows using the
 * volume rows, and replaces the back end's network totals with the sum over the interface rows.
 * last_sample is the state the two calls share, so every collect_sample must come after
 * monitor_new.
 */
#include "monitor/system_monitor.h"

#include <string>
#include <utility>

#include "monitor/network_rows.h"
#include "platform/text.h"
#include "sys_backend/app_windows.h"
#include "sys_backend/probes.h"
#include "sys_backend/sample.h"

using sys_backend::BackendSample;
using sys_backend::PrimaryGpu;
using sys_backend::ProcessRow;
using sys_backend::VolumeRow;
using sys_backend::detect_npu;
using sys_backend::enum_app_windows;
using sys_backend::primary_gpu;
using sys_backend::win_sample;
using sys_backend::win_sampler_new;

namespace monitor {

namespace {

// Memory, CPU and process data are refreshed together, so start-up and every step read the same
// set.
void refresh_system(sysinfo::System& sys) {
    sys.refresh_memory();
    sys.refresh_cpu();
    sys.refresh_processes();
}

// Uses the trimmed brand of the first CPU; an empty CPU list or an all-blank brand gives "Unknown
// Processor".
std::string cpu_brand(const std::vector<sysinfo::Cpu>& cpus) {
    std::string brand = cpus.empty() ? std::string() : platform::trim_white_space(cpus.front().brand);
    return brand.empty() ? std::string("Unknown Processor") : brand;
}

// One back-end row per volume, in the library's order.
std::vector<VolumeRow> volume_rows(const std::vector<sysinfo::Volume>& volumes) {
    std::vector<VolumeRow> rows;
    rows.reserve(volumes.size());
    for (const auto& v : volumes)
        rows.push_back(VolumeRow{v.mount_point, v.name, v.file_system, v.total_space, v.available_space, v.removable});
    return rows;
}

}  // namespace

SystemMonitor monitor_new(MonitorClock clock) {
    SystemMonitor m;
    // Calling an empty std::function throws, so an empty clock falls back to steady_clock::now.
    m.clock = clock ? std::move(clock) : MonitorClock(std::chrono::steady_clock::now);
    refresh_system(m.sys);
    m.networks = sysinfo::Networks::list_interfaces();
    m.disks = sysinfo::Volumes::list_mounted();
    m.sampler = win_sampler_new();

    HardwareInfo& hw = m.hardware;
    hw.cpu_brand = cpu_brand(m.sys.cpus());
    PrimaryGpu gpu = primary_gpu();
    hw.gpu_name = std::move(gpu.name);
    hw.gpu_vram_bytes = gpu.vram_bytes;
    hw.npu = detect_npu();
    hw.os_name = "Windows";
    hw.os_version = sysinfo::long_os_version().value_or("Unknown");
    hw.host_name = sysinfo::host_name().value_or("localhost");
    hw.arch = "x86_64";
    // An unknown or zero physical count becomes 1, as does an empty CPU list for the logical
    // count, so neither core count is ever 0.
    const std::size_t physical = sysinfo::physical_core_count().value_or(0);
    hw.physical_cores = physical > 0 ? physical : 1;
    hw.logical_cores = m.sys.cpus().empty() ? 1 : m.sys.cpus().size();
    hw.total_mem_bytes = m.sys.total_memory();

    // The probes above can take seconds; the first step's rates must cover only the time
    // since this point, so the counters start afresh together with the clock.
    m.networks.refresh();
    m.last_sample = m.clock();
    return m;
}

SystemSample collect_sample(SystemMonitor& m) {
    refresh_system(m.sys);
    m.networks.refresh();
    // The instant the counters were read, not after the free-space calls: a slow drive must
    // not stretch one step's time and shrink the next one's.
    const auto now = m.clock();
    m.disks.refresh();
    // The steady-clock time since the previous read is the step length that this sample's
    // interface rates are taken over.
    const double step_secs = network_step_secs(now - m.last_sample);
    m.last_sample = now;

    SystemSample sample;
    sample.networks = network_rows(m.networks.list(), step_secs);
    sample.volumes = volume_rows(m.disks.list());

    // The volume rows built above are passed in, so the back end sees the same free-space figures
    // as sample.volumes.
    BackendSample backend = win_sample(m.sys, *m.sampler, sample.volumes);
    sample.metrics = std::move(backend.metrics);
    sample.processes = std::move(backend.processes);
    // The back end's network figures are dropped; the totals are the sums of the per-interface
    // rates, added with saturating_add.
    sample.metrics.net_rx_bps = 0;
    sample.metrics.net_tx_bps = 0;
    for (const NetworkRow& row : sample.networks) {
        sample.metrics.net_rx_bps = saturating_add(sample.metrics.net_rx_bps, row.rx_bps);
        sample.metrics.net_tx_bps = saturating_add(sample.metrics.net_tx_bps, row.tx_bps);
    }
    // Without an NPU the engine counters can only be noise.
    if (!m.hardware.npu.available()) {
        sample.metrics.npu_pct = 0;
        // Each process row is zeroed as well, so the per-process NPU column agrees with the zeroed
        // total.
        for (ProcessRow& row : sample.processes) row.npu_pct = 0;
    }
    // Windows are matched against the final process rows, after any NPU zeroing.
    sample.windows = enum_app_windows(sample.processes);
    return sample;
}

}  // namespace monitor
