#pragma once
// The object through which the program samples the machine: the system-information library's
// objects, the back end's sampler state and the machine's fixed facts. Built once at start-up;
// every sampling step refreshes it in place and yields a SystemSample. GUI thread only.
#include <chrono>
#include <functional>

#include "monitor/monitor_records.h"
#include "sys_backend/sampler.h"
#include "sysinfo/networks.h"
#include "sysinfo/system.h"
#include "sysinfo/volumes.h"

namespace monitor {

using MonitorClock = std::function<std::chrono::steady_clock::time_point()>;

struct SystemMonitor {
    sys_backend::WinSamplerPtr sampler;
    sysinfo::System sys;
    sysinfo::Volumes disks;                             // listed once; only the free space is refreshed
    HardwareInfo hardware;                              // fixed, except `npu`, which the shell replaces on a rescan
    std::chrono::steady_clock::time_point last_sample;  // when the interface counters were last read
    sysinfo::Networks networks;                         // listed once; only the byte counters are refreshed
    MonitorClock clock;                                 // steady_clock::now, or a test's own
};

// Lists the interfaces and volumes, builds the sampler state and gathers the fixed facts,
// running the GPU and NPU probes (the NPU query can take seconds: start-up waits for it).
// Cannot fail: a missing fact takes its fallback.
SystemMonitor monitor_new(MonitorClock clock = std::chrono::steady_clock::now);

// One sampling step: the figures, with the network rates and the NPU load zeroed while no NPU
// is known, and the process, window, network (busiest first) and volume rows. Cannot fail.
SystemSample collect_sample(SystemMonitor& monitor);

}  // namespace monitor
