// The cost of one sampling step (library refresh + back-end sample) on the real system, next
// to the per-process calls that a sample cannot do without: one Toolhelp snapshot and
// OpenProcess + GetPriorityClass + CloseHandle per process. Measured with the machine's own
// processes and with extra idle child processes (this program in its child role), then a long
// run of steps on the machine's own processes for growth of private commit and handles.
//   bench_win_sample_step.exe [--extra 200] [--steps 40] [--soak 10000]
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/win/handles.h"
#include "support/own_handle_count.h"
#include "sys_backend/sample.h"
#include "sysinfo/system.h"
#include "sysinfo/volumes.h"

using sys_backend::VolumeRow;
using sys_backend::WinSamplerPtr;
using sys_backend::win_sample;
using sys_backend::win_sampler_new;

namespace {

using Clock = std::chrono::steady_clock;

constexpr wchar_t kChildFlag[] = L"--idle-child";

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// What a sample needs from the system per process, and nothing else.
std::size_t prescribed_calls() {
    std::vector<DWORD> pids;
    {
        platform::UniqueHandle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
        if (!snap) return 0;
        PROCESSENTRY32W e{};
        e.dwSize = sizeof(e);
        for (BOOL more = Process32FirstW(snap.get(), &e); more; more = Process32NextW(snap.get(), &e)) {
            pids.push_back(e.th32ProcessID);
        }
    }
    for (const DWORD pid : pids) {
        platform::UniqueHandle h(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
        if (h) GetPriorityClass(h.get());
    }
    return pids.size();
}

std::vector<VolumeRow> volume_rows() {
    std::vector<VolumeRow> rows;
    for (const auto& v : sysinfo::Volumes::list_mounted().list()) {
        rows.push_back({v.mount_point, v.name, v.file_system, v.total_space, v.available_space, v.removable});
    }
    return rows;
}

struct Sampling {
    sysinfo::System sys;
    WinSamplerPtr sampler = win_sampler_new();
    std::vector<VolumeRow> volumes = volume_rows();

    std::size_t step() {
        sys.refresh_memory();
        sys.refresh_cpu();
        sys.refresh_processes();
        return win_sample(sys, *sampler, volumes).processes.size();
    }
};

struct Figures {
    std::size_t processes = 0;
    double step_ms = 0;
    double calls_ms = 0;
};

// Medians, so that a hiccup of the machine does not move the figure.
Figures measure(Sampling& s, int steps) {
    for (int i = 0; i < 3; ++i) s.step();  // every process's details read, caches warm
    std::vector<double> step_ms, calls_ms;
    Figures f;
    for (int i = 0; i < steps; ++i) {
        auto t0 = Clock::now();
        f.processes = s.step();
        step_ms.push_back(ms_since(t0));
        t0 = Clock::now();
        prescribed_calls();
        calls_ms.push_back(ms_since(t0));
    }
    std::sort(step_ms.begin(), step_ms.end());
    std::sort(calls_ms.begin(), calls_ms.end());
    f.step_ms = step_ms[step_ms.size() / 2];
    f.calls_ms = calls_ms[calls_ms.size() / 2];
    return f;
}

void report(const char* what, const Figures& f) {
    std::printf(
        "%-22s processes %4zu  step %8.3f ms  prescribed calls %8.3f ms  ratio %5.2f  step per process %7.1f us\n",
        what, f.processes, f.step_ms, f.calls_ms, f.calls_ms > 0 ? f.step_ms / f.calls_ms : 0.0,
        f.processes ? 1000.0 * f.step_ms / static_cast<double>(f.processes) : 0.0);
    std::fflush(stdout);
}

struct Usage {
    SIZE_T private_commit = 0;
    DWORD handles = 0;
};

Usage usage() {
    Usage u;
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof(pmc);
    if (GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc))) u.private_commit = pmc.PagefileUsage;
    u.handles = own_handle_count();
    return u;
}

