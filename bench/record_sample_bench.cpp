// The cost of recording one sample into the histories and PerfMon counters on a large
// machine: 64 cores, 16 disks, a few hundred processes, with the rings already full.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "monitor/history.h"
#include "monitor/perfmon.h"

using monitor::HISTORY_LEN;
using monitor::MonitorHistory;
using monitor::monitor_history_new;
using monitor::record_sample;
using sys_backend::DiskBus;
using sys_backend::DiskStat;
using sys_backend::NpuStatus;
using sys_backend::PerfMetrics;
using sys_backend::ProcessRow;

namespace {

// Builds one sample for a machine with 64 cores and 16 disks; `step` moves the figures, so step 1
// gives 1 % total CPU and 7 % on each core, and step 2 gives 2 % and 14 %.
PerfMetrics big_machine_metrics(int step) {
    PerfMetrics m;
    m.cpu_total_pct = static_cast<float>(step % 100);
    m.cpu_kernel_pct = m.cpu_total_pct / 4;
    m.cpu_per_core_pct.assign(64, static_cast<float>((step * 7) % 100));
    m.mem_total_bytes = 64ull << 30;
    m.mem_used_bytes = 20ull << 30;
    for (int d = 0; d < 16; ++d) {
        DiskStat disk;
        // Disk `d` gets an id of its number and a drive letter, so d = 2 gives "2 E:".
        disk.id = std::to_string(d) + " " + static_cast<char>('C' + d) + ":";
        disk.name = disk.id + " [内蔵]";
        // Disks 0, 4, 8 and 12 are external; the other twelve are internal.
        disk.bus = d % 4 == 0 ? DiskBus::External : DiskBus::Internal;
        disk.read_bps = 1000u * static_cast<unsigned>(d + step);
        disk.write_bps = 500u * static_cast<unsigned>(d + step);
        disk.active_pct = static_cast<float>(d);
        m.disk_drives.push_back(disk);
    }
    return m;
}

void RecordSampleLargeMachine(benchmark::State& state) {
    MonitorHistory history = monitor_history_new(NpuStatus{}, {}, 4);
    std::vector<ProcessRow> processes(400);
    for (std::uint32_t i = 0; i < processes.size(); ++i) {
        processes[i].pid = i + 4;
        processes[i].name = "process" + std::to_string(i) + ".exe";
    }
    const PerfMetrics samples[2] = {big_machine_metrics(1), big_machine_metrics(2)};
    // The warm-up alternates the two samples, so the timed calls never run against half-empty
    // histories.
    for (std::size_t i = 0; i < HISTORY_LEN; ++i) record_sample(history, samples[i % 2], processes);  // rings full
    std::size_t step = 0;
    for (auto _ : state) {
        // The pre-increment makes the timed calls alternate between the two samples, starting with
        // samples[1].
        record_sample(history, samples[++step % 2], processes);
        benchmark::DoNotOptimize(history);
    }
}
BENCHMARK(RecordSampleLargeMachine);

}  // namespace
