#pragma once
// Per-disk rates, drive labels and disk totals of one sample, from the readings of the six
// disk counters, the drive letters of the instances, the drive types and the volume rows.
// Pure apart from the device queries, which go through DriveProbe so that recorded answers
// of real machines can stand in for them.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sys_backend/counter_array.h"
#include "sys_backend/records.h"

namespace sys_backend {

// Figures of one disk counter instance.
struct DiskRates {
    std::uint64_t read_bps = 0;
    std::uint64_t write_bps = 0;
    float busy_pct = 0;  // 0..100
};

// Instance name -> rates, in byte order of the names.
using DiskRatesMap = std::map<std::string, DiskRates>;

// What the storage driver says of one device.
struct StorageBusInfo {
    std::string label;  // kind text ("外部/USB", "リムーバブル", "内蔵", ...)
    bool external = false;
    std::string product;  // trimmed, may be empty
};

// A drive's row label and whether it counts as external.
struct DiskLabel {
    DiskBus bus = DiskBus::Internal;
    std::string label;
    bool operator==(const DiskLabel&) const = default;
};

// Labels already worked out, by instance text; emptied when the drive set changes.
using DiskLabelCache = std::unordered_map<std::string, DiskLabel>;

// The values GetDriveTypeW returns.
enum class DriveType : std::uint32_t {
    Unknown = 0,
    NoRootDir = 1,
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CdRom = 5,
    RamDisk = 6,
};

// The device queries behind the labels.
class DriveProbe {
public:
    virtual ~DriveProbe() = default;
    // `device_path` such as "\\.\PhysicalDrive0" or "\\.\E:"; nullopt when the device cannot
    // be opened or queried.
    virtual std::optional<StorageBusInfo> bus_info(std::string_view device_path) = 0;
    // The drive type of the root "X:\" of an upper-case letter.
    virtual DriveType drive_type(char letter) = 0;
};

// A rate from a counter value: negative values and values that are not numbers are 0, others
// rounded to the nearest integer (halves away from zero), saturating at the largest u64 (+inf
// included).
std::uint64_t round_rate_u64(double value);

// Rates by instance from the read, write and "% Disk Time" readings (each may be absent).
DiskRatesMap disk_rates_by_instance(const std::optional<CounterArray>& read, const std::optional<CounterArray>& write,
                                    const std::optional<CounterArray>& time);

// The upper-case drive letters of a text ("1 D: E:" -> "DE"): each ASCII letter right before a
// ":" that is not the first byte, once each, in order of first appearance.
std::string drive_letters_in(std::string_view text);

// The kind, external flag and product of a STORAGE_DEVICE_DESCRIPTOR's BusType and
// RemovableMedia, with the product name read from the descriptor buffer at `product_offset`
// (used only when it lies from 1 to the buffer's size - 1).
StorageBusInfo storage_bus_info(std::uint32_t bus_type, bool removable_media, std::span<const std::uint8_t> descriptor,
                                std::uint32_t product_offset);

// The label of one instance ("0 C:", "HarddiskVolume1", "E:"), served from `cache` when it
// is there, else worked out through `probe` and stored in `cache`.
DiskLabel disk_drive_label(DiskLabelCache& cache, DriveProbe& probe, std::string_view instance,
                           std::string_view letters, const std::vector<VolumeRow>& volumes);

// The readings of the six disk counters; nullopt where a counter is absent.
struct DiskCounterArrays {
    std::optional<CounterArray> phys_read, phys_write, phys_time;
    std::optional<CounterArray> log_read, log_write, log_time;
};

struct DiskTotals {
    std::uint64_t read_bps = 0;
    std::uint64_t write_bps = 0;
    float active_pct = 0;
};

// The disk rows of one sample and the totals before the fallback to the processes' rates.
struct DiskSample {
    std::vector<DiskStat> rows;
    DiskTotals totals;
};

// One row per physical disk, then rows for the logical disks and volumes whose letters no
// earlier row covers; totals from the "_Total" instances, else from the rows.
DiskSample disk_sample_from(const DiskCounterArrays& counters, const std::vector<VolumeRow>& volumes,
                            DiskLabelCache& cache, DriveProbe& probe);

// The sample's disk totals: when a total rate is 0 and there is no row at all, the sum of the
// process rows' rate of that direction takes its place. `active_pct` is clamped to 0..100.
DiskTotals disk_totals_with_fallback(const DiskSample& disks, std::uint64_t process_read_bps_sum,
                                     std::uint64_t process_write_bps_sum);

}  // namespace sys_backend
