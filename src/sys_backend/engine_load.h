#pragma once
// GPU and NPU load of one sample, from the readings of the GPU-engine, NPU-engine and
// GPU-memory counters. Pure: the Win32 side only reads the counters.
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "sys_backend/counter_array.h"

namespace sys_backend {

// An unsigned 32-bit decimal: an optional leading "+", then digits only, no overflow.
std::optional<std::uint32_t> parse_u32_decimal(std::string_view text);

// The PID of an engine instance such as "pid_1234_luid_0x00000000_0x0000D1F6_phys_0_eng_0_engtype_3D":
// the number between a leading "pid_" (exact case) and the next "_".
std::optional<std::uint32_t> parse_engine_pid(std::string_view instance);

struct EngineLoad {
    float gpu_load = 0;                     // busiest engine type over all processes and adapters, 0..100
    float npu_load = 0;                     // NPU counter total, or the NPU engines among the GPU engines, 0..100
    std::uint64_t gpu_vram_used_bytes = 0;  // dedicated memory in use over all adapters
    std::unordered_map<std::uint32_t, float> gpu_by_pid;      // each at most 100
    std::unordered_map<std::uint32_t, float> npu_by_pid;      // NPU counter, not capped
    std::unordered_map<std::uint32_t, float> npu_gpu_by_pid;  // NPU engines of the GPU counter, not capped
};

// nullopt: the counter is absent on this machine (or the query is closed). A value that is not
// a number counts as 0.
EngineLoad aggregate_engine_load(const std::optional<CounterArray>& gpu_engine,
                                 const std::optional<CounterArray>& npu_engine,
                                 const std::optional<CounterArray>& gpu_memory);

}  // namespace sys_backend
