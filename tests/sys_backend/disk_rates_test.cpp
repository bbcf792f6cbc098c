/*
 * Tests how sys_backend turns disk counter readings into a DiskSample: rounding rates into u64,
 * merging the read, write and busy-time arrays by instance, finding drive letters in instance
 * names, naming a disk from its bus, drive type and volumes, and building rows and totals.
 * RecordedProbe stands in for the device queries, answering from maps the test fills and logging
 * each device path asked, so a test checks both the label and which devices were opened. The
 * DiskLabelCache is owned by each test, which lets it check what was stored and that later calls
 * are served from it.
 */
#include "sys_backend/disk_rates.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using sys_backend::CounterArray;
using sys_backend::DiskBus;
using sys_backend::DiskCounterArrays;
using sys_backend::DiskLabel;
using sys_backend::DiskLabelCache;
using sys_backend::DiskRatesMap;
using sys_backend::DiskSample;
using sys_backend::DiskStat;
using sys_backend::DiskTotals;
using sys_backend::DriveProbe;
using sys_backend::DriveType;
using sys_backend::StorageBusInfo;
using sys_backend::VolumeRow;
using sys_backend::disk_drive_label;
using sys_backend::disk_rates_by_instance;
using sys_backend::disk_sample_from;
using sys_backend::disk_totals_with_fallback;
using sys_backend::drive_letters_in;
using sys_backend::round_rate_u64;
using sys_backend::storage_bus_info;

namespace {

constexpr std::uint64_t kMaxU64 = std::numeric_limits<std::uint64_t>::max();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Answers recorded from a machine, and a log of what was asked.
class RecordedProbe : public DriveProbe {
public:
    std::map<std::string, StorageBusInfo, std::less<>> devices;  // device path -> answer
    std::map<char, DriveType> types;                             // missing letters are fixed
    std::vector<std::string> asked;                              // device paths, in order
    int type_queries = 0;

