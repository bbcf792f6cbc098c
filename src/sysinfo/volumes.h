#pragma once
// The mounted volumes (drive letters) of the machine. Listed once; refresh() updates only the
// free space, so a volume mounted later is not added. Listing and refreshing never wait on an
// unreachable network drive and never raise the system's "no disk" box.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sysinfo {

enum class DriveType : std::uint8_t { Unknown, Removable, Fixed, Remote, CdRom, RamDisk };

struct Volume {
    std::string mount_point;  // "C:\"
    std::string name;         // the volume label, may be empty
    std::string file_system;  // "NTFS", "FAT32", ...
    DriveType type = DriveType::Unknown;
    std::uint64_t total_space = 0;      // bytes
    std::uint64_t available_space = 0;  // free bytes (all users); writable by the caller
    bool removable = false;             // removable media, or a hot-pluggable device
};

class Volumes {
public:
    Volumes() = default;  // no volumes
    // Every drive letter whose media is present; drives without media are left out.
    static Volumes list_mounted();

    // For each volume with a non-zero total: its free space, read anew; a failed read keeps
    // the previous value. Volumes with total 0 keep their listed values.
    void refresh();

    const std::vector<Volume>& list() const& { return volumes_; }
    std::vector<Volume>& list() & { return volumes_; }
    // On a temporary (`Volumes::list_mounted().list()`), the list itself, not a reference into it.
    std::vector<Volume> list() && { return std::move(volumes_); }

private:
    std::vector<Volume> volumes_;
    // Free-space queries of network drives still running on their own threads.
    struct Pending;
    std::shared_ptr<Pending> pending_;
};

}  // namespace sysinfo
