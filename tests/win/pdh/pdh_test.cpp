// The counter query and the disk step against the real system. Wine has none of the GPU, NPU
// or disk counters, so there the query opens with all nine absent and the disk rows come
// from the volumes alone.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sys_backend/win/disk_sample.h"
#include "sys_backend/win/pdh_query.h"

using sys_backend::DiskBus;
using sys_backend::DiskCounterArrays;
using sys_backend::DiskLabelCache;
using sys_backend::DiskSample;
using sys_backend::DriveType;
using sys_backend::EngineLoad;
using sys_backend::PdhQuery;
using sys_backend::VolumeRow;
using sys_backend::WinDriveProbe;
using sys_backend::disk_totals_with_fallback;
using sys_backend::drive_bus_label;
using sys_backend::drive_set_signature;
using sys_backend::pdh_add_counter;
using sys_backend::pdh_close_query;
using sys_backend::pdh_collect;
using sys_backend::pdh_engine_load;
using sys_backend::pdh_open_query;
using sys_backend::pdh_read;
using sys_backend::read_disk_counters;
using sys_backend::sample_disks;

namespace {

// Only Wine's ntdll exports wine_get_version, so a found address means the tests run under Wine.
bool on_wine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// Gathers the nine optional counters in one fixed order, so a test can check all of them in one
// loop.
std::vector<std::optional<PDH_HCOUNTER>> counters_of(const PdhQuery& q) {
    return {q.gpu_engine, q.gpu_memory, q.npu_engine, q.phys_read, q.phys_write,
            q.phys_time,  q.log_read,   q.log_write,  q.log_time};
}

void expect_no_disk_counters(const DiskCounterArrays& d) {
    EXPECT_FALSE(d.phys_read);
    EXPECT_FALSE(d.phys_write);
    EXPECT_FALSE(d.phys_time);
    EXPECT_FALSE(d.log_read);
    EXPECT_FALSE(d.log_write);
    EXPECT_FALSE(d.log_time);
}

// What readings look like when no GPU or NPU counter is present: zero loads, no used video memory
// and empty per-process maps.
void expect_idle_engines(const EngineLoad& load) {
    EXPECT_EQ(load.gpu_load, 0);
    EXPECT_EQ(load.npu_load, 0);
    EXPECT_EQ(load.gpu_vram_used_bytes, 0u);
    EXPECT_TRUE(load.gpu_by_pid.empty());
    EXPECT_TRUE(load.npu_by_pid.empty());
    EXPECT_TRUE(load.npu_gpu_by_pid.empty());
}

// pdh_read must give nothing for an absent counter, and collecting and reading must still work
// when all nine are absent.
TEST(CounterQuery, OpensWithTheMissingCountersAbsent) {
    if (!on_wine()) GTEST_SKIP() << "a real machine has the disk counters";
    PdhQuery q = pdh_open_query();
    ASSERT_TRUE(q.open);
    EXPECT_TRUE(q.query);
    for (const auto& counter : counters_of(q)) {
        EXPECT_FALSE(counter);
        EXPECT_FALSE(pdh_read(q, counter));
    }
    pdh_collect(q);
    expect_idle_engines(pdh_engine_load(q));
    expect_no_disk_counters(read_disk_counters(q));
}

// A path the counter library knows is added; an unknown object, an unknown counter, an empty
// string, a path without a backslash and bytes that are not valid UTF-8 must all be refused, not
// added as broken counters.
TEST(CounterQuery, AddsOnlyPathsTheCounterLibraryKnows) {
    PdhQuery q = pdh_open_query();
    ASSERT_TRUE(q.open);
    EXPECT_TRUE(pdh_add_counter(q.query.get(), "\\Processor(_Total)\\% Processor Time"));
    const char* unknown[] = {
        "\\No Such Object(*)\\Nothing", "\\Processor(_Total)\\No Such Counter", "", "no backslash",
        "\\\xFF\xFE(*)\\\xED\xA0\x80",  // invalid UTF-8 becomes U+FFFD
    };
    for (const char* path : unknown) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(pdh_add_counter(q.query.get(), path));
    }
}

