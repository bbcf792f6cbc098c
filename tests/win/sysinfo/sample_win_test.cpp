// The back-end sample against the real system: one row for every process that lives through
// the sample, with thread counts and priority labels; a child with its details; and, where
// the system has no disk or engine counters, disk rows from the volumes.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <map>
#include <set>
#include <thread>

#include "platform/text.h"
#include "platform/win/handles.h"
#include "sys_backend/sample.h"
#include "sys_backend/win/win_sampler.h"
#include "sysinfo/system.h"
#include "sysinfo/volumes.h"
#include "win/sysinfo/sysinfo_helper.h"

using sys_backend::BackendSample;
using sys_backend::PerfMetrics;
using sys_backend::ProcessRow;
using sys_backend::VolumeRow;
using sys_backend::WinSamplerPtr;
using sys_backend::win_sample;
using sys_backend::win_sampler_new;

namespace {

std::set<DWORD> toolhelp_pids() {
    std::set<DWORD> pids;
    platform::UniqueHandle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snap) return pids;
    PROCESSENTRY32W e{};
    e.dwSize = sizeof(e);
    for (BOOL more = Process32FirstW(snap.get(), &e); more; more = Process32NextW(snap.get(), &e)) {
        pids.insert(e.th32ProcessID);
    }
    return pids;
}

std::vector<VolumeRow> volume_rows(const sysinfo::Volumes& volumes) {
    std::vector<VolumeRow> rows;
    for (const auto& v : volumes.list()) {
        rows.push_back({v.mount_point, v.name, v.file_system, v.total_space, v.available_space, v.removable});
    }
    return rows;
}

class WinSample : public testing::Test {
protected:
    BackendSample step() {
        sys.refresh_memory();
        sys.refresh_cpu();
        sys.refresh_processes();
        return win_sample(sys, *sampler, volumes);
    }

    static std::map<std::uint32_t, const ProcessRow*> by_pid(const BackendSample& s) {
        std::map<std::uint32_t, const ProcessRow*> rows;
        for (const auto& r : s.processes) rows[r.pid] = &r;
        return rows;
    }

    sysinfo::System sys;
    WinSamplerPtr sampler = win_sampler_new();
    std::vector<VolumeRow> volumes = volume_rows(sysinfo::Volumes::list_mounted());
};

TEST_F(WinSample, RowForEveryProcessThatLivesThroughTheSample) {
    step();
    const std::set<DWORD> before = toolhelp_pids();
    const BackendSample s = step();
    const std::set<DWORD> after = toolhelp_pids();
    const auto rows = by_pid(s);
    EXPECT_EQ(rows.size(), s.processes.size()) << "each PID once";

    int both = 0;
    for (const DWORD pid : before) {
        if (!after.count(pid)) continue;  // Wine's helpers come and go
        ++both;
        SCOPED_TRACE(pid);
        const auto it = rows.find(pid);
        ASSERT_NE(it, rows.end());
        EXPECT_GT(it->second->thread_count, 0u);
        EXPECT_FALSE(it->second->user.empty());
        EXPECT_NE(it->second->priority_label, "");
    }
    EXPECT_GT(both, 1);

    // Wine fills in the image name of a process that is just starting a moment late, and other
    // tests start processes in parallel: the name is checked on a process known to be settled.
    const ProcessRow& own = *rows.at(GetCurrentProcessId());
    EXPECT_FALSE(own.name.empty());
    EXPECT_EQ(own.priority_label, "通常");
}

TEST_F(WinSample, ChildRowCarriesItsDetailsAndPriority) {
    const auto before = static_cast<std::uint64_t>(std::time(nullptr));
    Child child = start_helper({"idle", "60000", "a b"});
    ASSERT_TRUE(child.process);
    ASSERT_TRUE(SetPriorityClass(child.process.get(), BELOW_NORMAL_PRIORITY_CLASS));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    step();
    const BackendSample s = step();
    const auto rows = by_pid(s);
    const auto it = rows.find(child.pid);
    ASSERT_NE(it, rows.end());
    const ProcessRow& r = *it->second;
    EXPECT_EQ(platform::to_lower(r.exe_path), platform::to_lower(test_program_path()));
    EXPECT_EQ(r.cmd_line, test_program_path() + " " + kSysinfoHelperMarker + " idle 60000 a b");
    EXPECT_EQ(r.parent_pid, GetCurrentProcessId());
    EXPECT_GE(r.start_time_unix + 2, before);
    EXPECT_LE(r.start_time_unix, static_cast<std::uint64_t>(std::time(nullptr)) + 2);
    EXPECT_EQ(r.priority_label, "通常以下");
    EXPECT_GT(r.thread_count, 0u);
    EXPECT_GT(r.mem_bytes, 0u);
    // Wine has no per-process I/O counters; where it has, an idle child reads nothing anyway.
    EXPECT_EQ(r.disk_read_bps, 0u);
}

TEST_F(WinSample, MachineFigures) {
    const BackendSample s = step();
    const PerfMetrics& m = s.metrics;
    EXPECT_EQ(m.cpu_per_core_pct.size(), sys.cpus().size());
    EXPECT_GE(m.cpu_total_pct, 0.0f);
    EXPECT_LE(m.cpu_total_pct, 100.0f);
    EXPECT_LE(m.cpu_kernel_pct, m.cpu_total_pct);
    EXPECT_GT(m.mem_total_bytes, 1u);
    EXPECT_LE(m.mem_used_bytes, m.mem_total_bytes);
    EXPECT_GE(m.commit_limit_bytes, 1u);
    EXPECT_GT(m.process_count, 0u);
    EXPECT_GT(m.uptime_secs, 0u);
    EXPECT_EQ(m.net_rx_bps, 0u);
    EXPECT_EQ(m.net_tx_bps, 0u);
}

// What the system lacks (GPU and NPU engine counters, disk counters under Wine) leaves those
// counters absent, and the drives with letters come from the volume rows.
TEST_F(WinSample, MissingCountersLeaveVolumeRowsAndZeroFigures) {
    const BackendSample s = step();
    if (sampler->pdh.phys_read || sampler->pdh.log_read) GTEST_SKIP() << "this system has disk counters";
    EXPECT_FALSE(sampler->pdh.gpu_engine.has_value());
    EXPECT_FALSE(sampler->pdh.npu_engine.has_value());
    EXPECT_FLOAT_EQ(s.metrics.gpu_pct, 0.0f);
    EXPECT_FLOAT_EQ(s.metrics.npu_pct, 0.0f);
    EXPECT_EQ(s.metrics.gpu_vram_used_bytes, 0u);

    std::set<std::string> ids;
    for (const auto& d : s.metrics.disk_drives) {
        ids.insert(d.id);
        EXPECT_EQ(d.read_bps, 0u);
        EXPECT_EQ(d.write_bps, 0u);
    }
    for (const auto& v : volumes) {
        if (v.mount_point.size() >= 2 && v.mount_point[1] == ':') {
            EXPECT_TRUE(ids.count("V:" + v.mount_point.substr(0, 2))) << v.mount_point;
        }
    }
    EXPECT_EQ(s.metrics.disk_read_bps, 0u);  // rows exist, so no fallback to the processes
}

TEST_F(WinSample, StepsLeaveNoHandlesBehind) {
    for (int i = 0; i < 5; ++i) step();
    const DWORD before = own_handle_count();
    ASSERT_GT(before, 0u);
    for (int i = 0; i < 200; ++i) step();
    EXPECT_LE(own_handle_count(), before + 32);  // one handle lost per step would be 200
}

}  // namespace
