#pragma once
// The back end's sampler state on Win32; portable code sees it only as an opaque pointer.
#include <chrono>
#include <cstdint>

#include "sys_backend/disk_rates.h"
#include "sys_backend/sample_logic.h"
#include "sys_backend/sampler.h"
#include "sys_backend/win/pdh_query.h"

namespace sys_backend {

struct WinSampler {
    PdhQuery pdh;                                       // closed with the sampler
    std::chrono::steady_clock::time_point last_sample;  // start of the previous sample
    DiskLabelCache label_cache;                         // emptied when the drive set changes
    PrevIoMap prev_io;                                  // by PID, never pruned
    std::uint64_t prev_idle = 0;                        // previous GetSystemTimes, 100 ns
    std::uint64_t prev_kernel = 0;
    std::uint64_t prev_user = 0;
    std::uint64_t drive_signature = 0;  // at the last query rebuild
};

// GetSystemTimes as one reading; nullopt when it fails.
std::optional<SystemTimes> read_system_times();

}  // namespace sys_backend