// Idle children, all in one job that ends them when this program ends, however it ends.
class Children {
public:
    Children() : job_(CreateJobObjectW(nullptr, nullptr)) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job_.get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits));
    }
    ~Children() { end_all(); }

    bool add(std::size_t n) {
        wchar_t self[MAX_PATH * 4];
        GetModuleFileNameW(nullptr, self, static_cast<DWORD>(std::size(self)));
        for (std::size_t i = 0; i < n; ++i) {
            std::wstring line = L"\"";
            line += self;
            line += L"\" ";
            line += kChildFlag;
            STARTUPINFOW si{};
            si.cb = sizeof(si);
            PROCESS_INFORMATION pi{};
            if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW | CREATE_SUSPENDED,
                                nullptr, nullptr, &si, &pi)) {
                return false;
            }
            AssignProcessToJobObject(job_.get(), pi.hProcess);
            ResumeThread(pi.hThread);
            CloseHandle(pi.hThread);
            processes_.emplace_back(pi.hProcess);
        }
        return true;
    }

    void end_all() {
        for (auto& p : processes_) TerminateProcess(p.get(), 0);
        for (auto& p : processes_) WaitForSingleObject(p.get(), 10'000);
        processes_.clear();
    }

    std::size_t size() const { return processes_.size(); }

private:
    platform::UniqueHandle job_;
    std::vector<platform::UniqueHandle> processes_;
};

// A starting process keeps a CPU busy for a while (under Wine about half a second each), which
// would be measured as the sample's cost: wait until the machine has settled.
void wait_until_quiet(sysinfo::System& sys) {
    sys.refresh_cpu();
    for (int i = 0; i < 120; ++i) {
        Sleep(500);
        sys.refresh_cpu();
        if (sys.global_cpu_usage() < 3.0f) return;
    }
}

long arg_value(int argc, wchar_t** argv, const wchar_t* name, long fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::wcscmp(argv[i], name) == 0) return std::wcstol(argv[i + 1], nullptr, 10);
    }
    return fallback;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc >= 2 && std::wcscmp(argv[1], kChildFlag) == 0) {
        Sleep(INFINITE);
        return 0;
    }
    const long extra = arg_value(argc, argv, L"--extra", 200);
    const int steps = static_cast<int>(arg_value(argc, argv, L"--steps", 40));
    const long soak = arg_value(argc, argv, L"--soak", 10000);

    Sampling s;
    report("machine's processes", measure(s, steps));

    Children children;
    for (const long target : {extra / 4, extra / 2, extra}) {
        if (!children.add(static_cast<std::size_t>(target) - children.size())) {
            std::printf("could not start child processes (error %lu)\n", static_cast<unsigned long>(GetLastError()));
            return 1;
        }
        wait_until_quiet(s.sys);
        std::string label = std::to_string(target);
        label.insert(label.begin(), '+');
        label += " idle children";
        report(label.c_str(), measure(s, steps));
    }

    // The long run: the machine's own processes, with a child started and ended every 500
    // steps so that processes leaving the table are part of it.
    children.end_all();
    if (soak > 0) {
        for (int i = 0; i < 100; ++i) s.step();
        const Usage before = usage();
        const auto t0 = Clock::now();
        for (long i = 0; i < soak; ++i) {
            if (i % 500 == 0) {
                children.end_all();
                children.add(1);
            }
            s.step();
        }
        children.end_all();
        for (int i = 0; i < 3; ++i) s.step();
        const Usage after = usage();
        std::printf("soak: %ld steps in %.1f s; private commit %zu -> %zu bytes (%+lld); handles %lu -> %lu\n", soak,
                    ms_since(t0) / 1000.0, static_cast<std::size_t>(before.private_commit),
                    static_cast<std::size_t>(after.private_commit),
                    static_cast<long long>(after.private_commit) - static_cast<long long>(before.private_commit),
                    static_cast<unsigned long>(before.handles), static_cast<unsigned long>(after.handles));
    }
    return 0;
}
