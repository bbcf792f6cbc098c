// The back-end sample against the pdh.dll double, which serves counter arrays in the forms a
// Windows 11 machine with a GPU, an NPU and two physical disks gives them: the array reading
// with its size probe, the engine figures per process and the disk rows run for real.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "platform/win/wide.h"
#include "sys_backend/sample.h"
#include "sys_backend/win/win_sampler.h"
#include "sysinfo/system.h"
#include "sysinfo/volumes.h"
#include "win/doubles/doubles_helper.h"

using sys_backend::BackendSample;
using sys_backend::DiskBus;
using sys_backend::DiskStat;
using sys_backend::ProcessRow;
using sys_backend::VolumeRow;
using sys_backend::WinSamplerPtr;
using sys_backend::win_sample;
using sys_backend::win_sampler_new;

namespace {

using doubles_test::ScopedEnvironment;

constexpr std::uint64_t kMiB = 1024 * 1024;

// A process that exists only in the counters.
constexpr const char* kGoneProcess = "pid_4000000000_luid_0x00000000_0x0000D1A3_phys_0_eng_0_engtype_3D\t40\n";

std::string engine(std::uint32_t pid, int eng, const char* type) {
    return "pid_" + std::to_string(pid) + "_luid_0x00000000_0x0000D1A3_phys_0_eng_" + std::to_string(eng) +
           "_engtype_" + type;
}

// Every counter the back end adds, with the instances of a busy machine; `gpu_grows` makes
// the GPU engine array's last instance appear between the size probe and the read.
std::string machine_script(std::uint32_t self, int gpu_grows) {
    std::string s = "counter \\GPU Engine(*)\\Utilization Percentage\n";
    if (gpu_grows) s += "grows " + std::to_string(gpu_grows) + "\n";
    s += engine(self, 0, "3D") + "\t12.5\n";
    s += engine(self, 1, "Copy") + "\t5\n";
    s += engine(self, 2, "VideoDecode") + "\t20\n";
    s += engine(self, 3, "Compute_0") + "\t7.5\n";
    s += engine(self, 4, "3D") + "\t0.0005\n";  // idle: below the threshold
    s += kGoneProcess;
    s += "counter \\GPU Adapter Memory(*)\\Dedicated Usage\n"
         "luid_0x00000000_0x0000D1A3_phys_0\t1610612736\n"
         "luid_0x00000000_0x0001A2B3_phys_0\t536870912\n";
    s += "counter \\NPU Engine(*)\\Utilization Percentage\n";
    s += "pid_" + std::to_string(self) + "_luid_0x00000000_0x0000E5A1_phys_0_eng_0_engtype_Compute\t30\n";
    s += "pid_4000000000_luid_0x00000000_0x0000E5A1_phys_0_eng_0_engtype_Compute\t10\n";
    s += "counter \\PhysicalDisk(*)\\Disk Read Bytes/sec\n0 C:\t1048576\n1 D: E:\t2048.4\n_Total\t1050624\n";
    s += "counter \\PhysicalDisk(*)\\Disk Write Bytes/sec\n0 C:\t524288\n1 D: E:\t0\n_Total\t524288\n";
    s += "counter \\PhysicalDisk(*)\\% Disk Time\n0 C:\t37.5\n1 D: E:\tinf\n_Total\t68.75\n";
    s += "counter \\LogicalDisk(*)\\Disk Read Bytes/sec\nC:\t1048576\nD:\t1024\nE:\t1024\n"
         "HarddiskVolume1\t5\n_Total\t1050629\n";
    s +=
        "counter \\LogicalDisk(*)\\Disk Write Bytes/sec\nC:\t524288\nD:\t0\nE:\t0\nHarddiskVolume1\t0\n_Total\t524288\n";
    s += "counter \\LogicalDisk(*)\\% Disk Time\nC:\t37.5\nD:\t3\nE:\t1\nHarddiskVolume1\t0\n_Total\t41.5\n";
    return s;
}

// The same counters, each without a single instance.
std::string empty_script() {
    std::string s;
    for (const char* path : {"\\GPU Engine(*)\\Utilization Percentage", "\\GPU Adapter Memory(*)\\Dedicated Usage",
                             "\\NPU Engine(*)\\Utilization Percentage", "\\PhysicalDisk(*)\\Disk Read Bytes/sec",
                             "\\PhysicalDisk(*)\\Disk Write Bytes/sec", "\\PhysicalDisk(*)\\% Disk Time",
                             "\\LogicalDisk(*)\\Disk Read Bytes/sec", "\\LogicalDisk(*)\\Disk Write Bytes/sec",
                             "\\LogicalDisk(*)\\% Disk Time"})
        s += std::string("counter ") + path + "\n";
    return s;
}

std::vector<VolumeRow> volume_rows() {
    std::vector<VolumeRow> rows;
    for (const auto& v : sysinfo::Volumes::list_mounted().list())
        rows.push_back({v.mount_point, v.name, v.file_system, v.total_space, v.available_space, v.removable});
    return rows;
}

class SampleWithPdhDouble : public testing::Test {
protected:
    // Writes the script the double reads from the next collection on.
    void script(const std::string& text) {
        std::ofstream(std::filesystem::path(script_path_), std::ios::binary | std::ios::trunc) << text;
    }

