// The figures of the back-end sample from made-up readings: CPU and kernel share, memory and
// its fallback, per-process rates, owner names, priority labels, and the assembled record.
#include "sys_backend/sample_logic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "support/fake_backend/fake_sysinfo.h"

using sys_backend::BackendSample;
using sys_backend::DiskSample;
using sys_backend::DiskStat;
using sys_backend::EngineLoad;
using sys_backend::IoCounters;
using sys_backend::IoRates;
using sys_backend::OwnerNames;
using sys_backend::PerfMetrics;
using sys_backend::PerformanceInfoReading;
using sys_backend::PrevIoMap;
using sys_backend::ProcessRow;
using sys_backend::SampleProbe;
using sys_backend::SystemTimes;
using sys_backend::ThreadCounts;
using sys_backend::assemble_sample;
using sys_backend::clamp_pct;
using sys_backend::fill_memory_figures;
using sys_backend::kernel_share_pct;
using sys_backend::priority_label;
using sys_backend::process_cpu_pct;
using sys_backend::process_io_rates;
using sys_backend::sample_step_seconds;

namespace {

// kMax is the saturation value that byte and time figures are expected to stop at instead of
// wrapping.
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kGiB = 1024ull * 1024 * 1024;
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Expected: elapsed times below 0.1 s, negative, NaN or infinite become 0.1, and longer ones pass
// unchanged.
TEST(SampleStepSeconds, FloorsAtATenthAndTreatsJunkAsZero) {
    const struct {
        double elapsed, dt;
    } cases[] = {
        {0.0, 0.1}, {0.02, 0.1}, {0.1, 0.1},          {0.5, 0.5},
        {2.0, 2.0}, {-1.0, 0.1}, {std::nan(""), 0.1}, {std::numeric_limits<double>::infinity(), 0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elapsed);
        EXPECT_DOUBLE_EQ(sample_step_seconds(c.elapsed), c.dt);
    }
}

// SystemTimes holds idle, kernel and user, where kernel time includes idle time. The share is
// usage times busy kernel over busy total. For {100, 300, 200}, busy kernel is 300 - 100 = 200 of
// 200 + 200 = 400, so 80 becomes 40. No elapsed time, counters going back, idle above kernel or
// NaN usage give 0, and usage is not clamped here.
TEST(KernelShare, SplitsTheUsageByKernelBusyTime) {
    const struct {
        const char* what;
        float usage;
        SystemTimes prev, now;
        float kernel;
    } cases[] = {
        // kernel 300 includes idle 100: busy kernel 200 of busy total 400.
        {"half kernel", 80, {0, 0, 0}, {100, 300, 200}, 40},
        {"all kernel", 37.5f, {1000, 2000, 500}, {1100, 2400, 500}, 37.5f},
        {"all user", 50, {0, 0, 0}, {100, 100, 300}, 0},
        {"no time passed", 50, {5, 5, 5}, {5, 5, 5}, 0},
        {"counters went back", 50, {100, 300, 200}, {0, 0, 0}, 0},
        {"idle above kernel", 50, {0, 0, 0}, {500, 300, 100}, 0},
        {"usage not a number", kNaN, {0, 0, 0}, {100, 300, 200}, 0},
        {"usage above 100 is kept here", 150, {0, 0, 0}, {0, 100, 0}, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(kernel_share_pct(c.usage, c.prev, c.now), c.kernel);
    }
}

// With a user delta of kMax, a wrapped kMax + 1000 would be 999 and give 100 × 1000 / 999, about
// 100.1. Saturating the total at kMax keeps the share near 0.
TEST(KernelShare, TotalSaturatesInsteadOfWrapping) {
    // d_user + kernel_busy overflows: the total saturates, so the share is tiny, not huge.
    const float k = kernel_share_pct(100, {0, 0, 0}, {0, 1000, kMax});
    EXPECT_GE(k, 0.0f);
    EXPECT_LT(k, 0.001f);
}

// Counts are in pages of 4096 bytes, so 2 × 1024 × 1024 pages are 8 GiB.
PerformanceInfoReading reading_4k() {
    PerformanceInfoReading r;
    r.page_size = 4096;
    r.physical_total = 2 * 1024 * 1024;  // 8 GiB
    r.physical_available = 768 * 1024;   // 3 GiB
    r.system_cache = 256 * 1024;         // 1 GiB
    r.commit_total = 1024 * 1024;        // 4 GiB
    r.commit_limit = 3 * 1024 * 1024;    // 12 GiB
    r.commit_peak = 1536 * 1024;         // 6 GiB
    r.kernel_paged = 1000;
    r.kernel_nonpaged = 500;
    r.handle_count = 50000;
    r.process_count = 120;
    r.thread_count = 1500;
    return r;
}

// With a reading present, the totals, the counts and the process count of 120 come from the
// reading, not from the 1, 1 and 7 passed. Used memory is total minus available: 8 − 3 = 5 GiB.
TEST(MemoryFigures, MultipliesPageCountsByThePageSize) {
    PerfMetrics m;
    fill_memory_figures(m, reading_4k(), 1, 1, 7);
    EXPECT_EQ(m.mem_total_bytes, 8 * kGiB);
    EXPECT_EQ(m.mem_used_bytes, 5 * kGiB);
    EXPECT_EQ(m.mem_cached_bytes, 1 * kGiB);
    EXPECT_EQ(m.commit_used_bytes, 4 * kGiB);
    EXPECT_EQ(m.commit_limit_bytes, 12 * kGiB);
    EXPECT_EQ(m.commit_peak_bytes, 6 * kGiB);
    EXPECT_EQ(m.kernel_paged_bytes, 1000u * 4096);
    EXPECT_EQ(m.kernel_nonpaged_bytes, 500u * 4096);
    EXPECT_EQ(m.handle_count, 50000u);
    EXPECT_EQ(m.process_count, 120u);
    EXPECT_EQ(m.thread_count, 1500u);
}

// Expected: a page product past 64 bits saturates at kMax, and a zero physical total or commit
// limit becomes 1 byte. Used memory, 1 minus 3 GiB available, stops at 0.
TEST(MemoryFigures, OverflowSaturatesAndZeroTotalsBecomeOne) {
    PerformanceInfoReading r = reading_4k();
    r.commit_peak = kMax / 2;  // times 4096 overflows
    r.physical_total = 0;      // total 0 -> 1; used = 1 - available, at least 0
    r.commit_limit = 0;
    PerfMetrics m;
    fill_memory_figures(m, r, 1, 1, 7);
    EXPECT_EQ(m.commit_peak_bytes, kMax);
    EXPECT_EQ(m.mem_total_bytes, 1u);
    EXPECT_EQ(m.mem_used_bytes, 0u);
    EXPECT_EQ(m.commit_limit_bytes, 1u);
}

// Without a reading, the library's total and available memory fill in, so used is 8 − 3 = 5 GiB.
// Commit used and peak repeat used memory, the commit limit is the total, and the process count is
// the 42 passed. Figures the library lacks are reset to 0, overwriting the stale 99.
TEST(MemoryFigures, FallsBackToTheLibraryWhenTheReadingFails) {
    PerfMetrics m;
    m.handle_count = 99;  // left over from nowhere: the fallback sets every field
    fill_memory_figures(m, std::nullopt, 8 * kGiB, 3 * kGiB, 42);
    EXPECT_EQ(m.mem_total_bytes, 8 * kGiB);
    EXPECT_EQ(m.mem_used_bytes, 5 * kGiB);
    EXPECT_EQ(m.commit_used_bytes, 5 * kGiB);
    EXPECT_EQ(m.commit_peak_bytes, 5 * kGiB);
    EXPECT_EQ(m.commit_limit_bytes, 8 * kGiB);
    EXPECT_EQ(m.mem_cached_bytes, 0u);
    EXPECT_EQ(m.kernel_paged_bytes, 0u);
    EXPECT_EQ(m.kernel_nonpaged_bytes, 0u);
    EXPECT_EQ(m.handle_count, 0u);
    EXPECT_EQ(m.thread_count, 0u);
    EXPECT_EQ(m.process_count, 42u);

    // Total 0 becomes 1, and available 5 exceeds it, so used memory is 0.
    fill_memory_figures(m, std::nullopt, 0, 5, 0);  // nothing known
    EXPECT_EQ(m.mem_total_bytes, 1u);
    EXPECT_EQ(m.mem_used_bytes, 0u);
    EXPECT_EQ(m.commit_limit_bytes, 1u);
}

// prev is keyed by PID and rewritten on every call, so each step measures from the one before, and
// the caller passes dt already floored. For example, 1000 bytes over 0.1 s give 10000, and 5 / 2 =
// 2.5 rounds to 3. A read counter that falls from 6005 to 10 gives 0, while writes give (20000 −
// 7101) / 1 = 12899.
TEST(ProcessIoRates, MeasuresFromThePreviousSampleOfTheSamePid) {
    PrevIoMap prev;
    const struct {
        const char* what;
        IoCounters current;
        double dt;
        std::uint64_t read_bps, write_bps;
    } steps[] = {
        {"first sight: no previous counters", {5000, 7000}, 0.1, 0, 0},
        {"20 ms later, floored to 0.1 s", {6000, 7100}, 0.1, 10000, 1000},
        {"no change", {6000, 7100}, 1.0, 0, 0},
        {"rounded half away from zero", {6005, 7101}, 2.0, 3, 1},  // 2.5 -> 3, 0.5 -> 1
        {"reused PID: smaller counters give 0", {10, 20000}, 1.0, 0, 12899},
        {"then measured from the new counters", {1010, 20000}, 0.5, 2000, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        const IoRates r = process_io_rates(prev, 7, s.current, s.dt);
        EXPECT_EQ(r.read_bps, s.read_bps);
        EXPECT_EQ(r.write_bps, s.write_bps);
        EXPECT_EQ(prev.at(7).read, s.current.read);
        EXPECT_EQ(prev.at(7).written, s.current.written);
    }
    // Every step uses PID 7, so the map holds a single entry.
    EXPECT_EQ(prev.size(), 1u);
}

// Expected: the first name listed for a SID wins over later duplicates, and an unknown, missing or
// empty SID gives "SYSTEM".
TEST(OwnerNames, FirstMatchingAccountElseSystem) {
    const OwnerNames owners({{"S-1-5-21-1-1001", "alice"}, {"S-1-5-19", "LOCAL SERVICE"}, {"S-1-5-21-1-1001", "dup"}});
    const OwnerNames nobody({});
    const struct {
        // This is a reference member, so owners and nobody must outlive the array.
        const OwnerNames& names;
        std::optional<std::string> id;
        const char* expected;
    } cases[] = {
        {owners, "S-1-5-21-1-1001", "alice"},
        {owners, "S-1-5-19", "LOCAL SERVICE"},
        {owners, "S-1-5-21-1-9999", "SYSTEM"},
        {owners, std::nullopt, "SYSTEM"},
        {owners, "", "SYSTEM"},
        {nobody, "S-1-5-21-1-1001", "SYSTEM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.value_or("(none)"));
        EXPECT_EQ(c.names.name_of(c.id), c.expected);
    }
}

// Each of the six class values has its own label. 0 and any other value, such as 0x60, 0x10 or all
// bits set, give "-".
TEST(PriorityLabel, NamesTheSixClassesOnly) {
    const std::map<std::uint32_t, std::string_view> cases = {
        {0x40, "低"}, {0x4000, "通常以下"}, {0x20, "通常"}, {0x8000, "通常以上"}, {0x80, "高"}, {0x100, "リアルタイム"},
        {0, "-"},     {0x60, "-"},          {0x10, "-"},    {0xFFFFFFFF, "-"},
    };
    for (const auto& [cls, label] : cases) {
        SCOPED_TRACE(cls);
        EXPECT_EQ(priority_label(cls), label);
    }
}

// Expected: usage is divided by the CPU count, with a count of 0 acting as 1, then clamped to
// 0..100 with NaN as 0. So 400 / 8 = 50, while 900 / 8 = 112.5 becomes 100.
TEST(ProcessCpuPct, DividesByTheCpuCountAndClamps) {
    const struct {
        float usage;
        std::size_t cpus;
        float pct;
    } cases[] = {
        {400, 8, 50}, {50, 0, 50}, {50, 1, 50}, {900, 8, 100}, {-5, 4, 0}, {kNaN, 4, 0}, {kInf, 4, 100}, {-kInf, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.usage);
        EXPECT_FLOAT_EQ(process_cpu_pct(c.usage, c.cpus), c.pct);
    }
}

// NaN is replaced by 0 before the clamp. The bounds are the caller's, as 30 with an upper bound of
// 20 shows.
TEST(ClampPct, NotANumberCountsAsZeroBeforeTheClamp) {
    EXPECT_FLOAT_EQ(clamp_pct(kNaN, 0, 100), 0);
    EXPECT_FLOAT_EQ(clamp_pct(-kInf, 0, 100), 0);
    EXPECT_FLOAT_EQ(clamp_pct(kInf, 0, 100), 100);
    EXPECT_FLOAT_EQ(clamp_pct(140, 0, 100), 100);
    EXPECT_FLOAT_EQ(clamp_pct(30, 0, 20), 20);
}

// Readings of a made-up machine.
class ScriptedProbe final : public SampleProbe {
public:
    // Each reading returns what the test set. Leaving times or perf as nullopt makes that reading
    // fail.
    std::optional<SystemTimes> times;
    std::optional<PerformanceInfoReading> perf;
    ThreadCounts threads;
    std::map<std::uint32_t, std::uint32_t> classes;
    std::uint64_t tick_ms = 0;

    std::optional<SystemTimes> system_times() override { return times; }
    std::optional<PerformanceInfoReading> performance_info() override { return perf; }
    ThreadCounts thread_counts() override { return threads; }
    // PIDs without a class read 0, which the sample labels "-".
    std::uint32_t priority_class(std::uint32_t pid) override {
        const auto it = classes.find(pid);
        return it == classes.end() ? 0 : it->second;
    }
    // The 3'723'999 ms set in SetUp become an uptime of 3723 s, with the remainder dropped.
    std::uint64_t tick_count_ms() override { return tick_ms; }
};

class AssembleSample : public testing::Test {
protected:
    // reset clears the fake library's machine, so no test sees another's processes. Four CPUs, one
    // NaN and one at 120, exercise the per-core figures. The editor's 200 % of one CPU over four
    // CPUs is 50.
    void SetUp() override {
        fake_sysinfo::reset();
        auto& m = fake_sysinfo::machine();
        m.cpus = {{50, "cpu"}, {kNaN, "cpu"}, {120, "cpu"}, {10, "cpu"}};
        m.global_cpu_usage = 60;
        m.total_memory = 8 * kGiB;
        m.available_memory = 2 * kGiB;
        m.users = {{"S-1-5-18", "SYSTEM"}, {"S-1-5-21-7-1001", "alice"}};

        sysinfo::Process editor = fake_sysinfo::process("editor.exe", 100, 200);  // 200 % of one CPU
        editor.exe = "C:\\Apps\\editor.exe";
        editor.args = {"C:\\Apps\\editor.exe", "--open", "a b.txt"};
        editor.user_id = "S-1-5-21-7-1001";
        editor.memory = 1000;
        editor.virtual_memory = 2000;
        editor.start_time = 1700000000;
        editor.creation_time = 133'444'736'001'234'567;  // the same second, in FILETIME ticks
        m.processes[42] = editor;
        m.processes[100] = fake_sysinfo::process("shell.exe");
        m.processes[100].user_id = "S-1-5-21-7-4242";             // no such account
        // PID 7 is absent from probe.threads and probe.classes, so its row expects 0 threads and
        // "-".
        m.processes[7] = fake_sysinfo::process("gone.exe", 100);  // exits before the thread snapshot

        probe.times = SystemTimes{100, 300, 200};
        // PID 9999 has no process, so it must not create a row, and the sample keeps three.
        probe.threads = {{42, 12}, {100, 3}, {9999, 1}};
        probe.classes = {{42, 0x8000}, {100, 0x20}};
        probe.tick_ms = 3'723'999;

        // These engine figures are out of range on purpose: 150 clamps to 100, NaN counts as 0,
        // and 130 caps to 100 per process. PID 100's 0 in npu_by_pid wins over its 40 from the GPU
        // counter.
        engines.gpu_load = 150;
        engines.npu_load = kNaN;
        engines.gpu_vram_used_bytes = 123456;
        engines.gpu_by_pid = {{42, 130}};
        engines.npu_by_pid = {{100, 0}};
        engines.npu_gpu_by_pid = {{42, 250}, {100, 40}};
    }

    // The library is refreshed before each assembly. assemble_sample updates prev_times and
    // prev_io, so successive runs measure from the previous one.
    BackendSample run(double dt = 1.0) {
        sys.refresh_memory();
        sys.refresh_cpu();
        sys.refresh_processes();
        return assemble_sample(sys, probe, prev_times, prev_io, engines, disks, dt);
    }

    // On a missing PID the failure is recorded and a default row is returned, so the test can go
    // on reading fields.
    static const ProcessRow& row(const BackendSample& s, std::uint32_t pid) {
        for (const auto& r : s.processes) {
            if (r.pid == pid) return r;
        }
        static const ProcessRow none;
        ADD_FAILURE() << "no row for " << pid;
        return none;
    }

    sysinfo::System sys;
    ScriptedProbe probe;
    SystemTimes prev_times;
    PrevIoMap prev_io;
    EngineLoad engines;
    DiskSample disks;
};

TEST_F(AssembleSample, BuildsOneRowPerProcessFromTheLibraryAndTheReadings) {
    const BackendSample s = run();
    ASSERT_EQ(s.processes.size(), 3u);

    const ProcessRow& editor = row(s, 42);
    EXPECT_EQ(editor.name, "editor.exe");
    EXPECT_EQ(editor.parent_pid, 100u);
    EXPECT_EQ(editor.user, "alice");
    EXPECT_EQ(editor.exe_path, "C:\\Apps\\editor.exe");
    // Arguments are joined with single spaces and no quoting, so "a b.txt" stays bare.
    EXPECT_EQ(editor.cmd_line, "C:\\Apps\\editor.exe --open a b.txt");
    EXPECT_FLOAT_EQ(editor.cpu_pct, 50);  // 200 % of one CPU over four CPUs
    EXPECT_EQ(editor.mem_bytes, 1000u);
    EXPECT_EQ(editor.virtual_bytes, 2000u);
    EXPECT_EQ(editor.start_time_unix, 1700000000u);
    EXPECT_EQ(editor.creation_time, 133'444'736'001'234'567u);
    EXPECT_EQ(editor.thread_count, 12u);
    EXPECT_EQ(editor.priority_label, "通常以上");
    EXPECT_FLOAT_EQ(editor.gpu_pct, 100);  // capped
    EXPECT_FLOAT_EQ(editor.npu_pct, 100);  // not in npu_by_pid: the GPU counter's NPU engines, capped

    const ProcessRow& shell = row(s, 100);
    // shell.exe was built from a name only and is expected to have parent 0 and an empty path and
    // command line. Its SID matches no account, so its user is "SYSTEM".
    EXPECT_EQ(shell.parent_pid, 0u);
    EXPECT_EQ(shell.user, "SYSTEM");
    EXPECT_EQ(shell.exe_path, "");
    EXPECT_EQ(shell.cmd_line, "");
    EXPECT_EQ(shell.priority_label, "通常");
    EXPECT_FLOAT_EQ(shell.gpu_pct, 0);
    EXPECT_FLOAT_EQ(shell.npu_pct, 0);  // the NPU counter's 0 wins over the GPU counter's 40

    const ProcessRow& gone = row(s, 7);
    EXPECT_EQ(gone.thread_count, 0u);
    EXPECT_EQ(gone.priority_label, "-");
}

// From zero previous times, busy kernel is 200 of 400, which halves 60 to 30. A process count of 0
// in the reading is replaced by the 3 rows.
TEST_F(AssembleSample, MachineFiguresAndTheirClamps) {
    probe.perf = reading_4k();
    probe.perf->process_count = 0;  // -> the number of rows
    const BackendSample s = run();
    const PerfMetrics& m = s.metrics;

    ASSERT_EQ(m.cpu_per_core_pct.size(), 4u);
    EXPECT_FLOAT_EQ(m.cpu_per_core_pct[0], 50);
    EXPECT_FLOAT_EQ(m.cpu_per_core_pct[1], 0);    // not a number
    EXPECT_FLOAT_EQ(m.cpu_per_core_pct[2], 120);  // per core is not clamped
    EXPECT_FLOAT_EQ(m.cpu_total_pct, 60);
    EXPECT_FLOAT_EQ(m.cpu_kernel_pct, 30);  // half of the busy time was kernel time
    EXPECT_EQ(m.mem_used_bytes, 5 * kGiB);  // from the reading, not the library
    EXPECT_EQ(m.process_count, 3u);
    EXPECT_EQ(m.uptime_secs, 3723u);
    EXPECT_FLOAT_EQ(m.gpu_pct, 100);
    EXPECT_EQ(m.gpu_vram_used_bytes, 123456u);
    EXPECT_FLOAT_EQ(m.npu_pct, 0);
    EXPECT_EQ(m.net_rx_bps, 0u);
    EXPECT_EQ(m.net_tx_bps, 0u);
    EXPECT_EQ(prev_times.kernel, 300u);
}

// The total is clamped to 100 first, and the kernel share, 150 × 100 / 100, is clamped to it. The
// second run measures from the {0, 100, 0} that the first stored: 100 more kernel time, all busy,
// gives 40.
TEST_F(AssembleSample, KernelShareNeverExceedsTheTotal) {
    fake_sysinfo::machine().global_cpu_usage = 150;  // a library reading above 100
    probe.times = SystemTimes{0, 100, 0};            // all busy time in kernel mode
    const BackendSample s = run();
    EXPECT_FLOAT_EQ(s.metrics.cpu_total_pct, 100);
    EXPECT_FLOAT_EQ(s.metrics.cpu_kernel_pct, 100);

    fake_sysinfo::machine().global_cpu_usage = 40;
    probe.times = SystemTimes{0, 200, 0};
    EXPECT_FLOAT_EQ(run().metrics.cpu_kernel_pct, 40);
}

// A failed reading gives a kernel share of 0 and stores zeros, so the next run measures from zero.
TEST_F(AssembleSample, FailedSystemTimesGiveNoKernelShareAndAreStoredAsZeros) {
    prev_times = {100, 300, 200};
    probe.times.reset();
    const BackendSample s = run();
    EXPECT_FLOAT_EQ(s.metrics.cpu_total_pct, 60);
    EXPECT_FLOAT_EQ(s.metrics.cpu_kernel_pct, 0);
    EXPECT_EQ(prev_times.idle, 0u);
    EXPECT_EQ(prev_times.kernel, 0u);
    EXPECT_EQ(prev_times.user, 0u);
}

TEST_F(AssembleSample, GlobalUsageThatIsNotANumberCountsAsZero) {
    fake_sysinfo::machine().global_cpu_usage = kNaN;
    const BackendSample s = run();
    EXPECT_FLOAT_EQ(s.metrics.cpu_total_pct, 0);
    EXPECT_FLOAT_EQ(s.metrics.cpu_kernel_pct, 0);
}

// With no CPUs, the per-core list is empty and process usage is divided by 1.
TEST_F(AssembleSample, EmptyCpuListDividesProcessUsageByOne) {
    fake_sysinfo::machine().cpus.clear();
    fake_sysinfo::machine().processes[42].cpu_usage = 30;
    const BackendSample s = run();
    EXPECT_TRUE(s.metrics.cpu_per_core_pct.empty());
    EXPECT_FLOAT_EQ(row(s, 42).cpu_pct, 30);
}

// The first run stores every process's counters. With dt 0.5, PID 42's 1000 bytes read give 2000
// and PID 100's 500 give 1000, for a total of 3000, and 10 bytes written give 20. Once any disk
// row exists, the totals come from disks.totals, which reads 0 here, and its active 250 clamps to
// 100.
TEST_F(AssembleSample, DiskTotalsFallBackToProcessRatesOnlyWithoutAnyDiskRow) {
    run();  // first sight of every process: rates 0
    auto& procs = fake_sysinfo::machine().processes;
    procs[42].total_read_bytes = 1000;
    procs[42].total_written_bytes = 10;
    procs[100].total_read_bytes = 500;
    const BackendSample s = run(0.5);
    EXPECT_EQ(row(s, 42).disk_read_bps, 2000u);
    EXPECT_EQ(s.metrics.disk_read_bps, 3000u);
    EXPECT_EQ(s.metrics.disk_write_bps, 20u);
    EXPECT_TRUE(s.metrics.disk_drives.empty());

    DiskStat volume_row;
    volume_row.id = "V:C:";
    disks.rows = {volume_row};
    disks.totals.active_pct = 250;
    procs[42].total_read_bytes = 2000;
    const BackendSample with_row = run(0.5);
    EXPECT_EQ(with_row.metrics.disk_read_bps, 0u);
    ASSERT_EQ(with_row.metrics.disk_drives.size(), 1u);
    EXPECT_EQ(with_row.metrics.disk_drives[0].id, "V:C:");
    EXPECT_FLOAT_EQ(with_row.metrics.disk_active_pct, 100);
}

}  // namespace
