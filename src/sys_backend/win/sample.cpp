// The back-end sample on Win32: the calls that gather the readings; the figures are made by
// the pure functions of sample_logic, engine_load and disk_rates.
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include "platform/win/handles.h"
#include "sys_backend/sample.h"
#include "sys_backend/win/disk_sample.h"
#include "sys_backend/win/win_sampler.h"
#include "sysinfo/system.h"

namespace sys_backend {

namespace {

// SampleProbe on the real machine: each override is one system call, and failures come back as
// nullopt, empty counts or zero for assemble_sample to deal with.
class WinSampleProbe final : public SampleProbe {
public:
    std::optional<SystemTimes> system_times() override { return read_system_times(); }

    std::optional<PerformanceInfoReading> performance_info() override {
        PERFORMANCE_INFORMATION pi{};
        static_assert(sizeof(pi) == 104, "the size the call expects on x64");
        // The size field must be set before the call.
        pi.cb = sizeof(pi);
        if (!GetPerformanceInfo(&pi, sizeof(pi))) return std::nullopt;
        PerformanceInfoReading r;
        // The commit, physical, cache and kernel figures are counted in pages; page_size is
        // carried along so they can be turned into bytes.
        r.commit_total = pi.CommitTotal;
        r.commit_limit = pi.CommitLimit;
        r.commit_peak = pi.CommitPeak;
        r.physical_total = pi.PhysicalTotal;
        r.physical_available = pi.PhysicalAvailable;
        r.system_cache = pi.SystemCache;
        r.kernel_paged = pi.KernelPaged;
        r.kernel_nonpaged = pi.KernelNonpaged;
        r.page_size = pi.PageSize;
        r.handle_count = pi.HandleCount;
        r.process_count = pi.ProcessCount;
        r.thread_count = pi.ThreadCount;
        return r;
    }

    ThreadCounts thread_counts() override {
        ThreadCounts counts;
        platform::UniqueHandle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
        // A snapshot that cannot be taken gives empty counts.
        if (!snap) return counts;
        PROCESSENTRY32W entry{};
        static_assert(sizeof(entry) == 568, "the entry size the walk expects on x64");
        entry.dwSize = sizeof(entry);
        for (BOOL more = Process32FirstW(snap.get(), &entry); more; more = Process32NextW(snap.get(), &entry)) {
            // Keyed by PID; a PID listed twice keeps its last thread count.
            counts[entry.th32ProcessID] = entry.cntThreads;
        }
        return counts;
    }

    std::uint32_t priority_class(std::uint32_t pid) override {
        platform::UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
        // 0 stands for unreadable here, as it does when GetPriorityClass itself fails.
        if (!process) return 0;
        return GetPriorityClass(process.get());
    }

    std::uint64_t tick_count_ms() override { return GetTickCount64(); }
};

}  // namespace

BackendSample win_sample(const sysinfo::System& sys, WinSampler& s, const std::vector<VolumeRow>& volumes) {
    // 1. Time.
    const auto now = std::chrono::steady_clock::now();
    // A clock that is not past the last sample gives 0 elapsed instead of a negative interval.
    const double elapsed = now > s.last_sample ? std::chrono::duration<double>(now - s.last_sample).count() : 0.0;
    // Stored at once, so the next call measures from this sample's start.
    s.last_sample = now;
    const double dt = sample_step_seconds(elapsed);

    // 2. Drive set and counter collection: a changed drive set means new disk instances, which
    // a wildcard counter added earlier would never show.
    const std::uint64_t signature = drive_set_signature();
    // Labels belong to the old set of devices, so the cache is cleared and the query is rebuilt
    // with fresh wildcard instances.
    if (signature != s.drive_signature) {
        s.drive_signature = signature;
        s.label_cache.clear();
        pdh_close_query(s.pdh);
        // pdh_open_query has already collected once; the collection after the pause is the second
        // one a rate needs.
        s.pdh = pdh_open_query();
        if (s.pdh.open) {
            Sleep(25);  // so that the rate counters have two collections behind them
            pdh_collect(s.pdh);
        }
    } else {
        // With an unchanged set, the previous sample's collection is the first of the pair.
        pdh_collect(s.pdh);
    }

    // 3. and 4. Engine load and disks.
    const EngineLoad engines = pdh_engine_load(s.pdh);
    // Engine load and disks read the same collection.
    DiskSample disks = sample_disks(s.pdh, s.label_cache, volumes);

    // 5. to 11.
    WinSampleProbe probe;
    // The times are copied back from prev after the call, so whatever assemble_sample leaves in it
    // becomes the baseline for the next sample.
    SystemTimes prev{s.prev_idle, s.prev_kernel, s.prev_user};
    BackendSample out = assemble_sample(sys, probe, prev, s.prev_io, engines, std::move(disks), dt);
    s.prev_idle = prev.idle;
    s.prev_kernel = prev.kernel;
    s.prev_user = prev.user;
    return out;
}

}  // namespace sys_backend