    BackendSample step() {
        if (!sampler_) sampler_ = win_sampler_new();
        sys_.refresh_memory();
        sys_.refresh_cpu();
        sys_.refresh_processes();
        return win_sample(sys_, *sampler_, volumes_);
    }

    const ProcessRow* own_row(const BackendSample& s) const {
        for (const ProcessRow& r : s.processes) {
            if (r.pid == self_) return &r;
        }
        return nullptr;
    }

    static std::map<std::string, const DiskStat*> counted_disks(const BackendSample& s) {
        std::map<std::string, const DiskStat*> rows;
        for (const DiskStat& d : s.metrics.disk_drives) {
            if (!d.id.starts_with("V:")) rows[d.id] = &d;  // volume rows come from Wine's own drives
        }
        return rows;
    }

    void TearDown() override { DeleteFileW(script_path_.c_str()); }

    const std::uint32_t self_ = GetCurrentProcessId();
    const std::wstring script_path_ = doubles_test::temp_path(L"pellora-pdh-script");
    const ScopedEnvironment env_{L"PELLORA_PDH_SCRIPT", script_path_};
    sysinfo::System sys_;
    std::vector<VolumeRow> volumes_ = volume_rows();
    WinSamplerPtr sampler_;
};

TEST_F(SampleWithPdhDouble, EngineFiguresPerProcessAndDisksPerDrive) {
    script(machine_script(self_, 0));
    const BackendSample s = step();

    EXPECT_FLOAT_EQ(s.metrics.gpu_pct, 52.5f);  // the busiest type: 3D, 12.5 + 40
    EXPECT_FLOAT_EQ(s.metrics.npu_pct, 40.0f);
    EXPECT_EQ(s.metrics.gpu_vram_used_bytes, 2048 * kMiB);
    const ProcessRow* own = own_row(s);
    ASSERT_NE(own, nullptr);
    EXPECT_FLOAT_EQ(own->gpu_pct, 45.0f);  // all its engines, whatever their type
    EXPECT_FLOAT_EQ(own->npu_pct, 30.0f);

    const auto disks = counted_disks(s);
    ASSERT_EQ(disks.size(), 2u) << "one row per physical drive; the logical disks are covered";
    const DiskStat& c = *disks.at("0 C:");
    EXPECT_TRUE(c.name.starts_with("0 C: [")) << c.name;
    EXPECT_EQ(c.read_bps, 1048576u);
    EXPECT_EQ(c.write_bps, 524288u);
    EXPECT_FLOAT_EQ(c.active_pct, 37.5f);
    const DiskStat& de = *disks.at("1 D: E:");
    EXPECT_TRUE(de.name.starts_with("1 D: E: [")) << de.name;
    EXPECT_EQ(de.read_bps, 2048u);
    EXPECT_FLOAT_EQ(de.active_pct, 100.0f);  // an infinite busy time clamps
    for (const auto& [id, row] : disks) {
        SCOPED_TRACE(id);
        // Wine's drives sit on no storage bus: internal, whatever else the label says.
        EXPECT_EQ(row->bus, DiskBus::Internal);
        EXPECT_NE(row->name.find("]"), std::string::npos);
    }
    EXPECT_EQ(s.metrics.disk_read_bps, 1050624u);  // the physical _Total
    EXPECT_EQ(s.metrics.disk_write_bps, 524288u);
    EXPECT_FLOAT_EQ(s.metrics.disk_active_pct, 68.75f);
}

// An instance that appears between the size probe and the read needs room for its name as
// well as its item, which the two spare items do not give: that one array reads as empty for
// the sample, the other counters are untouched and the next sample reads it again.
TEST_F(SampleWithPdhDouble, GrowingSecondProbeCostsOnlyThatArray) {
    script(machine_script(self_, 1));
    const BackendSample grown = step();
    EXPECT_FLOAT_EQ(grown.metrics.gpu_pct, 0.0f);
    EXPECT_FLOAT_EQ(grown.metrics.npu_pct, 40.0f);
    EXPECT_EQ(grown.metrics.gpu_vram_used_bytes, 2048 * kMiB);
    EXPECT_EQ(counted_disks(grown).size(), 2u);

    script(machine_script(self_, 0));
    const BackendSample next = step();
    EXPECT_FLOAT_EQ(next.metrics.gpu_pct, 52.5f);
    ASSERT_NE(own_row(next), nullptr);
    EXPECT_FLOAT_EQ(own_row(next)->gpu_pct, 45.0f);
}

TEST_F(SampleWithPdhDouble, EmptyArraysLeaveTheVolumesAndZeros) {
    script(empty_script());
    const BackendSample s = step();
    EXPECT_FLOAT_EQ(s.metrics.gpu_pct, 0.0f);
    EXPECT_FLOAT_EQ(s.metrics.npu_pct, 0.0f);
    EXPECT_EQ(s.metrics.gpu_vram_used_bytes, 0u);
    EXPECT_TRUE(counted_disks(s).empty());
    for (const DiskStat& d : s.metrics.disk_drives) EXPECT_EQ(d.read_bps, 0u) << d.id;
    ASSERT_NE(own_row(s), nullptr);
    EXPECT_FLOAT_EQ(own_row(s)->gpu_pct, 0.0f);
}

}  // namespace
