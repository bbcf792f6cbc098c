// The system monitor on the real system (Wine): the facts, two steps with consistent rows, and
// a process ended between the steps.
#include "monitor/system_monitor.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/win/handles.h"
#include "support/helper_role.h"

using monitor::HardwareInfo;
using monitor::NetworkRow;
using monitor::SystemMonitor;
using monitor::SystemSample;
using monitor::collect_sample;
using monitor::monitor_new;
using sys_backend::ProcessRow;

namespace {

// Scans every process row of the sample and answers true as soon as one carries the pid, so a pid
// listed twice still counts once.
bool has_pid(const SystemSample& sample, std::uint32_t pid) {
    return std::any_of(sample.processes.begin(), sample.processes.end(),
                       [pid](const ProcessRow& row) { return row.pid == pid; });
}

// A copy of this program, created suspended so that it never runs a test.
struct SuspendedChild {
    // If CreateProcessW fails, no handle is stored and pid stays 0, which the test asserts against
    // before sampling; the child sits suspended, so it stays in the process list until it is
    // terminated.
    SuspendedChild() {
        wchar_t path[MAX_PATH * 4];
        GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
        // The path is quoted so that blanks in it do not split the program name, and the line is
        // passed through data() because CreateProcessW may write into its command-line buffer.
        std::wstring line = L"\"" + std::wstring(path) + L"\" --gtest_list_tests";
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info{};
        if (CreateProcessW(path, line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED | kHelperCreationFlags, nullptr,
                           nullptr, &startup, &info)) {
            process.reset(info.hProcess);
            thread.reset(info.hThread);
            pid = info.dwProcessId;
        }
    }
    // Terminates the child only while the handle is still held; the test resets it after ending
    // the child itself, so no second TerminateProcess reaches a closed handle.
    ~SuspendedChild() {
        if (process) TerminateProcess(process.get(), 1);
    }
    platform::UniqueHandle process;
    platform::UniqueHandle thread;
    DWORD pid = 0;
};

TEST(SystemMonitorOnWindows, FactsAndTwoConsistentSteps) {
    SuspendedChild child;
    ASSERT_NE(child.pid, 0u);

    SystemMonitor monitor = monitor_new();
    const HardwareInfo& hw = monitor.hardware;
    EXPECT_EQ(hw.os_name, "Windows");
    EXPECT_EQ(hw.arch, "x86_64");
    EXPECT_FALSE(hw.os_version.empty());
    EXPECT_FALSE(hw.host_name.empty());
    EXPECT_FALSE(hw.cpu_brand.empty());
    EXPECT_GE(hw.logical_cores, 1u);
    EXPECT_GE(hw.physical_cores, 1u);
    EXPECT_LE(hw.physical_cores, hw.logical_cores);
    EXPECT_GT(hw.total_mem_bytes, 0u);
    EXPECT_FALSE(hw.gpu_name.empty());
    // Only Wine's ntdll exports wine_get_version, so the NPU check applies there alone.
    if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")) {
        EXPECT_FALSE(hw.npu.available()) << "Wine's PowerShell prints nothing";
    }

    const SystemSample first = collect_sample(monitor);
    EXPECT_TRUE(has_pid(first, GetCurrentProcessId()));
    EXPECT_TRUE(has_pid(first, child.pid));
    EXPECT_FALSE(first.volumes.empty());

    // The wait of up to five seconds makes sure the child has really exited before the second
    // sample, else it could still be listed.
    ASSERT_TRUE(TerminateProcess(child.process.get(), 0));
    ASSERT_EQ(WaitForSingleObject(child.process.get(), 5'000), WAIT_OBJECT_0);
    child.process.reset();

    const SystemSample second = collect_sample(monitor);
    EXPECT_TRUE(has_pid(second, GetCurrentProcessId()));
    EXPECT_FALSE(has_pid(second, child.pid));

    // The lists were taken at start-up: the same interfaces and volumes in both steps.
    ASSERT_EQ(second.networks.size(), first.networks.size());
    ASSERT_EQ(second.volumes.size(), first.volumes.size());
    for (std::size_t i = 0; i < second.volumes.size(); ++i) {
        EXPECT_EQ(second.volumes[i].mount_point, first.volumes[i].mount_point);
        EXPECT_EQ(second.volumes[i].total_space, first.volumes[i].total_space);
        EXPECT_LE(second.volumes[i].available_space, second.volumes[i].total_space);
    }
    std::uint64_t rx = 0;
    std::uint64_t tx = 0;
    for (std::size_t i = 0; i < second.networks.size(); ++i) {
        const NetworkRow& row = second.networks[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.mac_address.size(), 17u);
        // The first label is expected when either running total is non-zero, the second only when
        // both are zero.
        EXPECT_EQ(row.link_status, row.rx_total || row.tx_total ? "接続中" : "待機中");
        // Rows must come sorted by combined rate, highest first, so each row's receive-plus-send
        // rate is at most that of the row before.
        if (i > 0) {
            EXPECT_GE(second.networks[i - 1].rx_bps + second.networks[i - 1].tx_bps, row.rx_bps + row.tx_bps);
        }
        rx += row.rx_bps;
        tx += row.tx_bps;
    }
    // The sample's network rates must be exactly the sums of the rows' rates, with no interface
    // left out or counted twice.
    EXPECT_EQ(second.metrics.net_rx_bps, rx);
    EXPECT_EQ(second.metrics.net_tx_bps, tx);
    EXPECT_EQ(second.metrics.npu_pct, 0);
}

}  // namespace
