/*
 * Tests the performance counters and the CSV log kept in MonitorHistory. monitor_history_new lays
 * out the default counter list according to whether an NPU is present and a process is watched;
 * record_sample feeds every counter, enabled or not, and appends a log line while logging is on.
 * set_npu_counter, watch_process and the external-disk handling insert or remove counters in
 * place. The header fixes the log's columns when logging starts, and csv_export_text and
 * export_csv turn that log, or without one the current values, into CSV text or a file.
 */
#include "monitor/perfmon.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "monitor/history.h"
#include "platform/local_time.h"

using monitor::MonitorHistory;
using monitor::PerfCounter;
using monitor::Rgba8;
using monitor::counter_average;
using monitor::csv_export_text;
using monitor::csv_title;
using monitor::enabled_counter_ids;
using monitor::export_csv;
using monitor::kPerfLogTimeFormat;
using monitor::monitor_history_new;
using monitor::perf_counter_new;
using monitor::prune_disk_ext_counters;
using monitor::record_sample;
using monitor::remove_npu_counter;
using monitor::remove_watch_counters;
using monitor::reset_counter_stats;
using monitor::set_logging;
using monitor::set_npu_counter;
using monitor::watch_process;
using sys_backend::DiskBus;
using sys_backend::DiskStat;
using sys_backend::NpuInfo;
using sys_backend::NpuStatus;
using sys_backend::PerfMetrics;
using sys_backend::ProcessRow;

