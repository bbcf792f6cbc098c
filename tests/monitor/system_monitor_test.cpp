// The system monitor over the fake back end: the fixed facts and their fallbacks, the network
// rates over the step clock, the volumes, the NPU zeroing and the rows of one step.
#include "monitor/system_monitor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/fake_backend/fake_probes.h"
#include "support/fake_backend/fake_sample.h"
#include "support/fake_backend/fake_sysinfo.h"
#include "support/fake_backend/fake_windows.h"

using monitor::HardwareInfo;
using monitor::NetworkRow;
using monitor::SystemMonitor;
using monitor::SystemSample;
using monitor::collect_sample;
using monitor::monitor_new;
using sys_backend::BackendSample;
using sys_backend::NpuInfo;
using sys_backend::NpuStatus;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Fixture that resets every fake back end before each test and hands the monitor a clock it
// controls. Tests change the fake machine, move now_ forward and call collect_sample, so each step
// sees exactly the traffic and time that the test added.
class SystemMonitorTest : public testing::Test {
protected:
    void SetUp() override {
        fake_sysinfo::reset();
        fake_sample::reset();
        fake_probes::reset();
        fake_windows::reset();
    }
    // Only the probe and window fakes are cleared again here. Hooks such as the one set through
    // while_detecting_npu therefore cannot carry over into the next test.
    void TearDown() override {
        fake_probes::reset();
        fake_windows::reset();
    }

    // The clock lambda captures this and returns now_ on each call, so advancing now_ is the only
    // way time passes for the monitor. The monitor must not outlive the fixture.
    SystemMonitor make_monitor() {
        return monitor_new([this] { return now_; });
    }

    // An interface of the fake machine, by its id.
    sysinfo::NetworkInterface& nic(std::uint64_t id) {
        // Returns the existing interface with this id, or appends a new one with a default name,
        // so nic(9) yields "nic9". The returned reference points into a vector that push_back may
        // reallocate, which is why callers call nic() again rather than keeping a reference.
        for (auto& fi : fake_sysinfo::machine().interfaces)
            if (fi.interface.id == id) return fi.interface;
        fake_sysinfo::FakeInterface fi;
        fi.interface.id = id;
        fi.interface.name = "nic" + std::to_string(id);
        fake_sysinfo::machine().interfaces.push_back(fi);
        return fake_sysinfo::machine().interfaces.back().interface;
    }

    // Steps only move this forward, and the assertions depend on the differences between readings,
    // never on the starting value.
    Clock::time_point now_ = Clock::time_point(1000s);
};

// The fake machine reports one entry per logical core, so the length of the cpus vector is what
// logical_cores becomes.
sysinfo::Cpu cpu(std::string brand) { return sysinfo::Cpu{0, std::move(brand)}; }

// The brand keeps only the first CPU's name with its outer blanks trimmed, and logical_cores
// equals the two listed CPUs. Each start-up probe and the sampler constructor run exactly once
// inside monitor_new.
TEST_F(SystemMonitorTest, HardwareFactsFromTheLibraryAndTheProbes) {
    auto& m = fake_sysinfo::machine();
    m.cpus = {cpu("  Intel(R) Core(TM) i7-9700K CPU @ 3.60GHz  "), cpu("other")};
    m.total_memory = 16ull << 30;
    m.os_version = "Windows 11 Pro 23H2 (build 22631)";
    m.host_name = "DESKTOP-1";
    m.physical_cores = 8;
    fake_probes::set_primary_gpu({"NVIDIA GeForce RTX 3070", 8ull << 30});
    fake_probes::set_npu(NpuStatus{NpuInfo{"Intel(R) AI Boost", "Intel Corporation", std::nullopt}});

    const SystemMonitor monitor = make_monitor();
    const HardwareInfo& hw = monitor.hardware;
    EXPECT_EQ(hw.os_name, "Windows");
    EXPECT_EQ(hw.os_version, "Windows 11 Pro 23H2 (build 22631)");
    EXPECT_EQ(hw.host_name, "DESKTOP-1");
    EXPECT_EQ(hw.arch, "x86_64");
    EXPECT_EQ(hw.cpu_brand, "Intel(R) Core(TM) i7-9700K CPU @ 3.60GHz");
    EXPECT_EQ(hw.physical_cores, 8u);
    EXPECT_EQ(hw.logical_cores, 2u);
    EXPECT_EQ(hw.total_mem_bytes, 16ull << 30);
    EXPECT_EQ(hw.gpu_name, "NVIDIA GeForce RTX 3070");
    EXPECT_EQ(hw.gpu_vram_bytes, 8ull << 30);
    ASSERT_TRUE(hw.npu.available());
    EXPECT_EQ(hw.npu.info->name, "Intel(R) AI Boost");
    EXPECT_EQ(fake_probes::calls().detect_npu, 1);
    EXPECT_EQ(fake_probes::calls().primary_gpu, 1);
    EXPECT_EQ(fake_sample::calls().sampler_new, 1);
}