// Closing must clear the open flag, the query handle and every counter, after which collecting and
// both readers must quietly return empty results.
TEST(CounterQuery, ClosedQueryYieldsNothing) {
    PdhQuery q = pdh_open_query();
    ASSERT_TRUE(q.open);
    pdh_close_query(q);
    EXPECT_FALSE(q.open);
    EXPECT_FALSE(q.query);
    for (const auto& counter : counters_of(q)) EXPECT_FALSE(counter);
    pdh_collect(q);  // a closed query is left alone
    expect_idle_engines(pdh_engine_load(q));
    expect_no_disk_counters(read_disk_counters(q));

    // What a change of the drive set does: a new query in place of the closed one.
    q = pdh_open_query();
    EXPECT_TRUE(q.open);
    EXPECT_TRUE(q.query);
}

// The drive mask sits from bit 16 upward: with only A: and C: mapped the mask is 5, so the
// signature lies between 5 << 16 = 327680 and 393215, and two calls in a row must agree.
TEST(DriveSet, SignatureIsStableAndHoldsTheDriveLetters) {
    const std::uint64_t first = drive_set_signature();
    const std::uint64_t second = drive_set_signature();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first >> 16, static_cast<std::uint64_t>(GetLogicalDrives()));
}

// Searches from Z (bit 25) down to D (bit 3) for an unmapped letter; with only C: and D: mapped it
// returns 'Z', and it returns 0 only when D through Z are all taken.
char unused_letter() {
    const DWORD mask = GetLogicalDrives();
    for (int i = 25; i >= 3; --i) {
        if (!(mask & (1u << i))) return static_cast<char>('A' + i);
    }
    return 0;
}

// Nonexistent physical drives, an unmapped letter, an empty string, text that is no device path
// and a path with a non-ASCII letter must all yield no label.
TEST(DriveBusLabel, MissingDevicesGiveNothing) {
    const char letter = unused_letter();
    ASSERT_NE(letter, 0);
    const std::string paths[] = {
        "\\\\.\\PhysicalDrive15", "\\\\.\\PhysicalDrive99", std::string("\\\\.\\") + letter + ':', "", "no device",
        "\\\\.\\\xFF:",
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(drive_bus_label(path));
    }
}

TEST(DriveBusLabel, WineAnswersForItsSystemDrive) {
    if (!on_wine()) GTEST_SKIP() << "pinned to Wine's answers";
    for (const char* path : {"\\\\.\\PhysicalDrive0", "\\\\.\\C:"}) {
        SCOPED_TRACE(path);
        const auto info = drive_bus_label(path);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->label, "内蔵");
        EXPECT_FALSE(info->external);
    }
}

// The unmapped letter must report that no root directory exists, the same answer as for a letter
// with nothing behind it.
TEST(DriveTypeOfLetter, OfMappedAndUnmappedLetters) {
    WinDriveProbe probe;
    EXPECT_EQ(probe.drive_type('C'), DriveType::Fixed);
    EXPECT_EQ(probe.drive_type(unused_letter()), DriveType::NoRootDir);
}

// Builds one row per mapped letter in letter order, with a mount point such as "C:\" and NTFS;
// every other field keeps its default.
std::vector<VolumeRow> volumes_of_the_machine() {
    std::vector<VolumeRow> volumes;
    const DWORD mask = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if (!(mask & (1u << i))) continue;
        VolumeRow v;
        v.mount_point = std::string(1, static_cast<char>('A' + i)) + ":\\";
        v.file_system = "NTFS";
        volumes.push_back(v);
    }
    return volumes;
}

