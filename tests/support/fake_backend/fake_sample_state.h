#pragma once
// The test double's sampler state, shared by its win_sampler_new and win_sample.
#include <chrono>

#include "sys_backend/sample_logic.h"
#include "sys_backend/sampler.h"

namespace sys_backend {

struct WinSampler {
    std::chrono::steady_clock::time_point last_sample = std::chrono::steady_clock::now();
    SystemTimes prev_times;
    PrevIoMap prev_io;
};

}  // namespace sys_backend
