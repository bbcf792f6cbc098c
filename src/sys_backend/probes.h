#pragma once
// One-off probes of the machine's accelerators for the hardware facts: the display adapter
// with the most dedicated memory, and whether a neural processing unit is present.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sys_backend/records.h"
#include "sys_backend/system_command.h"

namespace sys_backend {

struct PrimaryGpu {
    std::string name;
    std::uint64_t vram_bytes = 0;  // dedicated video memory
};

// Never fails: without a display-adapter factory it names "Standard Display Adapter", and
// without a real adapter "Microsoft Basic Display Adapter", both with 0 bytes.
PrimaryGpu primary_gpu();

// Asks the device inventory through PowerShell. Blocks until the query has ended or passed
// its time limit (then it is ended); touches no shared state, so it may run on any thread.
// Every failure is NotDetected.
NpuStatus detect_npu();
// The same with another command in place of the query (tests stand in a program of their own).
NpuStatus detect_npu_with(const SystemCommand& command);
// "powershell -NoProfile -Command <kNpuQueryScript>".
SystemCommand npu_query_command();

// What DXGI tells of one adapter: its description as the raw 128-unit field, and its memory.
struct GpuAdapterDesc {
    std::u16string description;
    std::uint64_t dedicated_video_memory = 0;
};

// The adapter with the most dedicated memory, the earliest among equals, passing over the
// basic render driver; the basic display adapter with 0 bytes when none is left.
PrimaryGpu pick_primary_gpu(const std::vector<GpuAdapterDesc>& adapters);

}  // namespace sys_backend