TEST(SampleDisks, RowsComeFromTheVolumes) {
    if (!on_wine()) GTEST_SKIP() << "a real machine has the disk counters";
    PdhQuery q = pdh_open_query();
    std::vector<VolumeRow> volumes = volumes_of_the_machine();
    ASSERT_FALSE(volumes.empty());
    volumes.front().name = "  System ";
    volumes.push_back(volumes.front());  // a second volume on the same letter adds no row

    // The mode is compared after sampling to check that sample_disks restores any error mode it
    // sets while probing drives.
    DWORD mode_before = GetThreadErrorMode();
    DiskLabelCache cache;
    const DiskSample s = sample_disks(q, cache, volumes);
    EXPECT_EQ(GetThreadErrorMode(), mode_before);

    // The duplicate is dropped, so a machine with A: and C: gives two rows from three volumes, in
    // the volumes' order.
    ASSERT_EQ(s.rows.size(), volumes.size() - 1);
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        const std::string inst = volumes[i].mount_point.substr(0, 2);
        SCOPED_TRACE(inst);
        EXPECT_EQ(s.rows[i].id, "V:" + inst);
        // rfind with a start position of 0 checks only for a prefix, such as "C: [".
        EXPECT_EQ(s.rows[i].name.rfind(inst + " [", 0), 0u) << s.rows[i].name;
        EXPECT_EQ(s.rows[i].read_bps, 0u);
        EXPECT_EQ(s.rows[i].write_bps, 0u);
        EXPECT_EQ(s.rows[i].active_pct, 0);
        EXPECT_TRUE(cache.contains(inst));
    }
    // The name "  System " is trimmed and follows the bus label, so C: gives "C: [内蔵] System".
    if (volumes.front().mount_point == "C:\\") {
        EXPECT_EQ(s.rows.front().name, "C: [内蔵] System");  // Wine answers C: as internal
    }
    EXPECT_EQ(s.totals.read_bps, 0u);
    EXPECT_EQ(s.totals.write_bps, 0u);
    EXPECT_EQ(s.totals.active_pct, 0);
    // There are rows, so the processes' rates do not stand in.
    EXPECT_EQ(disk_totals_with_fallback(s, 1000, 2000).read_bps, 0u);

    // A closed query gives the same rows, served from the cache.
    const DiskSample again = sample_disks(PdhQuery{}, cache, volumes);
    ASSERT_EQ(again.rows.size(), s.rows.size());
    for (std::size_t i = 0; i < s.rows.size(); ++i) EXPECT_EQ(again.rows[i].name, s.rows[i].name);
}

// A fixed drive marked as removable stands in for a stick; the removable flag alone must make the
// row external.
TEST(SampleDisks, RemovableVolumeCountsAsExternal) {
    std::vector<VolumeRow> volumes = volumes_of_the_machine();
    ASSERT_FALSE(volumes.empty());
    VolumeRow& stick = volumes.back();
    stick.name = "STICK";
    stick.removable = true;
    const std::string inst = stick.mount_point.substr(0, 2);
    WinDriveProbe probe;
    // A drive that is not fixed, or one whose bus already says external, would not show that the
    // flag alone makes the row external.
    if (probe.drive_type(inst[0]) != DriveType::Fixed) GTEST_SKIP() << "needs a fixed drive to stand in";
    if (const auto info = drive_bus_label("\\\\.\\" + inst); info && info->external) {
        GTEST_SKIP() << "the drive is already external by its bus";
    }

    DiskLabelCache cache;
    // A default PdhQuery is not open, so the rows come from the volumes and the bus probe alone.
    const DiskSample s = sample_disks(PdhQuery{}, cache, volumes);
    ASSERT_FALSE(s.rows.empty());
    EXPECT_EQ(s.rows.back().id, "V:" + inst);
    EXPECT_EQ(s.rows.back().name, inst + " [外部] STICK");
    EXPECT_EQ(s.rows.back().bus, DiskBus::External);
}

}  // namespace