    // The path is logged before the lookup, so a path with no scripted answer still shows in
    // `asked`; nullopt is what the label code gets for such a device.
    std::optional<StorageBusInfo> bus_info(std::string_view device_path) override {
        asked.emplace_back(device_path);
        const auto it = devices.find(device_path);
        if (it == devices.end()) return std::nullopt;
        return it->second;
    }
    // Letters without a script answer Fixed, so only the other drive types need scripting.
    DriveType drive_type(char letter) override {
        ++type_queries;
        const auto it = types.find(letter);
        return it == types.end() ? DriveType::Fixed : it->second;
    }
};

VolumeRow volume(std::string mount_point, std::string name, bool removable = false) {
    VolumeRow v;
    v.mount_point = std::move(mount_point);
    v.name = std::move(name);
    v.file_system = "NTFS";
    v.removable = removable;
    return v;
}

// kNvme is internal with a product name and kUsbDisk external; their labels and products reappear
// verbatim in the expected disk names.
const StorageBusInfo kNvme{"内蔵", false, "Samsung SSD 980 PRO 1TB"};
const StorageBusInfo kUsbDisk{"外部/USB", true, "SanDisk Extreme 55AE"};

// Rounds half away from zero (0.5 to 1, 2.5 to 3), gives 0 for negatives and NaN, and the u64
// maximum for +inf and anything at or above 2^64; 1e19 still fits exactly.
TEST(DiskRate, RoundsAndSaturates) {
    struct Case {
        double value;
        std::uint64_t rate;
    };
    // clang-format off
    const Case cases[] = {
        {0, 0},          {0.49, 0},      {0.5, 1},     {1.5, 2},
        {2.5, 3},        {1048576.4, 1048576},          {-0.5, 0},
        {-3e9, 0},       {kNaN, 0},      {kInf, kMaxU64}, {-kInf, 0},
        {1e19, 10000000000000000000u},   {18446744073709551615.0, kMaxU64},
        {1e300, kMaxU64},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(round_rate_u64(c.value), c.rate);
    }
}

TEST(DiskRatesByInstance, MergesTheThreeReadings) {
    // The rows are the union of the three arrays' instances: "2" is only in read and time, "3 F:"
    // only in write, "4 G:", "5 H:" and "6" only in time, and each missing reading becomes zero.
    const CounterArray read = {{"0 C:", 4096.4}, {"1 D: E:", 2.5}, {"_Total", 4099}, {"2", -10}};
    const CounterArray write = {{"0 C:", 1e30}, {"3 F:", kNaN}};
    const CounterArray time = {{"0 C:", 250}, {"1 D: E:", 37.5}, {"4 G:", kNaN},
                               {"2", -1},     {"5 H:", kInf},    {"6", -kInf}};
    const DiskRatesMap rates = disk_rates_by_instance(read, write, time);

    struct Expect {
        const char* instance;
        std::uint64_t read_bps;
        std::uint64_t write_bps;
        float busy_pct;
    };
    // Map order is byte order, so "_Total" (underscore) follows the digits. Worked: "0 C:" reads
    // 4096.4 to 4096, writes 1e30 to the maximum, busy 250 clamped to 100; "1 D: E:" reads 2.5 to
    // 3; +inf busy gives 100, NaN and negatives 0.
    const Expect expected[] = {
        {"0 C:", 4096, kMaxU64, 100},  // "% Disk Time" above 100 is reported as 100
        {"1 D: E:", 3, 0, 37.5f},     {"2", 0, 0, 0}, {"3 F:", 0, 0, 0},      {"4 G:", 0, 0, 0},
        {"5 H:", 0, 0, 100},          {"6", 0, 0, 0}, {"_Total", 4099, 0, 0},
    };
    ASSERT_EQ(rates.size(), std::size(expected));
    auto it = rates.begin();
    for (const auto& e : expected) {
        SCOPED_TRACE(e.instance);
        EXPECT_EQ(it->first, e.instance);
        EXPECT_EQ(it->second.read_bps, e.read_bps);
        EXPECT_EQ(it->second.write_bps, e.write_bps);
        EXPECT_FLOAT_EQ(it->second.busy_pct, e.busy_pct);
        ++it;
    }
}

TEST(DiskRatesByInstance, AbsentCountersGiveNothing) {
    // With no arrays at all the map is empty; a lone time array still yields rows, with zero
    // rates.
    EXPECT_TRUE(disk_rates_by_instance(std::nullopt, std::nullopt, std::nullopt).empty());
    const DiskRatesMap only_time = disk_rates_by_instance(std::nullopt, std::nullopt, CounterArray{{"C:", 5}});
    ASSERT_EQ(only_time.size(), 1u);
    EXPECT_EQ(only_time.at("C:").read_bps, 0u);
    EXPECT_FLOAT_EQ(only_time.at("C:").busy_pct, 5);
}

// A letter counts only when an ASCII letter stands right before a colon: lower case is raised,
// repeats are dropped, first-seen order is kept ("2 E: D:" gives "ED"), and a colon inside a path
// still counts ("C:\mnt\d:" gives "CD").
TEST(DriveLetters, FoundBeforeEachColon) {
    struct Case {
        std::string_view text;
        std::string_view letters;
    };
    // clang-format off
    const Case cases[] = {
        {"0 C:", "C"},
        {"1 D: E:", "DE"},
        {"C:", "C"},
        {"c:", "C"},
        {"E:\\", "E"},
        {"C: c: D:", "CD"},
        {"2 E: D:", "ED"},
        {"_Total", ""},
        {"HarddiskVolume1", ""},
        {"\\\\?\\Volume{3f2a1c44-0000-0000-0000-100000000000}\\", ""},
        {":C", ""},
        {"1:", ""},
        {"_:", ""},
        {"", ""},
        {"\xC3\x84:", ""},
        {"C:\\mnt\\d:", "CD"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(drive_letters_in(c.text), c.letters);
    }
}

// A zeroed 512-byte descriptor with `bytes` copied at `offset` and cut at the buffer's end;
// callers keep offset below 512.
std::vector<std::uint8_t> descriptor_with_product(std::uint32_t offset, std::string_view bytes) {
    std::vector<std::uint8_t> buf(512, 0);
    std::memcpy(buf.data() + offset, bytes.data(), std::min<std::size_t>(bytes.size(), buf.size() - offset));
    return buf;
}

// The external flag follows the bus number's kind; bus 7 stays USB with or without the removable
// flag, while 3 and 0xFFFFFFFF take the removable label only because the flag is set. The
// descriptor is empty, so no product comes out.
TEST(StorageBus, KindFromBusTypeAndRemovableFlag) {
    struct Case {
        std::uint32_t bus;
        bool removable;
        std::string_view label;
        bool external;
    };
    // clang-format off
    const Case cases[] = {
        {4, false, "外部/1394", true},  {6, false, "外部/FC", true},   {7, false, "外部/USB", true},
        {7, true, "外部/USB", true},    {9, false, "外部/iSCSI", true}, {12, false, "外部/SD", true},
        {13, false, "外部/MMC", true},  {15, false, "仮想/VHD", true},  {11, false, "内蔵", false},
        {17, false, "内蔵", false},     {3, true, "リムーバブル", true}, {0, false, "内蔵", false},
        {0xFFFFFFFF, true, "リムーバブル", true},
    };
    // clang-format on
    const std::vector<std::uint8_t> empty(512, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bus);
        const StorageBusInfo info = storage_bus_info(c.bus, c.removable, empty, 0);
        EXPECT_EQ(info.label, c.label);
        EXPECT_EQ(info.external, c.external);
        EXPECT_EQ(info.product, "");
    }
}

// The product starts at the descriptor's offset, is trimmed of blanks, ends at the first NUL or at
// the buffer's end (offset 508 leaves exactly four bytes), and turns each invalid byte into
// U+FFFD; offset 0, or an offset at or past the end, gives none.
TEST(StorageBus, ProductNameFromTheDescriptor) {
    struct Case {
        const char* name;
        std::uint32_t offset;
        std::string_view bytes;
        std::string_view product;
    };
    // clang-format off
    const Case cases[] = {
        {"padded", 56, "  Samsung SSD 980 PRO 1TB   ", "Samsung SSD 980 PRO 1TB"},
        {"stops at the first zero", 40, std::string_view("WDC WD10\0junk", 13), "WDC WD10"},
        {"offset zero means none", 0, "Disk", ""},
        {"offset past the buffer", 512, "", ""},
        {"runs to the end of the buffer", 508, "ABCD", "ABCD"},
        {"invalid bytes", 40, "Disk\xFF\xFE", "Disk\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"blanks only", 40, "    ", ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto buf = descriptor_with_product(c.offset < 512 ? c.offset : 0, c.bytes);
        EXPECT_EQ(storage_bus_info(11, false, buf, c.offset).product, c.product);
    }
    EXPECT_EQ(storage_bus_info(11, false, {}, 0xFFFFFFFF).product, "");
}

struct LabelCase {
    const char* name;
    std::string instance;
    std::map<std::string, StorageBusInfo, std::less<>> devices;
    std::map<char, DriveType> types;
    std::vector<VolumeRow> volumes;
    std::string label;
    DiskBus bus;
    std::vector<std::string> asked;
};

// clang-format off
const std::vector<LabelCase> kLabelCases = {
    {"internal disk with two named volumes", "0 C: D:", {{"\\\\.\\PhysicalDrive0", kNvme}}, {},
     {volume("C:\\", "System"), volume("D:\\", "Data"), volume("E:\\", "Other")},
     "0 C: D: [内蔵] System/Data", DiskBus::Internal,
     {"\\\\.\\PhysicalDrive0", "\\\\.\\C:", "\\\\.\\D:"}},
    {"blank volume names fall back to the product", "0 C:", {{"\\\\.\\PhysicalDrive0", kNvme}}, {},
     {volume("C:\\", "   ")}, "0 C: [内蔵] Samsung SSD 980 PRO 1TB", DiskBus::Internal,
     {"\\\\.\\PhysicalDrive0", "\\\\.\\C:"}},
    {"disk without letters, bus or product: short form", "2", {}, {}, {}, "2 [内蔵]",
     DiskBus::Internal, {"\\\\.\\PhysicalDrive2"}},
    {"USB disk with fixed letters asks no more", "1 E:", {{"\\\\.\\PhysicalDrive1", kUsbDisk}}, {},
     {volume("E:\\", "BACKUP")}, "1 E: [外部/USB] BACKUP", DiskBus::External, {"\\\\.\\PhysicalDrive1"}},
    {"removable letter on an internal bus", "3 F:", {}, {{'F', DriveType::Removable}}, {},
     "3 F: [リムーバブル]", DiskBus::External, {"\\\\.\\PhysicalDrive3"}},
    {"removable letter keeps the bus kind", "1 E:", {{"\\\\.\\PhysicalDrive1", kUsbDisk}},
     {{'E', DriveType::Removable}}, {}, "1 E: [外部/USB] SanDisk Extreme 55AE", DiskBus::External,
     {"\\\\.\\PhysicalDrive1"}},
    {"network drive", "Z:", {}, {{'Z', DriveType::Remote}}, {volume("Z:\\", "share")},
     "Z: [ネットワーク] share", DiskBus::External, {}},
    {"network overrides the bus kind", "1 E:", {{"\\\\.\\PhysicalDrive1", kUsbDisk}},
     {{'E', DriveType::Remote}}, {}, "1 E: [ネットワーク] SanDisk Extreme 55AE", DiskBus::External,
     {"\\\\.\\PhysicalDrive1"}},
    {"optical drive", "R:", {}, {{'R', DriveType::CdRom}}, {}, "R: [光学/CD]", DiskBus::External, {}},
    {"RAM disk", "L:", {}, {{'L', DriveType::RamDisk}}, {}, "L: [RAMDisk]", DiskBus::External, {}},
    {"external volume device behind a fixed letter", "HarddiskVolume7 G:",
     {{"\\\\.\\G:", StorageBusInfo{"外部/SD", true, "SD Card"}}}, {}, {}, "HarddiskVolume7 G: [外部/SD] SD Card",
     DiskBus::External, {"\\\\.\\G:"}},
    {"internal volume device lends its product", "C:",
     {{"\\\\.\\C:", StorageBusInfo{"内蔵", false, "KINGSTON SA400"}}}, {}, {}, "C: [内蔵] KINGSTON SA400",
     DiskBus::Internal, {"\\\\.\\C:"}},
    {"the disk's product comes before the volume device's", "0 C:",
     {{"\\\\.\\PhysicalDrive0", kNvme}, {"\\\\.\\C:", StorageBusInfo{"内蔵", false, "Other"}}}, {}, {},
     "0 C: [内蔵] Samsung SSD 980 PRO 1TB", DiskBus::Internal, {"\\\\.\\PhysicalDrive0", "\\\\.\\C:"}},
    {"removable flag of the volume list", "E:", {}, {}, {volume("E:\\", "STICK", true)},
     "E: [外部] STICK", DiskBus::External, {"\\\\.\\E:"}},
    {"only the first volume on a letter counts", "C:", {}, {},
     {volume("C:\\", "First"), volume("C:\\mnt\\", "Second", true)}, "C: [内蔵] First",
     DiskBus::Internal, {"\\\\.\\C:"}},
    {"an unopenable disk stays internal", "0 C:", {}, {}, {}, "0 C: [内蔵]", DiskBus::Internal,
     {"\\\\.\\PhysicalDrive0", "\\\\.\\C:"}},
    {"a plus sign still numbers the disk", "+4", {{"\\\\.\\PhysicalDrive4", kUsbDisk}}, {}, {},
     "+4 [外部/USB] SanDisk Extreme 55AE", DiskBus::External, {"\\\\.\\PhysicalDrive4"}},
    {"leading white space before the number", " 5", {}, {}, {}, " 5 [内蔵]", DiskBus::Internal,
     {"\\\\.\\PhysicalDrive5"}},
    {"a number beyond u32 is no disk", "4294967296 H:", {}, {}, {}, "4294967296 H: [内蔵]",
     DiskBus::Internal, {"\\\\.\\H:"}},
    {"a logical instance asks no physical drive", "HarddiskVolume1", {}, {}, {}, "HarddiskVolume1 [内蔵]",
     DiskBus::Internal, {}},
};
// clang-format on

TEST(DiskDriveLabel, FromBusDriveTypeAndVolumes) {
    // A leading decimal number, after blanks or a '+' and within u32, makes \\.\PhysicalDriveN the
    // first device asked; each letter's \\.\X: follows only while no external bus is known and the
    // letter's drive type is fixed. Remote, CD-ROM and RAM-disk letters ask nothing.
    for (const auto& c : kLabelCases) {
        SCOPED_TRACE(c.name);
        RecordedProbe probe;
        probe.devices = c.devices;
        probe.types = c.types;
        DiskLabelCache cache;
        // The label is the instance, the kind in brackets, then the names of its letters' volumes
        // joined by '/' (blank names skipped, only the first volume per letter, other letters
        // ignored), else the product; with neither it ends at the bracket.
        const DiskLabel got = disk_drive_label(cache, probe, c.instance, drive_letters_in(c.instance), c.volumes);
        // A remote letter's kind beats the bus's, an external bus kind beats a removable letter,
        // and a removable letter or a removable volume flag makes a disk with no external bus
        // external; the physical disk's product comes before a volume device's.
        EXPECT_EQ(got.label, c.label);
        EXPECT_EQ(got.bus, c.bus);
        EXPECT_EQ(probe.asked, c.asked);
        // Each label made is stored under its instance name, even when no device answered.
        EXPECT_EQ(cache.at(c.instance), got);
    }
}

// The cache is keyed by instance name alone, so a changed volume list or probe does not reach a
// label already made.
TEST(DiskDriveLabel, ServedFromTheCacheUntilEmptied) {
    RecordedProbe probe;
    probe.devices["\\\\.\\PhysicalDrive1"] = kUsbDisk;
    DiskLabelCache cache;
    const DiskLabel first = disk_drive_label(cache, probe, "1 E:", "E", {volume("E:\\", "Old")});
    EXPECT_EQ(first.label, "1 E: [外部/USB] Old");

    // A renamed volume and a changed device keep the label made first.
    probe.devices.clear();
    probe.asked.clear();
    probe.type_queries = 0;
    const DiskLabel again = disk_drive_label(cache, probe, "1 E:", "E", {volume("E:\\", "New")});
    EXPECT_EQ(again, first);
    EXPECT_TRUE(probe.asked.empty());
    EXPECT_EQ(probe.type_queries, 0);

    cache.clear();
    // Rebuilt from the probe as it is now: no device answers, so the bus falls back to internal
    // and the new volume name shows.
    EXPECT_EQ(disk_drive_label(cache, probe, "1 E:", "E", {volume("E:\\", "New")}).label, "1 E: [内蔵] New");
}

const DiskStat* find_row(const DiskSample& s, std::string_view id) {
    for (const DiskStat& row : s.rows) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

std::vector<std::string> ids(const DiskSample& s) {
    std::vector<std::string> out;
    for (const DiskStat& row : s.rows) out.push_back(row.id);
    return out;
}

// The physical instances "0 C: D:" and "1 E:" carry every letter, so the logical disks and
// lettered volumes add no rows; HarddiskVolume1 and the GUID-path volume have no letters and add
// none either.
TEST(DiskSampleRows, PhysicalDisksCoverLogicalDisksAndVolumes) {
    DiskCounterArrays counters;
    counters.phys_read = CounterArray{{"0 C: D:", 1000}, {"1 E:", 200}, {"_Total", 1200}};
    counters.phys_write = CounterArray{{"0 C: D:", 50}, {"1 E:", 7}, {"_Total", 57}};
    counters.phys_time = CounterArray{{"0 C: D:", 140}, {"1 E:", 3}, {"_Total", 71.5}};
    counters.log_read = CounterArray{{"C:", 600}, {"D:", 400}, {"E:", 200}, {"HarddiskVolume1", 0}, {"_Total", 1200}};
    counters.log_write = CounterArray{{"C:", 50}, {"E:", 7}, {"_Total", 57}};
    counters.log_time = CounterArray{{"C:", 80}, {"_Total", 33}};
    const std::vector<VolumeRow> volumes = {
        volume("C:\\", "Windows"), volume("D:\\", "Data"), volume("E:\\", "Backup"),
        volume("\\\\?\\Volume{3f2a1c44-0000-0000-0000-100000000000}\\", "Recovery")};
    RecordedProbe probe;
    probe.devices["\\\\.\\PhysicalDrive0"] = kNvme;
    probe.devices["\\\\.\\PhysicalDrive1"] = kUsbDisk;
    DiskLabelCache cache;

    // Row 0 takes the physical readings as given, read 1000 and write 50, with busy 140 clamped to
    // 100; its name joins volumes C: and D:.
    const DiskSample s = disk_sample_from(counters, volumes, cache, probe);
    ASSERT_EQ(ids(s), (std::vector<std::string>{"0 C: D:", "1 E:"}));
    EXPECT_EQ(s.rows[0].name, "0 C: D: [内蔵] Windows/Data");
    EXPECT_EQ(s.rows[0].bus, DiskBus::Internal);
    EXPECT_EQ(s.rows[0].read_bps, 1000u);
    EXPECT_EQ(s.rows[0].write_bps, 50u);
    EXPECT_FLOAT_EQ(s.rows[0].active_pct, 100);
    EXPECT_EQ(s.rows[1].name, "1 E: [外部/USB] Backup");
    EXPECT_EQ(s.rows[1].bus, DiskBus::External);
    // The physical "_Total" wins over the logical one and over the rows' sums.
    EXPECT_EQ(s.totals.read_bps, 1200u);
    EXPECT_EQ(s.totals.write_bps, 57u);
    EXPECT_FLOAT_EQ(s.totals.active_pct, 71.5f);
    EXPECT_EQ(cache.size(), 2u);
}

TEST(DiskSampleRows, UsbStickKnownOnlyFromTheVolumeList) {
    DiskCounterArrays counters;
    counters.phys_read = CounterArray{{"0 C:", 10}, {"_Total", 10}};
    counters.log_read = CounterArray{{"C:", 10}, {"_Total", 10}};
    const std::vector<VolumeRow> volumes = {volume("C:\\", "Windows"), volume("E:\\", "KINGSTON", true)};
    RecordedProbe probe;
    probe.types['E'] = DriveType::Removable;
    DiskLabelCache cache;

    const DiskSample s = disk_sample_from(counters, volumes, cache, probe);
    // A volume whose letter no counter instance carries gets a row "V:" plus its drive, with zero
    // rates; the removable drive type's kind wins over the volume's own removable flag.
    ASSERT_EQ(ids(s), (std::vector<std::string>{"0 C:", "V:E:"}));
    const DiskStat* stick = find_row(s, "V:E:");
    EXPECT_EQ(stick->name, "E: [リムーバブル] KINGSTON");
    EXPECT_EQ(stick->bus, DiskBus::External);
    EXPECT_EQ(stick->read_bps, 0u);
    EXPECT_EQ(stick->write_bps, 0u);
    EXPECT_FLOAT_EQ(stick->active_pct, 0);
    // The cache key is the label's instance text "E:", not the row id "V:E:".
    EXPECT_TRUE(cache.contains("E:"));
}

TEST(DiskSampleRows, LogicalDisksStandInWhereNoPhysicalDiskCovers) {
    DiskCounterArrays counters;
    // A physical instance without letters still gets its row, and covers nothing.
    counters.phys_read = CounterArray{{"0", 5}, {"1 D:", 6}};
    counters.log_read = CounterArray{{"C:", 30}, {"D:", 6}, {"HarddiskVolume3", 9}, {"F: G:", 4}, {"G:", 1}};
    counters.log_time = CounterArray{{"C:", 12.5}};
    const std::vector<VolumeRow> volumes = {volume("C:\\", ""), volume("G:\\", ""), volume("H:\\", "")};
    RecordedProbe probe;
    DiskLabelCache cache;

    // Rows come physical first, then logical ("L:" plus the instance name) for letters no physical
    // instance carries, then volumes ("V:" plus the drive) for letters neither covers; a logical
    // instance without letters, HarddiskVolume3, gets no row.
    const DiskSample s = disk_sample_from(counters, volumes, cache, probe);
    // "G:" is covered by "F: G:"; "H:" comes from the volumes.
    ASSERT_EQ(ids(s), (std::vector<std::string>{"0", "1 D:", "L:C:", "L:F: G:", "V:H:"}));
    EXPECT_EQ(s.rows[2].name, "C: [内蔵]");
    EXPECT_EQ(s.rows[2].read_bps, 30u);
    EXPECT_FLOAT_EQ(s.rows[2].active_pct, 12.5f);
    // No "_Total" at all: the rows' sums and the busiest row.
    EXPECT_EQ(s.totals.read_bps, 5u + 6u + 30u + 4u);
    // The read total 45 counts every row once; V:H: adds nothing and busy is the maximum, 12.5
    // from L:C:, not a sum.
    EXPECT_EQ(s.totals.write_bps, 0u);
    EXPECT_FLOAT_EQ(s.totals.active_pct, 12.5f);
}

// Sorted as strings whatever the array's order, so "10 F:" lands between "1 D:" and "2 E:".
TEST(DiskSampleRows, PhysicalRowsInByteOrderOfTheirNames) {
    DiskCounterArrays counters;
    counters.phys_read = CounterArray{{"2 E:", 1}, {"10 F:", 1}, {"0 C:", 1}, {"1 D:", 1}};
    RecordedProbe probe;
    DiskLabelCache cache;
    EXPECT_EQ(ids(disk_sample_from(counters, {}, cache, probe)),
              (std::vector<std::string>{"0 C:", "1 D:", "10 F:", "2 E:"}));
}

TEST(DiskSampleRows, LogicalTotalWhenThePhysicalOneIsMissing) {
    DiskCounterArrays counters;
    counters.phys_read = CounterArray{{"0 C:", 100}};
    counters.log_read = CounterArray{{"C:", 100}, {"_Total", 0}};
    counters.log_time = CounterArray{{"_Total", 140}};
    RecordedProbe probe;
    DiskLabelCache cache;
    const DiskSample s = disk_sample_from(counters, {}, cache, probe);
    // Taken whatever its values, even a zero read rate beside a busy row.
    EXPECT_EQ(s.totals.read_bps, 0u);
    EXPECT_FLOAT_EQ(s.totals.active_pct, 100);
}

// Each 1.5e19 fits in u64 (about 1.8e19 at most) but their sum does not; the total stops at the
// maximum instead of wrapping.
TEST(DiskSampleRows, RowSumsSaturate) {
    DiskCounterArrays counters;
    counters.phys_write = CounterArray{{"0 C:", 1.5e19}, {"1 D:", 1.5e19}};
    RecordedProbe probe;
    DiskLabelCache cache;
    EXPECT_EQ(disk_sample_from(counters, {}, cache, probe).totals.write_bps, kMaxU64);
}

TEST(DiskSampleRows, WithoutCountersOnlyVolumeRows) {
    const std::vector<VolumeRow> volumes = {volume("C:\\", "System"), volume("D:\\", "")};
    RecordedProbe probe;
    DiskLabelCache cache;
    // Without counters each volume becomes a "V:" row with zero rates, in volume order, and every
    // total is zero.
    const DiskSample s = disk_sample_from(DiskCounterArrays{}, volumes, cache, probe);
    ASSERT_EQ(ids(s), (std::vector<std::string>{"V:C:", "V:D:"}));
    EXPECT_EQ(s.rows[0].name, "C: [内蔵] System");
    EXPECT_EQ(s.totals.read_bps, 0u);
    // Rows exist, so the processes' rates do not stand in.
    const DiskTotals totals = disk_totals_with_fallback(s, 5000, 6000);
    EXPECT_EQ(totals.read_bps, 0u);
    EXPECT_EQ(totals.write_bps, 0u);
}

// Process rates replace each zero rate total on its own, and only when the sample has no row; busy
// time is clamped to 0..100 in every case, NaN and minus infinity to 0, plus infinity to 100.
TEST(DiskTotals, ProcessRatesStandInOnlyWithoutAnyRow) {
    struct Case {
        const char* name;
        bool any_row;
        DiskTotals counted;
        DiskTotals expected;
    };
    const Case cases[] = {
        {"no rows, zero totals", false, {0, 0, 0}, {700, 900, 0}},
        {"no rows, only the write total is zero", false, {300, 0, 20}, {300, 900, 20}},
        {"rows with zero totals", true, {0, 0, 0}, {0, 0, 0}},
        {"rows with totals", true, {10, 20, 30}, {10, 20, 30}},
        {"busy time beyond the range", false, {1, 1, 150}, {1, 1, 100}},
        {"busy time below the range", true, {1, 1, -5}, {1, 1, 0}},
        {"busy time not a number", true, {1, 1, std::numeric_limits<float>::quiet_NaN()}, {1, 1, 0}},
        {"busy time infinite", true, {1, 1, std::numeric_limits<float>::infinity()}, {1, 1, 100}},
        {"busy time minus infinity", true, {1, 1, -std::numeric_limits<float>::infinity()}, {1, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DiskSample s;
        s.totals = c.counted;
        if (c.any_row) s.rows.push_back(DiskStat{});
        const DiskTotals got = disk_totals_with_fallback(s, 700, 900);
        EXPECT_EQ(got.read_bps, c.expected.read_bps);
        EXPECT_EQ(got.write_bps, c.expected.write_bps);
        EXPECT_FLOAT_EQ(got.active_pct, c.expected.active_pct);
    }
}

// A "_Total" instance alone yields no row, so the zero read total falls back to the process rate
// 4242.
TEST(DiskTotals, NoCountersNoVolumesFallsBackToProcesses) {
    RecordedProbe probe;
    DiskLabelCache cache;
    DiskCounterArrays counters;
    counters.phys_read = CounterArray{{"_Total", 0}};
    const DiskSample s = disk_sample_from(counters, {}, cache, probe);
    EXPECT_TRUE(s.rows.empty());
    EXPECT_EQ(disk_totals_with_fallback(s, 4242, 0).read_bps, 4242u);
}

}  // namespace
