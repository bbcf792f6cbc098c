#pragma once
// Scripting of the fake back end's accelerator probes. The setters replace what the probes
// return from then on; reset() restores the defaults (the basic display adapter with 0 bytes,
// no NPU, nothing run inside detect_npu) and zeroes the counts.
#include <functional>

#include "sys_backend/probes.h"
#include "sys_backend/records.h"

namespace fake_probes {

void set_primary_gpu(sys_backend::PrimaryGpu gpu);
void set_npu(sys_backend::NpuStatus status);
// Runs inside every detect_npu before it returns, as if the query took that long: a test
// moves its clock or its machine's counters here.
void while_detecting_npu(std::function<void()> action);

struct Calls {
    int primary_gpu = 0;
    int detect_npu = 0;
};
// A copy: detect_npu may be running on another thread.
Calls calls();

void reset();

}  // namespace fake_probes
