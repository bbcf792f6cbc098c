/*
 * Probes the Win32 side of the disk figures: a bitmask signature of which drive letters and
 * physical drives exist, the storage bus and product name of one device, drive types by letter,
 * and the disk step of a sample. Device access runs behind a thread error-mode guard, so touching
 * an empty drive fails at once instead of prompting. sample_disks reads the six disk counter
 * arrays from the query's current collection and hands them, with the volume rows, the label cache
 * and a WinDriveProbe, to disk_sample_from.
 */
#include "sys_backend/win/disk_sample.h"

#include <winioctl.h>

#include <array>
#include <cstring>
#include <string>

#include "platform/win/handles.h"
#include "platform/win/wide.h"

namespace sys_backend {

namespace {

// Keeps the system from asking the user to insert a disk while an empty drive is touched.
class NoCriticalErrorBox {
public:
    // old_ holds the previous mode only when the call succeeds, so the destructor restores it only
    // then and a failed set leaves the thread's mode untouched.
    NoCriticalErrorBox() { changed_ = SetThreadErrorMode(SEM_FAILCRITICALERRORS, &old_) != FALSE; }
    ~NoCriticalErrorBox() {
        if (changed_) SetThreadErrorMode(old_, nullptr);
    }
    NoCriticalErrorBox(const NoCriticalErrorBox&) = delete;
    NoCriticalErrorBox& operator=(const NoCriticalErrorBox&) = delete;

private:
    DWORD old_ = 0;
    bool changed_ = false;
};

// No access rights: enough for the storage property query and the existence test, and it
// needs no elevation.
platform::UniqueHandle open_device(const std::wstring& path) {
    // Desired access 0 with read and write sharing, so the open does not clash with others holding
    // the device; OPEN_EXISTING creates nothing, and a failed open yields a handle that tests
    // false.
    return platform::UniqueHandle(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

std::uint64_t drive_set_signature() {
    NoCriticalErrorBox guard;
    std::uint64_t physical = 0;
    // Only PhysicalDrive0 to 15 are tried; each one that opens sets bit n, so drives 0 and 2 give
    // 0b101 = 5.
    for (unsigned n = 0; n < 16; ++n) {
        if (open_device(L"\\\\.\\PhysicalDrive" + std::to_wstring(n))) physical |= std::uint64_t{1} << n;
    }
    // The 32-bit logical drive mask (bit 0 is A:) sits above the 16 physical bits, so the two
    // never overlap: only C: (4) and PhysicalDrive0 give (4 << 16) | 1 = 0x40001.
    return (static_cast<std::uint64_t>(GetLogicalDrives()) << 16) | physical;
}

std::optional<StorageBusInfo> drive_bus_label(std::string_view device_path) {
    NoCriticalErrorBox guard;
    std::optional<StorageBusInfo> none;
    platform::UniqueHandle device = open_device(platform::widen(device_path));
    if (!device) return none;

    STORAGE_PROPERTY_QUERY query;
    std::memset(&query, 0, sizeof query);
    query.PropertyId = StorageDeviceProperty;
    query.QueryType = PropertyStandardQuery;
    // Aligned for the descriptor header; the product string, if any, follows inside the same 512
    // bytes at ProductIdOffset.
    alignas(STORAGE_DEVICE_DESCRIPTOR) std::array<std::uint8_t, 512> buffer{};
    DWORD returned = 0;
    const BOOL done = DeviceIoControl(device.get(), IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, buffer.data(),
                                      static_cast<DWORD>(buffer.size()), &returned, nullptr);
    // The handle is closed as soon as the query returns; everything after works on the buffer
    // alone.
    device.reset();
    // A reply too short to hold even the fixed descriptor counts as a failure.
    if (!done || returned < sizeof(STORAGE_DEVICE_DESCRIPTOR)) return none;

    STORAGE_DEVICE_DESCRIPTOR descriptor;
    // The fixed header is copied out of the byte buffer rather than read through a cast of it.
    std::memcpy(&descriptor, buffer.data(), sizeof descriptor);
    return storage_bus_info(static_cast<std::uint32_t>(descriptor.BusType), descriptor.RemovableMedia != 0, buffer,
                            descriptor.ProductIdOffset);
}

std::optional<StorageBusInfo> WinDriveProbe::bus_info(std::string_view device_path) {
    return drive_bus_label(device_path);
}

DriveType WinDriveProbe::drive_type(char letter) {
    // The root as GetDriveTypeW wants it, e.g. 'C' gives "C:\"; the letter is used as given.
    const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', L'\0'};
    const UINT type = GetDriveTypeW(root);
    // The cast relies on DriveType's values matching the Win32 codes up to RamDisk; any larger
    // code becomes Unknown.
    return type <= static_cast<UINT>(DriveType::RamDisk) ? static_cast<DriveType>(type) : DriveType::Unknown;
}

DiskCounterArrays read_disk_counters(const PdhQuery& q) {
    DiskCounterArrays arrays;
    // Each array is nullopt when the query is closed or that counter could not be added.
    arrays.phys_read = pdh_read(q, q.phys_read);
    arrays.phys_write = pdh_read(q, q.phys_write);
    arrays.phys_time = pdh_read(q, q.phys_time);
    arrays.log_read = pdh_read(q, q.log_read);
    arrays.log_write = pdh_read(q, q.log_write);
    arrays.log_time = pdh_read(q, q.log_time);
    return arrays;
}

DiskSample sample_disks(const PdhQuery& q, DiskLabelCache& cache, const std::vector<VolumeRow>& volumes) {
    // The guard spans the whole step, including any probe calls made inside disk_sample_from.
    NoCriticalErrorBox guard;
    WinDriveProbe probe;
    return disk_sample_from(read_disk_counters(q), volumes, cache, probe);
}

}  // namespace sys_backend
