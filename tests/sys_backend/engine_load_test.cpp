/*
 * Checks two functions against fixed tables. parse_engine_pid reads the process number from a GPU
 * engine counter instance name. aggregate_engine_load turns three optional counter readings into
 * machine loads, used video memory and per-process maps. Each table row runs through the same
 * loop, with SCOPED_TRACE naming the row, so a failing case is reported without stopping the
 * others. Per-process results come back as unordered maps and are copied into ordered maps before
 * comparison, so the expected maps can be written as sorted literals.
 */
#include "sys_backend/engine_load.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

using sys_backend::CounterArray;
using sys_backend::EngineLoad;
using sys_backend::aggregate_engine_load;
using sys_backend::parse_engine_pid;

namespace {

// Not-a-number readings are expected to count as 0. A GPU engine of NaN makes no per-process
// entry, while an NPU counter instance of NaN still makes an entry of 0.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Positive infinity is expected to clamp a load to 100 and memory to the largest u64. Negative
// infinity acts as 0.
constexpr double kInf = std::numeric_limits<double>::infinity();

// The accepted form is a lower-case "pid_", then decimal digits with at most one leading '+',
// ended by an underscore or the end of the name. Leading zeros are read away, so "0012" is 12.
// Anything else gives nullopt: values above 4294967295, other letter cases of the prefix, a sign
// alone, '-', hex, blanks and non-ASCII digits.
TEST(EnginePid, ParsesTheNumberAfterTheLowerCasePrefix) {
    struct Case {
        std::string_view instance;
        std::optional<std::uint32_t> pid;
    };
    const Case cases[] = {
        {"pid_1234_luid_0x00000000_0x0000D1F6_phys_0_eng_0_engtype_3D", 1234},
        {"pid_5678_luid_0x00000000_0x0000D1F6_phys_0_eng_1_engtype_VideoDecode", 5678},
        {"pid_0_luid_0x00000000_0x0000D1F6_phys_0_eng_0_engtype_3D", 0},
        {"pid_4294967295_luid_0x0_eng_0_engtype_3D", 4294967295u},
        {"pid_+42_luid_0x0_eng_0_engtype_3D", 42},
        {"pid_77", 77},  // no underscore after the number: up to the end
        {"pid_0012_x", 12},
        {"pid_4294967296_luid_0x0_eng_0_engtype_3D", std::nullopt},  // above u32
        {"pid_99999999999999999999_x", std::nullopt},
        {"PID_1234_luid_0x00000000_0x0000D1F6_phys_0_eng_0_engtype_3D", std::nullopt},
        {"Pid_1234_x", std::nullopt},
        {"pid__luid_0x0_eng_0_engtype_3D", std::nullopt},
        {"pid_", std::nullopt},
        {"pid_+_x", std::nullopt},
        {"pid_-5_x", std::nullopt},
        {"pid_12a_x", std::nullopt},
        {"pid_ 12_x", std::nullopt},
        {"pid_0x1F_x", std::nullopt},
        {"luid_0x00000000_0x0000D1F6_phys_0_eng_0_engtype_3D", std::nullopt},
        {"_pid_12_x", std::nullopt},
        {"", std::nullopt},
        {"pid_\xEF\xBC\x91\xEF\xBC\x92_x", std::nullopt},  // full-width digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.instance);
        // Comparing optionals keeps "pid_0", which yields 0, apart from a rejected name, which
        // yields nullopt.
        EXPECT_EQ(parse_engine_pid(c.instance), c.pid);
    }
}

using PidMap = std::map<std::uint32_t, float>;

// Converts to the PidMap type of the expected values, and std::map prints its entries in key order
// when a comparison fails. The float values are compared with exact equality, so expected per-PID
// numbers must match the computed float bit for bit, hence literals such as 0.01f.
PidMap sorted(const std::unordered_map<std::uint32_t, float>& m) { return PidMap(m.begin(), m.end()); }

// One recorded reading and its expected result. An input of nullopt is a counter the machine
// lacks, while an empty CounterArray is a counter with no instances; both are expected to give all
// zeros.
struct AggregationCase {
    const char* name;
    std::optional<CounterArray> gpu_engine;
    std::optional<CounterArray> npu_engine;
    std::optional<CounterArray> gpu_memory;
    // Expected machine GPU load: for each engine type, the engines of every process and adapter
    // are added and capped at 100, and the busiest type is taken; types are never summed. For
    // example, 3D 40, Copy 30 and VideoDecode 45 + 10 = 55 give 55. Two 3D engines of 60 give 120,
    // capped to 100.
    float gpu_load;
    // Expected NPU load is the NPU counter's total, capped at 100, when that total exceeds 0.01;
    // otherwise it comes from the NPU engines in the GPU counter. A Compute total of exactly 0.01
    // yields the 20 of a GPU-side NPU engine, while 0.5 yields 0.5.
    float npu_load;
    // Expected used video memory is the sum of all GPU memory instances, with negative and NaN
    // values as 0, saturating at the u64 maximum. For example, 1610612736 + 536870912 gives
    // 2147483648.
    std::uint64_t vram;
    // Expected per-PID GPU load comes from non-NPU engines, summed over engines and capped at 100,
    // so 70 + 70 gives 100. Zero, negative, NaN and tiny values such as 0.001 make no entry, and
    // names without a valid PID feed only the machine total.
    PidMap gpu_by_pid;
    // Expected per-PID load from the NPU counter is not capped, so 80 + 50 gives 130, and a zero
    // value still makes an entry.
    PidMap npu_by_pid;
    // Expected per-PID load from NPU engines in the GPU counter, matched in any letter case. It is
    // not capped per PID (70 + 70 gives 140), though a single engine above 100 counts as 100.
    PidMap npu_gpu_by_pid;
};

// clang-format off
const std::vector<AggregationCase> kAggregationCases = {
    {"no counters on the machine", std::nullopt, std::nullopt, std::nullopt, 0, 0, 0, {}, {}, {}},
    {"counters present without instances", CounterArray{}, CounterArray{}, CounterArray{}, 0, 0, 0, {}, {}, {}},
    {"one 3D engine of one process",
     CounterArray{{"pid_1234_luid_0x00000000_0x0000D1F6_phys_0_eng_0_engtype_3D", 12.5}},
     std::nullopt, std::nullopt, 12.5f, 0, 0, {{1234, 12.5f}}, {}, {}},
    {"type totals are capped, processes are not added up",
     CounterArray{
         {"pid_100_luid_0x00000000_0x0000D1F6_phys_0_eng_0_engtype_3D", 60},
         {"pid_200_luid_0x00000000_0x0000D1F6_phys_0_eng_0_engtype_3D", 60},
         {"pid_300_luid_0x00000000_0x0000D1F6_phys_0_eng_1_engtype_VideoDecode", 30},
     },
     std::nullopt, std::nullopt, 100, 0, 0, {{100, 60}, {200, 60}, {300, 30}}, {}, {}},
    {"the busiest type wins, types are never added",
     CounterArray{
         {"pid_100_luid_0x00000000_0x0000D1F6_phys_0_eng_0_engtype_3D", 40},
         {"pid_100_luid_0x00000000_0x0000D1F6_phys_0_eng_2_engtype_Copy", 30},
         {"pid_200_luid_0x00000000_0x0000D1F6_phys_0_eng_3_engtype_VideoDecode", 45},
         {"pid_300_luid_0x00000000_0x0000D1F6_phys_0_eng_3_engtype_VideoDecode", 10},
     },
     std::nullopt, std::nullopt, 55, 0, 0, {{100, 70}, {200, 45}, {300, 10}}, {}, {}},
    {"one process on two engines is capped at 100",
     CounterArray{
         {"pid_42_luid_0x00000000_0x0000D1F6_phys_0_eng_0_engtype_3D", 70},
         {"pid_42_luid_0x00000000_0x0000D1F6_phys_0_eng_2_engtype_Copy", 70},
     },
     std::nullopt, std::nullopt, 70, 0, 0, {{42, 100}}, {}, {}},
    {"engines of two adapters add up by type",
     CounterArray{
         {"pid_9_luid_0x00000000_0x0000D1F6_phys_0_eng_0_engtype_3D", 20},
         {"pid_9_luid_0x00000000_0x0001A2B3_phys_0_eng_0_engtype_3D", 25},
     },
     std::nullopt, std::nullopt, 45, 0, 0, {{9, 45}}, {}, {}},
    {"tiny values create nothing",
     CounterArray{
         {"pid_1_luid_0x00000000_0x0000D1F6_phys_0_eng_0_engtype_3D", 0.001},
         {"pid_2_luid_0x00000000_0x0000D1F6_phys_0_eng_0_engtype_3D", 0},
         {"pid_3_luid_0x00000000_0x0000D1F6_phys_0_eng_0_engtype_3D", -4},
         {"pid_4_luid_0x00000000_0x0000D1F6_phys_0_eng_0_engtype_NPU", 0.0005},
     },
     std::nullopt, std::nullopt, 0, 0, 0, {}, {}, {}},
    {"an engine above 100 counts as 100",
     CounterArray{{"pid_5_luid_0x00000000_0x0000D1F6_phys_0_eng_0_engtype_3D", 250}},
     std::nullopt, std::nullopt, 100, 0, 0, {{5, 100}}, {}, {}},
    {"instances without a PID count for the machine only",
     CounterArray{
         {"luid_0x00000000_0x0000D1F6_phys_0_eng_0_engtype_3D", 25},
         {"PID_7_luid_0x00000000_0x0000D1F6_phys_0_eng_0_engtype_3D", 5},
         {"pid_x7_luid_0x00000000_0x0000D1F6_phys_0_eng_0_engtype_3D", 5},
     },
     std::nullopt, std::nullopt, 35, 0, 0, {}, {}, {}},
    {"a name without a type marker counts as 3D",
     CounterArray{
         {"pid_1_luid_0x00000000_0x0000D1F6_phys_0_eng_0_engtype_3D", 30},
         {"pid_2_luid_0x00000000_0x0000D1F6_phys_0_eng_0", 20},
         {"pid_3_luid_0x00000000_0x0000D1F6_phys_0_eng_1_engtype_Copy", 40},
     },
     std::nullopt, std::nullopt, 50, 0, 0, {{1, 30}, {2, 20}, {3, 40}}, {}, {}},
    {"an upper-case type marker is not split off",
     CounterArray{
         {"pid_1_luid_0x00000000_0x0000D1F6_phys_0_eng_0_engtype_3D", 30},
         {"pid_2_luid_0x00000000_0x0000D1F6_phys_0_eng_1_ENGTYPE_Copy", 40},
     },
     std::nullopt, std::nullopt, 70, 0, 0, {{1, 30}, {2, 40}}, {}, {}},
    {"an empty type after the marker is a type of its own",
     CounterArray{
         {"pid_1_luid_0x00000000_0x0000D1F6_phys_0_eng_0_engtype_", 30},
         {"pid_2_luid_0x00000000_0x0000D1F6_phys_0_eng_0_engtype_3D", 20},
     },
     std::nullopt, std::nullopt, 30, 0, 0, {{1, 30}, {2, 20}}, {}, {}},
    {"NPU engines among the GPU engines, any case",
     CounterArray{
         {"pid_11_luid_0x00000000_0x0000E5A1_phys_0_eng_0_engtype_NPU", 70},
         {"pid_11_luid_0x00000000_0x0000E5A1_phys_0_eng_1_EngType_Npu", 70},
         {"luid_0x00000000_0x0000E5A1_phys_0_eng_2_engtype_npu", 5},
         {"pid_12_luid_0x00000000_0x0000D1F6_phys_0_eng_0_engtype_3D", 10},
     },
     std::nullopt, std::nullopt, 10, 100, 0, {{12, 10}}, {}, {{11, 140}}},
    {"NPU counter: zero still makes an entry, PIDs are not capped, the total is",
     std::nullopt,
     CounterArray{
         {"pid_20_luid_0x00000000_0x0000E5A1_phys_0_eng_0_engtype_Compute", 80},
         {"pid_20_luid_0x00000000_0x0000E5A1_phys_0_eng_1_engtype_Compute", 50},
         {"pid_21_luid_0x00000000_0x0000E5A1_phys_0_eng_0_engtype_Compute", 0},
         {"luid_0x00000000_0x0000E5A1_phys_0_eng_0_engtype_Compute", 10},
     },
     std::nullopt, 0, 100, 0, {}, {{20, 130}, {21, 0}}, {}},
    {"an NPU counter total of exactly 0.01 gives way to the GPU's NPU engines",
     CounterArray{{"pid_11_luid_0x00000000_0x0000E5A1_phys_0_eng_0_engtype_NPU", 20}},
     CounterArray{{"pid_20_luid_0x00000000_0x0000E5A1_phys_0_eng_0_engtype_Compute", 0.01}},
     std::nullopt, 0, 20, 0, {}, {{20, 0.01f}}, {{11, 20}}},
    {"an NPU counter total above 0.01 wins over the GPU's NPU engines",
     CounterArray{{"pid_11_luid_0x00000000_0x0000E5A1_phys_0_eng_0_engtype_NPU", 20}},
     CounterArray{{"pid_20_luid_0x00000000_0x0000E5A1_phys_0_eng_0_engtype_Compute", 0.5}},
     std::nullopt, 0, 0.5f, 0, {}, {{20, 0.5f}}, {{11, 20}}},
    {"GPU memory over all adapters, negatives count as 0",
     std::nullopt, std::nullopt,
     CounterArray{
         {"luid_0x00000000_0x0000D1F6_phys_0", 1610612736},
         {"luid_0x00000000_0x0001A2B3_phys_0", 536870912},
         {"luid_0x00000000_0x0000E5A1_phys_0", -1000},
     },
     0, 0, 2147483648u, {}, {}, {}},
    {"GPU memory beyond u64 saturates",
     std::nullopt, std::nullopt,
     CounterArray{{"luid_0x00000000_0x0000D1F6_phys_0", 1e30}},
     0, 0, std::numeric_limits<std::uint64_t>::max(), {}, {}, {}},
    {"values that are not numbers count as 0",
     CounterArray{
         {"pid_1_luid_0x00000000_0x0000D1F6_phys_0_eng_0_engtype_3D", kNaN},
         {"pid_3_luid_0x00000000_0x0000D1F6_phys_0_eng_0_engtype_NPU", kNaN},
         {"pid_4_luid_0x00000000_0x0000D1F6_phys_0_eng_0_engtype_3D", 15},
     },
     CounterArray{
         {"pid_20_luid_0x00000000_0x0000E5A1_phys_0_eng_0_engtype_Compute", kNaN},
         {"pid_21_luid_0x00000000_0x0000E5A1_phys_0_eng_0_engtype_Compute", 3},
     },
     CounterArray{{"luid_0x00000000_0x0000D1F6_phys_0", kNaN},
                  {"luid_0x00000000_0x0000E5A1_phys_0", 4096}},
     15, 3, 4096, {{4, 15}}, {{20, 0}, {21, 3}}, {}},
    {"infinities clamp and saturate",
     CounterArray{
         {"pid_2_luid_0x00000000_0x0000D1F6_phys_0_eng_0_engtype_3D", kInf},
         {"pid_3_luid_0x00000000_0x0000D1F6_phys_0_eng_0_engtype_NPU", -kInf},
         {"pid_4_luid_0x00000000_0x0000D1F6_phys_0_eng_1_engtype_Copy", 15},
         {"pid_5_luid_0x00000000_0x0000D1F6_phys_0_eng_2_engtype_NPU", kInf},
     },
     CounterArray{
         {"pid_20_luid_0x00000000_0x0000E5A1_phys_0_eng_0_engtype_Compute", -kInf},
         {"pid_21_luid_0x00000000_0x0000E5A1_phys_0_eng_0_engtype_Compute", kInf},
     },
     CounterArray{{"luid_0x00000000_0x0000D1F6_phys_0", -kInf},
                  {"luid_0x00000000_0x0001A2B3_phys_0", kInf},
                  {"luid_0x00000000_0x0000E5A1_phys_0", 4096}},
     100, 100, std::numeric_limits<std::uint64_t>::max(), {{2, 100}, {4, 15}}, {{20, 0}, {21, 100}}, {{5, 100}}},
};
// clang-format on

TEST(EngineAggregation, RecordedReadings) {
    for (const auto& c : kAggregationCases) {
        SCOPED_TRACE(c.name);
        const EngineLoad load = aggregate_engine_load(c.gpu_engine, c.npu_engine, c.gpu_memory);
        // Loads are compared within a few float units in the last place, while video memory and
        // the per-PID maps must match exactly.
        EXPECT_FLOAT_EQ(load.gpu_load, c.gpu_load);
        EXPECT_FLOAT_EQ(load.npu_load, c.npu_load);
        EXPECT_EQ(load.gpu_vram_used_bytes, c.vram);
        EXPECT_EQ(sorted(load.gpu_by_pid), c.gpu_by_pid);
        EXPECT_EQ(sorted(load.npu_by_pid), c.npu_by_pid);
        EXPECT_EQ(sorted(load.npu_gpu_by_pid), c.npu_gpu_by_pid);
    }
}

}  // namespace
