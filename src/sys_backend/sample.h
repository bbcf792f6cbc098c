#pragma once
// The back-end sample: the Windows half of one sampling step.
#include <vector>

#include "sys_backend/records.h"
#include "sys_backend/sampler.h"

namespace sysinfo {
class System;
}

namespace sys_backend {

struct BackendSample {
    PerfMetrics metrics;                // net_rx_bps and net_tx_bps are 0 here
    std::vector<ProcessRow> processes;  // one per entry of the library's process table
};

// `sys` must have had its memory, CPU and processes refreshed just before. The volume rows
// label the disks and stand in for drives that the disk counters do not list. Reports no
// error: whatever fails degrades its figure to 0, "-" or "SYSTEM".
BackendSample win_sample(const sysinfo::System& sys, WinSampler& sampler, const std::vector<VolumeRow>& volumes);

}  // namespace sys_backend
