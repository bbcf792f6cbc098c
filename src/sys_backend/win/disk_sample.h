#pragma once
// The Win32 side of the disk figures: the drive-set signature, the storage driver's bus type
// and product name of a device, drive types, and the disk step of a sample.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "sys_backend/disk_rates.h"
#include "sys_backend/records.h"
#include "sys_backend/win/pdh_query.h"

namespace sys_backend {

// GetLogicalDrives() << 16, OR one bit for each of "\\.\PhysicalDrive0" to 15 that opens.
std::uint64_t drive_set_signature();

// IOCTL_STORAGE_QUERY_PROPERTY on `device_path` (UTF-8, such as "\\.\PhysicalDrive0" or
// "\\.\E:"), opened with no access rights so that no elevation is needed. nullopt when the
// device cannot be opened or queried.
std::optional<StorageBusInfo> drive_bus_label(std::string_view device_path);

// DriveProbe on the real machine: drive_bus_label and GetDriveTypeW.
class WinDriveProbe final : public DriveProbe {
public:
    std::optional<StorageBusInfo> bus_info(std::string_view device_path) override;
    DriveType drive_type(char letter) override;
};

// The six disk counters of the query's current collection.
DiskCounterArrays read_disk_counters(const PdhQuery& q);

// The disk step of a sample: rows and totals (before the fallback to the processes' rates,
// see disk_totals_with_fallback) from the query's current collection, the volume rows and
// the label cache, which it fills. No "no disk" box can appear while it runs.
DiskSample sample_disks(const PdhQuery& q, DiskLabelCache& cache, const std::vector<VolumeRow>& volumes);

}  // namespace sys_backend
