/*
 * Reduces one sample's GPU-engine, NPU-engine and GPU-memory readings to machine-wide and per-PID
 * loads. Each GPU-engine instance goes either to the NPU side, when its name holds the NPU engine
 * marker, or to its engine type's total and its PID's GPU share, and the busiest type becomes the
 * GPU load. The NPU counter's total replaces the NPU engines of the GPU counter whenever it is
 * above 0.01. Memory is summed as doubles and saturated into a u64.
 */
#include "sys_backend/engine_load.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace sys_backend {

namespace {

// Only ASCII letters are lowered, so "engtype_NPU" and "EngType_Npu" both match while other bytes
// stay as they are.
bool contains_npu_marker(std::string_view instance) {
    std::string lowered(instance);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered.find("engtype_npu") != std::string::npos;
}

// The engine type of a GPU-engine instance, in its own case: from after the first
// "engtype_" up to the next one or the end. Names without the marker count as 3D.
std::string engine_type(std::string_view instance) {
    constexpr std::string_view marker = "engtype_";
    const auto at = instance.find(marker);
    if (at == std::string_view::npos) return "3D";
    const auto start = at + marker.size();
    // A second marker ends the type: "engtype_A_engtype_B" gives "A_", and "pid_4_engtype_3D"
    // gives "3D".
    const auto next = instance.find(marker, start);
    return std::string(instance.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start));
}

std::uint64_t saturating_u64(double value) {
    if (!(value > 0)) return 0;  // NaN too
    // 2^64 is exact as a double; anything from there on does not fit.
    if (value >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(value);
}

}  // namespace

std::optional<std::uint32_t> parse_u32_decimal(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // The sum is 64-bit and checked after every digit, so "4294967296" is refused before
        // anything can wrap; a lone "+" is refused as empty.
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
        if (n > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    }
    return static_cast<std::uint32_t>(n);
}

std::optional<std::uint32_t> parse_engine_pid(std::string_view instance) {
    constexpr std::string_view prefix = "pid_";
    if (!instance.starts_with(prefix)) return std::nullopt;
    std::string_view rest = instance.substr(prefix.size());
    // Parses up to the next "_", or the whole rest when there is none: "pid_1234_luid_..." gives
    // 1234, and "pid__x" gives nullopt because the digits are empty.
    return parse_u32_decimal(rest.substr(0, rest.find('_')));
}

EngineLoad aggregate_engine_load(const std::optional<CounterArray>& gpu_engine,
                                 const std::optional<CounterArray>& npu_engine,
                                 const std::optional<CounterArray>& gpu_memory) {
    EngineLoad out;

    float npu_via_gpu = 0;
    if (gpu_engine) {
        std::map<std::string, float> type_totals;
        for (const CounterItem& item : *gpu_engine) {
            const float v = counter_percent(item.value);
            // Near-zero readings are skipped before any map is touched, so they leave no per-PID
            // entry.
            if (v <= 0.001f) continue;
            const auto pid = parse_engine_pid(item.instance);
            if (contains_npu_marker(item.instance)) {
                npu_via_gpu = std::min(npu_via_gpu + v, 100.0f);
                if (pid) out.npu_gpu_by_pid[*pid] += v;
                continue;
            }
            // Type totals add up over all processes and adapters without a cap: 3D readings of 40
            // and 30 beside Copy 20 give a GPU load of 70.
            type_totals[engine_type(item.instance)] += v;
            if (pid) {
                float& per_pid = out.gpu_by_pid[*pid];
                per_pid = std::min(per_pid + v, 100.0f);
            }
        }
        float busiest = 0;
        for (const auto& [type, total] : type_totals) {
            if (!std::isnan(total)) busiest = std::max(busiest, total);
        }
        out.gpu_load = std::min(busiest, 100.0f);
    }

    float npu_total = 0;
    if (npu_engine) {
        for (const CounterItem& item : *npu_engine) {
            const float v = counter_percent(item.value);
            // Unlike the GPU loop, every item counts, zero readings included, and the per-PID sums
            // are not capped.
            if (const auto pid = parse_engine_pid(item.instance)) out.npu_by_pid[*pid] += v;
            npu_total = std::min(npu_total + v, 100.0f);
        }
    }
    out.npu_load = npu_total > 0.01f ? npu_total : npu_via_gpu;

    if (gpu_memory) {
        double sum = 0;
        for (const CounterItem& item : *gpu_memory) {
            if (!std::isnan(item.value)) sum += std::max(item.value, 0.0);  // +inf saturates below
        }
        out.gpu_vram_used_bytes = saturating_u64(sum);
    }
    return out;
}

}  // namespace sys_backend