// Zero or missing counts fall back to 1, and a blank or empty first brand becomes "Unknown
// Processor" even when a later CPU has a name, because only the first is read. Trimming also
// removes the three-byte UTF-8 ideographic space, not just ASCII blanks. A reset machine gives the
// fixed defaults checked below for OS version, host, GPU and NPU.
TEST_F(SystemMonitorTest, HardwareFallbacks) {
    const struct {
        const char* what;
        std::vector<sysinfo::Cpu> cpus;
        std::optional<std::size_t> physical;
        std::string brand;
        std::uint64_t physical_cores;
        std::uint64_t logical_cores;
    } cases[] = {
        {"no CPUs", {}, std::nullopt, "Unknown Processor", 1, 1},
        {"first brand only blanks", {cpu(" \t "), cpu("Second CPU")}, 4, "Unknown Processor", 4, 2},
        {"first brand empty", {cpu("")}, 0, "Unknown Processor", 1, 1},
        {"ideographic blanks trimmed",
         {cpu("\xE3\x80\x80"
              "AMD Ryzen 9 7950X\xE3\x80\x80")},
         16,
         "AMD Ryzen 9 7950X",
         16,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's SetUp runs once for the whole loop, so each case resets the machine
        // itself.
        fake_sysinfo::reset();
        fake_sysinfo::machine().cpus = c.cpus;
        fake_sysinfo::machine().physical_cores = c.physical;
        const SystemMonitor monitor = make_monitor();
        EXPECT_EQ(monitor.hardware.cpu_brand, c.brand);
        EXPECT_EQ(monitor.hardware.physical_cores, c.physical_cores);
        EXPECT_EQ(monitor.hardware.logical_cores, c.logical_cores);
        EXPECT_EQ(monitor.hardware.os_version, "Unknown");
        EXPECT_EQ(monitor.hardware.host_name, "localhost");
        EXPECT_EQ(monitor.hardware.gpu_name, "Microsoft Basic Display Adapter");
        EXPECT_FALSE(monitor.hardware.npu.available());
    }
}

// Each step adds bytes to the running totals, and the expected rate is those bytes over the step
// time, floored at 0.1 s. For example, 1000 bytes in 20 ms gives 1000 / 0.1 = 10,000 rather than
// 50,000, and 150 bytes in 400 ms gives 375. In the third step, 1 byte over 0.3 s truncates to 3
// and 3000 bytes over 0.3 s gives 10,000, so the summed rx is 10,003 and 300 tx bytes give 1000.
TEST_F(SystemMonitorTest, NetworkRatesOverTheStepClock) {
    nic(1).name = "Ethernet";
    nic(2).name = "Wi-Fi";
    SystemMonitor monitor = make_monitor();

    const struct {
        Clock::duration step;
        std::uint64_t rx1, tx1, rx2, tx2;  // bytes moved during the step per interface
        std::uint64_t rate_rx1, rate_rx2, sum_rx, sum_tx;
    } steps[] = {
        {20ms, 1000, 0, 0, 0, 10'000, 0, 10'000, 0},  // shorter than 0.1 s
        {400ms, 150, 0, 0, 0, 375, 0, 375, 0},
        {300ms, 1, 0, 3000, 300, 3, 10'000, 10'003, 1000},
        {1s, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::chrono::duration<double>(s.step).count());
        now_ += s.step;
        nic(1).total_received += s.rx1;
        nic(1).total_transmitted += s.tx1;
        nic(2).total_received += s.rx2;
        nic(2).total_transmitted += s.tx2;
        // Rates are computed against the totals seen at the previous collect_sample, or at
        // construction for the first step.
        const SystemSample sample = collect_sample(monitor);
        ASSERT_EQ(sample.networks.size(), 2u);
        for (const NetworkRow& row : sample.networks)
            EXPECT_EQ(row.rx_bps, row.name == "Ethernet" ? s.rate_rx1 : s.rate_rx2) << row.name;
        EXPECT_EQ(sample.metrics.net_rx_bps, s.sum_rx);
        EXPECT_EQ(sample.metrics.net_tx_bps, s.sum_tx);
    }
}

// Traffic and time that pass while the start-up probes run belong to no step: the first rate
// covers only what moved after monitor_new returned.
TEST_F(SystemMonitorTest, FirstRatesExcludeTheProbes) {
    nic(1).name = "Ethernet";
    // The hook runs during NPU detection inside monitor_new and adds 15 s and 50 MB. Because the
    // baseline is taken afterwards, the rate is 1000 bytes over 1 s, while rx_total still reports
    // the whole counter of 50,001,000.
    fake_probes::while_detecting_npu([this] {
        now_ += 15s;
        nic(1).total_received += 50'000'000;
    });
    SystemMonitor monitor = make_monitor();
    now_ += 1s;
    nic(1).total_received += 1000;
    const SystemSample sample = collect_sample(monitor);
    ASSERT_EQ(sample.networks.size(), 1u);
    EXPECT_EQ(sample.networks[0].rx_bps, 1000u);
    EXPECT_EQ(sample.networks[0].rx_total, 50'001'000u);
}

// When a counter drops from 5000 to 100, the rate reads 0 rather than a wrapped value. nic9
// appears only after construction and gets no row, so the interface list is fixed at start-up.
TEST_F(SystemMonitorTest, CounterThatWentDownAndInterfacesAddedLater) {
    nic(1).total_received = 5000;
    SystemMonitor monitor = make_monitor();
    now_ += 1s;
    nic(1).total_received = 100;        // reset by the driver
    nic(9).total_received = 1'000'000;  // plugged in after start-up
    const SystemSample sample = collect_sample(monitor);
    ASSERT_EQ(sample.networks.size(), 1u);
    EXPECT_EQ(sample.networks[0].name, "nic1");
    EXPECT_EQ(sample.networks[0].rx_bps, 0u);
    EXPECT_EQ(sample.networks[0].link_status, "接続中");
}

// With no rows, both summed rates stay at 0.
TEST_F(SystemMonitorTest, NoInterfaces) {
    SystemMonitor monitor = make_monitor();
    now_ += 1s;
    const SystemSample sample = collect_sample(monitor);
    EXPECT_TRUE(sample.networks.empty());
    EXPECT_EQ(sample.metrics.net_rx_bps, 0u);
    EXPECT_EQ(sample.metrics.net_tx_bps, 0u);
}

// The volume list is fixed at start-up, so F: never appears, and only free space is read again on
// each step. A volume with total 0 keeps its listed available_space of 0 instead of the 77 just
// read. A failed read (nullopt) keeps E:'s previous 100.
TEST_F(SystemMonitorTest, VolumesRefreshFreeSpaceOnly) {
    auto volume = [](std::string mount, std::uint64_t total, std::uint64_t free) {
        fake_sysinfo::FakeVolume v;
        v.volume.mount_point = std::move(mount);
        v.volume.name = "label";
        v.volume.file_system = "NTFS";
        v.volume.total_space = total;
        v.volume.available_space = free;
        v.free_space = free;
        return v;
    };
    auto& vols = fake_sysinfo::machine().volumes;
    vols = {volume("C:\\", 1000, 400), volume("D:\\", 0, 0), volume("E:\\", 500, 100)};
    vols[2].volume.removable = true;
    SystemMonitor monitor = make_monitor();

    vols[0].free_space = 300;                 // read anew
    vols[1].free_space = 77;                  // total 0: keeps the listed value
    vols[2].free_space = std::nullopt;        // the read fails: keeps the previous value
    vols.push_back(volume("F:\\", 100, 50));  // mounted after start-up
    const SystemSample sample = collect_sample(monitor);
    ASSERT_EQ(sample.volumes.size(), 3u);
    EXPECT_EQ(sample.volumes[0].mount_point, "C:\\");
    EXPECT_EQ(sample.volumes[0].available_space, 300u);
    EXPECT_EQ(sample.volumes[0].total_space, 1000u);
    EXPECT_EQ(sample.volumes[0].file_system, "NTFS");
    EXPECT_EQ(sample.volumes[1].available_space, 0u);
    EXPECT_EQ(sample.volumes[2].available_space, 100u);
    EXPECT_TRUE(sample.volumes[2].removable);
    // The back-end sample labels its disks from the same rows.
    ASSERT_EQ(fake_sample::calls().last_volumes.size(), 3u);
    EXPECT_EQ(fake_sample::calls().last_volumes[0].available_space, 300u);
}

// While hardware.npu is unavailable, npu_pct is forced to 0 in the totals and in each process row,
// and other loads such as gpu_pct pass through. collect_sample checks hardware.npu on every step,
// so assigning it between steps takes effect at once without probing again.
TEST_F(SystemMonitorTest, NpuLoadZeroedWhileNoNpuIsKnown) {
    auto backend_sample = [] {
        BackendSample s;
        s.metrics.npu_pct = 42;
        s.metrics.gpu_pct = 7;
        s.processes.resize(2);
        s.processes[0].pid = 4;
        s.processes[0].npu_pct = 30;
        s.processes[1].pid = 8;
        s.processes[1].npu_pct = 12;
        return s;
    };
    SystemMonitor monitor = make_monitor();
    ASSERT_FALSE(monitor.hardware.npu.available());
    // Supplies the back-end values that this step reports.
    fake_sample::push(backend_sample());
    SystemSample sample = collect_sample(monitor);
    EXPECT_EQ(sample.metrics.npu_pct, 0);
    EXPECT_EQ(sample.metrics.gpu_pct, 7);
    for (const auto& p : sample.processes) EXPECT_EQ(p.npu_pct, 0) << p.pid;

    // A rescan found one: from the next step on the load stays as measured.
    monitor.hardware.npu = NpuStatus{NpuInfo{"NPU", "Vendor", std::nullopt}};
    fake_sample::push(backend_sample());
    sample = collect_sample(monitor);
    EXPECT_EQ(sample.metrics.npu_pct, 42);
    ASSERT_EQ(sample.processes.size(), 2u);
    EXPECT_EQ(sample.processes[0].npu_pct, 30);
    EXPECT_EQ(sample.processes[1].npu_pct, 12);
    EXPECT_EQ(fake_probes::calls().detect_npu, 1);  // never again after start-up
}

// Each window is named after the running process with its pid, and pid 300 is not running, so it
// gets "Unknown". The window fake receives the running pids in ascending order.
TEST_F(SystemMonitorTest, RowsFollowTheRunningProcesses) {
    auto& procs = fake_sysinfo::machine().processes;
    procs[4] = fake_sysinfo::process("System");
    procs[100] = fake_sysinfo::process("explorer.exe", 4);
    procs[200] = fake_sysinfo::process("notepad.exe", 100);
    fake_windows::set({{"Untitled - Notepad", 0x1234, 200, true}, {"Gone", 0x99, 300, false}});
    SystemMonitor monitor = make_monitor();

    now_ += 1s;
    SystemSample first = collect_sample(monitor);
    ASSERT_EQ(first.processes.size(), 3u);
    ASSERT_EQ(first.windows.size(), 2u);
    EXPECT_EQ(first.windows[0].process_name, "notepad.exe");
    EXPECT_EQ(first.windows[1].process_name, "Unknown");
    EXPECT_EQ(fake_windows::calls().last_pids, (std::vector<std::uint32_t>{4, 100, 200}));

    // Once pid 200 has gone, its row disappears and its window falls back to "Unknown". The window
    // list is enumerated once per step, giving 2 calls in total.
    procs.erase(200);  // ended between the steps
    now_ += 1s;
    SystemSample second = collect_sample(monitor);
    std::vector<std::uint32_t> pids;
    for (const auto& p : second.processes) pids.push_back(p.pid);
    EXPECT_EQ(pids, (std::vector<std::uint32_t>{4, 100}));
    EXPECT_EQ(second.windows[0].process_name, "Unknown");
    EXPECT_EQ(fake_windows::calls().enum_app_windows, 2);
}

}  // namespace