namespace {

using std::chrono::system_clock;

// Start value of a counter's minimum before any sample; its maximum starts at 0.
constexpr float kFloatMax = std::numeric_limits<float>::max();
// Fixed instants one second apart, so expected log lines can be built with the same formatter.
const system_clock::time_point kT1 = system_clock::from_time_t(1700000000);
const system_clock::time_point kT2 = kT1 + std::chrono::seconds(1);

// Formats a time exactly as the log does, so the expectations hold whatever the local time zone.
std::string stamp(system_clock::time_point t) { return platform::format_local_time(t, kPerfLogTimeFormat); }

// An NpuStatus with info set, which the counter list treats as an NPU being present.
NpuStatus npu_present() {
    NpuStatus s;
    s.info = NpuInfo{"Test NPU", "Vendor", std::nullopt};
    return s;
}

std::vector<std::string> ids_of(const std::vector<PerfCounter>& counters) {
    std::vector<std::string> ids;
    for (const PerfCounter& c : counters) ids.push_back(c.id);
    return ids;
}

// Linear search by id; a missing id records a test failure and returns a static default so the
// test goes on.
const PerfCounter& counter(const MonitorHistory& h, std::string_view id) {
    for (const PerfCounter& c : h.counters) {
        if (c.id == id) return c;
    }
    ADD_FAILURE() << "no counter " << id;
    static const PerfCounter none;
    return none;
}

// Writable access for tests that toggle enabled, through the const lookup.
PerfCounter& counter(MonitorHistory& h, std::string_view id) {
    return const_cast<PerfCounter&>(counter(static_cast<const MonitorHistory&>(h), id));
}

// Only the three named counters enabled.
MonitorHistory three_enabled() {
    return monitor_history_new(NpuStatus{}, {"cpu_total", "mem_pct", "proc_count"}, std::nullopt);
}

// The memory total is 1000 bytes, so mem_used reads in tenths of a percent: 250 gives 25.00, 1
// gives 0.10.
PerfMetrics sample(float cpu, std::uint64_t mem_used, std::uint64_t processes) {
    PerfMetrics m;
    m.cpu_total_pct = cpu;
    m.mem_used_bytes = mem_used;
    m.mem_total_bytes = 1000;
    m.process_count = processes;
    return m;
}

DiskStat disk(std::string id, std::string name, DiskBus bus, float active = 0) {
    DiskStat d;
    d.id = std::move(id);
    d.name = std::move(name);
    d.bus = bus;
    d.active_pct = active;
    return d;
}

// Default counter ids, in order, with no NPU and no watched process.
const std::vector<std::string> kMachineIds = {"cpu_total",  "cpu_kernel",  "mem_pct",     "disk_read",
                                              "disk_write", "disk_active", "net_rx",      "net_tx",
                                              "gpu_pct",    "proc_count",  "thread_count"};

// npu_pct goes at index 9, after gpu_pct and before proc_count.
std::vector<std::string> with_npu(std::vector<std::string> ids) {
    ids.insert(ids.begin() + 9, "npu_pct");
    return ids;
}

// The two watch counters come last.
std::vector<std::string> with_watch(std::vector<std::string> ids) {
    ids.push_back("watch_cpu");
    ids.push_back("watch_mem");
    return ids;
}

// A watched pid of 0 still adds the watch counters: only an empty optional leaves them out.
TEST(PerfCounters, DefaultListDependsOnNpuAndWatchedPid) {
    struct Case {
        NpuStatus npu;
        std::optional<std::uint32_t> pid;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        {NpuStatus{}, std::nullopt, kMachineIds},
        {npu_present(), std::nullopt, with_npu(kMachineIds)},
        {NpuStatus{}, 4242u, with_watch(kMachineIds)},
        {npu_present(), 0u, with_watch(with_npu(kMachineIds))},
    };
    for (const Case& c : cases) {
        const MonitorHistory h = monitor_history_new(c.npu, {}, c.pid);
        EXPECT_EQ(ids_of(h.counters), c.ids);
    }
}

// Ids in the enabled list switch those counters on and an unknown id like bogus is ignored; the
// watch counters are on whatever the list says and their labels carry the pid. Every counter
// starts with min at the float maximum, max 0, no samples and an empty history.
TEST(PerfCounters, DefaultCountersCarryTheirPresentation) {
    const MonitorHistory h =
        monitor_history_new(npu_present(), {"cpu_total", "npu_pct", "thread_count", "bogus"}, 4242u);
    struct Expect {
        const char* id;
        const char* label;
        const char* unit;
        Rgba8 colour;
        float scale_max;
        bool enabled;
    };
    const Expect expected[] = {
        {"cpu_total", "% Processor Time (_Total)", "%", {0, 255, 102, 255}, 100, true},
        {"cpu_kernel", "% Kernel / Privileged Time", "%", {255, 64, 64, 255}, 100, false},
        {"mem_pct", "% Physical Memory Used", "%", {56, 200, 255, 255}, 100, false},
        {"disk_read", "Disk Read Rate", "KB/s", {255, 208, 48, 255}, 51200, false},
        {"disk_write", "Disk Write Rate", "KB/s", {255, 128, 48, 255}, 51200, false},
        {"disk_active", "% Disk Active Time", "%", {255, 178, 72, 255}, 100, false},
        {"net_rx", "Network Receive Rate", "KB/s", {96, 240, 200, 255}, 25600, false},
        {"net_tx", "Network Transmit Rate", "KB/s", {216, 120, 255, 255}, 25600, false},
        {"gpu_pct", "% GPU Engine Utilization", "%", {138, 168, 255, 255}, 100, false},
        {"npu_pct", "% NPU Utilization", "%", {188, 255, 56, 255}, 100, true},
        {"proc_count", "Total Processes", "件", {200, 210, 224, 255}, 600, false},
        {"thread_count", "Total Threads", "本", {156, 220, 140, 255}, 6000, true},
        {"watch_cpu", "Proc CPU (#4242)", "%", {255, 128, 224, 255}, 100, true},
        {"watch_mem", "Proc Mem (#4242)", "MB", {255, 200, 120, 255}, 2048, true},
    };
    ASSERT_EQ(h.counters.size(), std::size(expected));
    for (std::size_t i = 0; i < h.counters.size(); ++i) {
        const PerfCounter& c = h.counters[i];
        const Expect& e = expected[i];
        SCOPED_TRACE(e.id);
        EXPECT_EQ(c.id, e.id);
        EXPECT_EQ(c.label, e.label);
        EXPECT_EQ(c.unit, e.unit);
        EXPECT_EQ(c.colour, e.colour);
        EXPECT_EQ(c.scale_max, e.scale_max);
        EXPECT_EQ(c.enabled, e.enabled);
        EXPECT_EQ(c.min, kFloatMax);
        EXPECT_EQ(c.max, 0.0f);
        EXPECT_EQ(c.count, 0u);
        EXPECT_TRUE(c.history.empty());
    }
}

// Counters keep the raw sample except where clamped: memory 1500 of 1000 is 150 in the counter but
// 100 in mem_hist, while disk active 140 is 100 in the counter too. Byte rates are KiB/s (2048
// gives 2, 512 gives 0.5). The watch counters take the first row with the watched pid, 12.5 not
// the duplicate's 50, and memory in MiB: 3.5 here.
TEST(PerfCounters, ValuesComeFromTheSampleAndTheWatchedProcess) {
    MonitorHistory h = monitor_history_new(npu_present(), {}, 300u);
    PerfMetrics m;
    m.cpu_total_pct = 104.0f;  // counters keep the sampled value; only the ring is clamped
    m.cpu_kernel_pct = 7.5f;
    m.mem_used_bytes = 1500;
    m.mem_total_bytes = 1000;
    m.gpu_pct = 33.0f;
    m.npu_pct = 44.0f;
    m.disk_read_bps = 1048576;
    m.disk_write_bps = 3000000;
    m.disk_active_pct = 140.0f;
    m.net_rx_bps = 2048;
    m.net_tx_bps = 512;
    m.process_count = 321;
    m.thread_count = 4567;
    ProcessRow other;
    other.pid = 299;
    other.cpu_pct = 99.0f;
    ProcessRow watched;
    watched.pid = 300;
    watched.cpu_pct = 12.5f;
    watched.mem_bytes = 3 * 1048576 + 524288;
    ProcessRow duplicate = watched;
    duplicate.cpu_pct = 50.0f;
    record_sample(h, m, {other, watched, duplicate});

    const std::pair<const char*, float> expected[] = {
        {"cpu_total", 104.0f},      {"cpu_kernel", 7.5f},    {"mem_pct", 150.0f},    {"disk_read", 1024.0f},
        {"disk_write", 2929.6875f}, {"disk_active", 100.0f}, {"net_rx", 2.0f},       {"net_tx", 0.5f},
        {"gpu_pct", 33.0f},         {"npu_pct", 44.0f},      {"proc_count", 321.0f}, {"thread_count", 4567.0f},
        {"watch_cpu", 12.5f},       {"watch_mem", 3.5f},
    };
    for (const auto& [id, value] : expected) {
        const PerfCounter& c = counter(h, id);
        EXPECT_EQ(c.current, value) << id;
        EXPECT_EQ(c.history.back(), value) << id;
    }
    EXPECT_EQ(h.mem_hist.back(), 100.0f);

    // The watched process has exited.
    record_sample(h, m, {other});
    // With no row for the pid, both watch counters read 0.
    EXPECT_EQ(counter(h, "watch_cpu").current, 0.0f);
    EXPECT_EQ(counter(h, "watch_mem").current, 0.0f);
}

// After 30, 10 and 20, current is the last value, min 10, max 30, and the average is sum over
// count, 60 / 3 = 20.
TEST(PerfCounters, StatisticsAndReset) {
    MonitorHistory h = three_enabled();
    for (float v : {30.0f, 10.0f, 20.0f}) record_sample(h, sample(v, 0, 0), {});
    PerfCounter& cpu = counter(h, "cpu_total");
    EXPECT_EQ(cpu.current, 20.0f);
    EXPECT_EQ(cpu.min, 10.0f);
    EXPECT_EQ(cpu.max, 30.0f);
    EXPECT_EQ(cpu.count, 3u);
    EXPECT_EQ(counter_average(cpu), 20.0f);
    // Disabled counters are fed all the same.
    EXPECT_EQ(counter(h, "cpu_kernel").count, 3u);

    // Reset sets min and max to the current value, clears count and sum and keeps current and the
    // history; the average of no samples is 0.
    reset_counter_stats(h);
    EXPECT_EQ(cpu.min, 20.0f);
    EXPECT_EQ(cpu.max, 20.0f);
    EXPECT_EQ(cpu.count, 0u);
    EXPECT_EQ(cpu.sum, 0.0);
    EXPECT_EQ(counter_average(cpu), 0.0f);
    EXPECT_EQ(cpu.current, 20.0f);
    EXPECT_EQ(cpu.history.size(), 3u);

    // With min and max reset to 20, a sample of 50 leaves min at 20, and the average covers only
    // that sample.
    record_sample(h, sample(50.0f, 0, 0), {});
    EXPECT_EQ(cpu.min, 20.0f);
    EXPECT_EQ(cpu.max, 50.0f);
    EXPECT_EQ(counter_average(cpu), 50.0f);

    // After 5 and a reset, min and max are both 5, so a later 8 only raises max.
    record_sample(h, sample(5.0f, 0, 0), {});
    reset_counter_stats(h);
    record_sample(h, sample(8.0f, 0, 0), {});
    EXPECT_EQ(cpu.min, 5.0f);
    EXPECT_EQ(cpu.max, 8.0f);
}

// Without any sample a reset keeps the start values instead of copying the current value into min
// and max.
TEST(PerfCounters, ResetOfAnUnfedCounterRestoresTheStartValues) {
    MonitorHistory h = three_enabled();
    reset_counter_stats(h);
    for (const PerfCounter& c : h.counters) {
        EXPECT_EQ(c.min, kFloatMax) << c.id;
        EXPECT_EQ(c.max, 0.0f) << c.id;
        EXPECT_EQ(c.count, 0u) << c.id;
    }
}

// NaN and infinity are recorded as 0: they add nothing to the sum of 10, bring min to 0 and appear
// as 0 in the history.
TEST(PerfCounters, NonFiniteValuesCountAsZero) {
    MonitorHistory h = three_enabled();
    record_sample(h, sample(10.0f, 0, 0), {});
    record_sample(h, sample(std::numeric_limits<float>::quiet_NaN(), 0, 0), {});
    record_sample(h, sample(std::numeric_limits<float>::infinity(), 0, 0), {});
    const PerfCounter& cpu = counter(h, "cpu_total");
    EXPECT_EQ(cpu.current, 0.0f);
    EXPECT_EQ(cpu.sum, 10.0);
    EXPECT_EQ(cpu.min, 0.0f);
    EXPECT_EQ(cpu.max, 10.0f);
    EXPECT_EQ(cpu.history.to_vector(), (std::vector<float>{10, 0, 0}));
}

// set_npu_counter inserts npu_pct, enabled, before the process and thread counts; a repeat of the
// same NPU keeps the counter with its count of 1, and an absent NPU removes it, a second time
// changing nothing.
TEST(PerfCounters, NpuCounterFollowsTheRescan) {
    MonitorHistory h = monitor_history_new(NpuStatus{}, {"cpu_total"}, 5u);
    set_npu_counter(h, npu_present());
    EXPECT_EQ(ids_of(h.counters), with_watch(with_npu(kMachineIds)));
    EXPECT_TRUE(counter(h, "npu_pct").enabled);

    // A second report of the same NPU keeps the one counter and its statistics.
    record_sample(h, PerfMetrics{}, {});
    set_npu_counter(h, npu_present());
    EXPECT_EQ(ids_of(h.counters), with_watch(with_npu(kMachineIds)));
    EXPECT_EQ(counter(h, "npu_pct").count, 1u);

    set_npu_counter(h, NpuStatus{});
    EXPECT_EQ(ids_of(h.counters), with_watch(kMachineIds));
    set_npu_counter(h, NpuStatus{});
    EXPECT_EQ(ids_of(h.counters), with_watch(kMachineIds));

    // Without the process and thread counts the counter goes to the end.
    h.counters.clear();
    set_npu_counter(h, npu_present());
    EXPECT_EQ(ids_of(h.counters), (std::vector<std::string>{"npu_pct"}));
}

// Each new pid replaces both watch counters, with labels naming the process and pid and fresh
// statistics; the comma in a,b.exe stays in the label and is only cleaned in the log header.
// Without a name the label reads PID #n, and no pid removes both counters.
TEST(PerfCounters, TrackingAnotherProcessReplacesTheWatchCounters) {
    MonitorHistory h = monitor_history_new(NpuStatus{}, {}, 10u);
    record_sample(h, PerfMetrics{}, {});

    watch_process(h, 20u, std::string("notepad.exe"));
    watch_process(h, 30u, std::string("a,b.exe"));
    EXPECT_EQ(h.watched_pid, 30u);
    EXPECT_EQ(ids_of(h.counters), with_watch(kMachineIds));
    const PerfCounter& cpu = counter(h, "watch_cpu");
    const PerfCounter& mem = counter(h, "watch_mem");
    EXPECT_EQ(cpu.label, "Proc CPU (a,b.exe #30)");
    EXPECT_EQ(mem.label, "Proc Mem (a,b.exe #30)");
    EXPECT_TRUE(cpu.enabled && mem.enabled);
    EXPECT_EQ(cpu.count, 0u);
    EXPECT_TRUE(cpu.history.empty());

    watch_process(h, 40u, std::nullopt);
    EXPECT_EQ(counter(h, "watch_cpu").label, "Proc CPU (PID #40)");

    watch_process(h, std::nullopt, std::nullopt);
    EXPECT_EQ(h.watched_pid, std::nullopt);
    EXPECT_EQ(ids_of(h.counters), kMachineIds);
}

// Each external disk gets a counter, disk_ext_ plus the disk id, enabled and inserted in disk
// order before proc_count, with its active time as the value; internal disks get none.
TEST(PerfCounters, ExternalDisksGetCountersBeforeTheProcessCount) {
    MonitorHistory h = monitor_history_new(NpuStatus{}, {}, std::nullopt);
    PerfMetrics m;
    m.disk_drives = {disk("0", "Internal", DiskBus::Internal, 5.0f), disk("1", "USB A", DiskBus::External, 42.0f),
                     disk("2", "USB B", DiskBus::External, 7.0f)};
    record_sample(h, m, {});

    std::vector<std::string> ids = kMachineIds;
    ids.insert(ids.begin() + 9, {"disk_ext_1", "disk_ext_2"});
    EXPECT_EQ(ids_of(h.counters), ids);
    const PerfCounter& a = counter(h, "disk_ext_1");
    EXPECT_EQ(a.label, "% Ext Disk (USB A)");
    EXPECT_EQ(a.unit, "%");
    EXPECT_EQ(a.colour, (Rgba8{255, 190, 92, 255}));
    EXPECT_EQ(a.scale_max, 100.0f);
    EXPECT_TRUE(a.enabled);
    EXPECT_EQ(a.current, 42.0f);
    EXPECT_EQ(counter(h, "disk_ext_2").current, 7.0f);

    // One disk unplugged, the other one stays with its history; a new one lines up after it.
    m.disk_drives = {disk("2", "USB B", DiskBus::External, 9.0f), disk("3", "USB C", DiskBus::External, 1.0f)};
    // disk_ext_1 goes, disk_ext_2 keeps its history (7 then 9), and disk_ext_3 follows it.
    record_sample(h, m, {});
    ids = kMachineIds;
    ids.insert(ids.begin() + 9, {"disk_ext_2", "disk_ext_3"});
    EXPECT_EQ(ids_of(h.counters), ids);
    EXPECT_EQ(counter(h, "disk_ext_2").history.to_vector(), (std::vector<float>{7, 9}));

    // A disk now reported as internal loses its counter.
    m.disk_drives = {disk("2", "USB B", DiskBus::Internal), disk("3", "USB C", DiskBus::External)};
    // A disk reported as internal is treated like an unplugged one.
    record_sample(h, m, {});
    ids = kMachineIds;
    ids.insert(ids.begin() + 9, "disk_ext_3");
    EXPECT_EQ(ids_of(h.counters), ids);

    // A returning disk starts afresh.
    m.disk_drives = {disk("2", "USB B", DiskBus::External, 3.0f)};
    // The returning disk's statistics start over: count 1, not the earlier samples.
    record_sample(h, m, {});
    EXPECT_EQ(counter(h, "disk_ext_2").count, 1u);
}

// remove_npu_counter removes every npu_pct, duplicates included; remove_watch_counters removes
// only the exact ids watch_cpu and watch_mem, not watchful. prune_disk_ext_counters keeps a
// disk_ext_ counter only if its full id is among the keys, so the bare disk id 2 keeps nothing,
// and other counters stay whatever the keys say.
TEST(PerfCounters, SetRemovals) {
    auto make = [](std::vector<std::string> ids) {
        std::vector<PerfCounter> counters;
        for (std::string& id : ids) counters.push_back(perf_counter_new(std::move(id), "", "", {}, 100, true));
        return counters;
    };
    const std::vector<std::string> all = {"cpu_total", "npu_pct",   "disk_ext_1", "disk_ext_2",
                                          "watch_cpu", "watch_mem", "watchful",   "npu_pct"};
    {
        auto c = make(all);
        remove_npu_counter(c);
        EXPECT_EQ(ids_of(c), (std::vector<std::string>{"cpu_total", "disk_ext_1", "disk_ext_2", "watch_cpu",
                                                       "watch_mem", "watchful"}));
    }
    {
        auto c = make(all);
        remove_watch_counters(c);
        EXPECT_EQ(ids_of(c), (std::vector<std::string>{"cpu_total", "npu_pct", "disk_ext_1", "disk_ext_2", "watchful",
                                                       "npu_pct"}));
    }
    struct PruneCase {
        std::vector<std::string> keys;
        std::vector<std::string> left;
    };
    const PruneCase prune_cases[] = {
        {{}, {"cpu_total", "npu_pct", "watch_cpu", "watch_mem", "watchful", "npu_pct"}},
        {{"disk_ext_2", "cpu_total"},
         {"cpu_total", "npu_pct", "disk_ext_2", "watch_cpu", "watch_mem", "watchful", "npu_pct"}},
        {{"disk_ext_1", "disk_ext_2"}, all},
        {{"2"}, {"cpu_total", "npu_pct", "watch_cpu", "watch_mem", "watchful", "npu_pct"}},
    };
    for (const PruneCase& pc : prune_cases) {
        auto c = make(all);
        prune_disk_ext_counters(c, pc.keys);
        EXPECT_EQ(ids_of(c), pc.left);
    }
}

// Ids come in counter-list order, not the order given; the external disk counter is on by default
// and watch_mem drops out once disabled.
TEST(PerfCounters, EnabledIdsIncludeWatchAndExternalDiskCounters) {
    MonitorHistory h = monitor_history_new(NpuStatus{}, {"net_rx", "cpu_total"}, 9u);
    PerfMetrics m;
    m.disk_drives = {disk("E", "Stick", DiskBus::External)};
    record_sample(h, m, {});
    counter(h, "watch_mem").enabled = false;
    EXPECT_EQ(enabled_counter_ids(h.counters),
              (std::vector<std::string>{"cpu_total", "net_rx", "disk_ext_E", "watch_cpu"}));
}

// The header is Timestamp plus the enabled counters' labels, each line the time and values to two
// decimals: 12.345 as 12.35, memory 250 of 1000 as 25.00, cpu 2929.6875 unclamped as 2929.69. With
// a log present, csv_export_text ignores its timestamp argument.
TEST(PerfLog, RecordsTheEnabledCountersWhileOn) {
    MonitorHistory h = three_enabled();
    record_sample(h, sample(1.0f, 0, 0), {}, kT1);  // before the start: not logged
    set_logging(h, true);
    record_sample(h, sample(12.345f, 250, 87), {}, kT1);
    record_sample(h, sample(2929.6875f, 1, 600), {}, kT2);
    set_logging(h, false);
    record_sample(h, sample(3.0f, 0, 0), {}, kT2);  // after the stop: not logged

    const std::string expected = "Timestamp,% Processor Time (_Total),% Physical Memory Used,Total Processes\n" +
                                 stamp(kT1) + ",12.35,25.00,87.00\n" + stamp(kT2) + ",2929.69,0.10,600.00\n";
    EXPECT_EQ(csv_export_text(h, "unused"), expected);
}

// Turning logging on when it is on keeps the log, header plus two lines; off then on starts a new
// log whose header lists the counters enabled at that moment.
TEST(PerfLog, RestartingBeginsANewLog) {
    MonitorHistory h = three_enabled();
    set_logging(h, true);
    record_sample(h, sample(1.0f, 0, 0), {}, kT1);
    set_logging(h, true);  // already on: nothing new
    record_sample(h, sample(2.0f, 0, 0), {}, kT1);
    EXPECT_EQ(h.log_lines.size(), 3u);

    set_logging(h, false);
    counter(h, "mem_pct").enabled = false;
    set_logging(h, true);
    EXPECT_TRUE(h.logging);
    EXPECT_EQ(h.log_lines, (std::vector<std::string>{"Timestamp,% Processor Time (_Total),Total Processes"}));
}

// The header's columns decide each line: a counter disabled since leaves its field empty, one
// enabled since is not added, and watch counters now labelled for another process leave theirs
// empty. Back on old.exe the watch fields read 0.00, as no row has pid 7, and memory 500 of 1000
// is 50.00.
TEST(PerfLog, LinesKeepTheColumnsOfTheHeader) {
    MonitorHistory h = three_enabled();
    watch_process(h, 7u, std::string("old.exe"));
    set_logging(h, true);
    ASSERT_EQ(h.log_lines[0],
              "Timestamp,% Processor Time (_Total),% Physical Memory Used,Total Processes,Proc CPU (old.exe #7),"
              "Proc Mem (old.exe #7)");

    counter(h, "mem_pct").enabled = false;         // column stays, empty
    counter(h, "cpu_kernel").enabled = true;       // not in this recording
    watch_process(h, 8u, std::string("new.exe"));  // same ids, other process: not under the old titles
    PerfMetrics m = sample(5.0f, 500, 10);
    m.cpu_kernel_pct = 4.0f;
    record_sample(h, m, {}, kT1);
    EXPECT_EQ(h.log_lines[1], stamp(kT1) + ",5.00,,10.00,,");

    counter(h, "mem_pct").enabled = true;
    watch_process(h, 7u, std::string("old.exe"));
    record_sample(h, m, {}, kT2);
    EXPECT_EQ(h.log_lines[2], stamp(kT2) + ",5.00,50.00,10.00,0.00,0.00");
}

// Commas, carriage returns and line feeds each become one space; tabs and non-ASCII text pass
// through, and the header uses the cleaned labels.
TEST(PerfLog, TitlesCannotBreakTheFile) {
    struct Case {
        const char* label;
        const char* title;
    };
    const Case cases[] = {
        {"plain", "plain"},           {"a,b", "a b"},           {",,", "  "}, {"line\r\nbreak", "line  break"},
        {"tab\tstays", "tab\tstays"}, {"メモ帳,x", "メモ帳 x"},
    };
    for (const Case& c : cases) EXPECT_EQ(csv_title(c.label), c.title) << c.label;

    MonitorHistory h = monitor_history_new(NpuStatus{}, {}, std::nullopt);
    watch_process(h, 1u, std::string("evil,\nname"));
    set_logging(h, true);
    EXPECT_EQ(h.log_lines[0], "Timestamp,Proc CPU (evil  name #1),Proc Mem (evil  name #1)");
}

// With no log the export is a header of every counter, enabled or not, and one line of current
// values under the given timestamp: memory 750 of 1000 is 75.00 and 3000000 bytes/s is 2929.69.
TEST(PerfLog, ExportWithoutALogTakesEveryCounterOnce) {
    MonitorHistory h = monitor_history_new(NpuStatus{}, {"cpu_total"}, std::nullopt);
    PerfMetrics m = sample(12.345f, 750, 87);
    m.disk_read_bps = 3000000;
    m.thread_count = 1234;
    record_sample(h, m, {});
    counter(h, "cpu_total").enabled = false;

    const std::string expected =
        "Timestamp,% Processor Time (_Total),% Kernel / Privileged Time,% Physical Memory Used,Disk Read "
        "Rate,"
        "Disk Write Rate,% Disk Active Time,Network Receive Rate,Network Transmit Rate,% GPU Engine "
        "Utilization,"
        "Total Processes,Total Threads\n"
        "2024-01-02 03:04:05,12.35,0.00,75.00,2929.69,0.00,0.00,0.00,0.00,0.00,87.00,1234.00\n";
    EXPECT_EQ(csv_export_text(h, "2024-01-02 03:04:05"), expected);
}

// Each test gets its own temporary folder named after it, removed before use and after.
class CsvFile : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() / (std::string("pellora_csv_") + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string path(const char* name) const { return (dir_ / name).string(); }

    // Reads the bytes unchanged, so the check sees exactly what was written.
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    std::filesystem::path dir_;
};

// A 5000-byte file is there first; the export must replace it wholly, so the file equals the CSV
// text with nothing left over.
TEST_F(CsvFile, ExportWritesTheTextAndReplacesAnOlderFile) {
    const std::string p = path("log.csv");
    std::ofstream(p, std::ios::binary) << std::string(5000, 'x');

    MonitorHistory h = three_enabled();
    set_logging(h, true);
    record_sample(h, sample(1.0f, 0, 1), {}, kT1);
    const platform::Status status = export_csv(h, p);
    ASSERT_TRUE(status.ok()) << status.error();
    EXPECT_EQ(read(p), csv_export_text(h, ""));

    // Exporting a history without a log uses the given time and starts no log.
    const MonitorHistory fresh = three_enabled();
    ASSERT_TRUE(export_csv(fresh, p, kT2).ok());
    EXPECT_EQ(read(p), csv_export_text(fresh, stamp(kT2)));
    EXPECT_EQ(fresh.log_lines.size(), 0u);
}

// Messages are the prefix, the system's text and the OS error number in parentheses; a missing
// folder gives ERROR_PATH_NOT_FOUND on Windows and ENOENT elsewhere.
TEST_F(CsvFile, ExportFailuresNameTheOsError) {
    const MonitorHistory h = three_enabled();
#ifdef _WIN32
    const std::uint32_t missing_folder = 3;  // ERROR_PATH_NOT_FOUND
#else
    const std::uint32_t missing_folder = ENOENT;
#endif
    const platform::Status missing = export_csv(h, path("no such folder/log.csv"));
    ASSERT_FALSE(missing.ok());
    const std::string suffix = " (os error " + std::to_string(missing_folder) + ")";
    EXPECT_TRUE(missing.error().starts_with("CSV作成エラー: ")) << missing.error();
    EXPECT_TRUE(missing.error().ends_with(suffix)) << missing.error();
    // Some message text must stand between the prefix and the number.
    EXPECT_GT(missing.error().size(), std::string("CSV作成エラー: ").size() + suffix.size()) << "message missing";

    // A NUL inside the path fails rather than cutting the path at the NUL, which would create a.
    const platform::Status nul = export_csv(h, path("a") + std::string(1, '\0') + "b");
    ASSERT_FALSE(nul.ok());
    EXPECT_TRUE(nul.error().starts_with("CSV作成エラー: ")) << nul.error();
    EXPECT_FALSE(std::filesystem::exists(path("a")));
}

#ifndef _WIN32
// A write to /dev/full fails at the flush with ENOSPC and reports under the write-error prefix,
// not the creation one.
TEST_F(CsvFile, AFailedFlushIsAWriteError) {
    // The whole text fits the stream buffer: only the flush meets the full device.
    const platform::Status full = export_csv(three_enabled(), "/dev/full");
    ASSERT_FALSE(full.ok());
    EXPECT_EQ(full.error(), "書込エラー: No space left on device (os error " + std::to_string(ENOSPC) + ")");
}
#endif

}  // namespace
