#pragma once
// Records shared by every subsystem: what one back-end sample yields, services, windows,
// sessions and the NPU probe's result. Plain values with public fields. Window handles cross
// the seam as integers so that portable code never sees a Windows type.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sys_backend {

using WindowHandle = std::uint64_t;

enum class DiskBus : std::uint8_t { Internal, External };

// One disk or drive of PerfMetrics::disk_drives.
struct DiskStat {
    std::string id;    // physical-disk instance, "L:" + logical-disk instance, or "V:" + "C:"
    std::string name;  // display label
    DiskBus bus = DiskBus::Internal;
    std::uint64_t read_bps = 0;
    std::uint64_t write_bps = 0;
    float active_pct = 0;
};

// The machine-wide figures of one sample. Percentages 0..100, rates in bytes per second.
struct PerfMetrics {
    float cpu_total_pct = 0;
    float cpu_kernel_pct = 0;
    std::vector<float> cpu_per_core_pct;
    std::uint64_t mem_used_bytes = 0;
    std::uint64_t mem_total_bytes = 0;
    std::uint64_t mem_cached_bytes = 0;
    std::uint64_t commit_used_bytes = 0;
    std::uint64_t commit_limit_bytes = 0;
    std::uint64_t commit_peak_bytes = 0;
    std::uint64_t kernel_paged_bytes = 0;
    std::uint64_t kernel_nonpaged_bytes = 0;
    std::uint64_t handle_count = 0;
    std::uint64_t thread_count = 0;
    std::uint64_t process_count = 0;
    std::uint64_t uptime_secs = 0;
    float gpu_pct = 0;
    std::uint64_t gpu_vram_used_bytes = 0;
    float npu_pct = 0;
    std::uint64_t disk_read_bps = 0;
    std::uint64_t disk_write_bps = 0;
    float disk_active_pct = 0;
    std::vector<DiskStat> disk_drives;
    std::uint64_t net_rx_bps = 0;
    std::uint64_t net_tx_bps = 0;
};

// One process.
struct ProcessRow {
    std::uint32_t pid = 0;
    std::uint32_t parent_pid = 0;  // 0: none
    std::string name;
    std::string user;
    std::string exe_path;
    std::string cmd_line;
    float cpu_pct = 0;
    std::uint64_t mem_bytes = 0;
    std::uint64_t virtual_bytes = 0;
    float gpu_pct = 0;
    float npu_pct = 0;
    std::uint64_t disk_read_bps = 0;
    std::uint64_t disk_write_bps = 0;
    std::uint32_t thread_count = 0;
    std::string priority_label;
    std::uint64_t start_time_unix = 0;
    // FILETIME ticks (100 ns since 1601) of the process's creation, 0 when unknown. With the PID
    // it tells this process from a later one that the system gives the same PID.
    std::uint64_t creation_time = 0;
};

// One mounted volume.
struct VolumeRow {
    std::string mount_point;
    std::string name;
    std::string file_system;
    std::uint64_t total_space = 0;
    std::uint64_t available_space = 0;
    bool removable = false;
};

enum class ServiceState : std::uint8_t { Running, StartPending, StopPending, Paused, Stopped, Unknown };
enum class ServiceStartType : std::uint8_t { Auto, AutoDelayed, Manual, Disabled, Unknown };
enum class ServiceOp : std::uint8_t { Start, Stop, Restart };

// One Win32 service.
struct ServiceInfo {
    std::string name;  // key name
    std::string display_name;
    ServiceState status = ServiceState::Unknown;
    ServiceStartType startup = ServiceStartType::Unknown;
    std::uint32_t pid = 0;
    std::string binary_path;
    std::string account;
    std::string description;
};

// One top-level application window.
struct AppWindowRow {
    std::string title;
    std::string process_name;
    WindowHandle hwnd = 0;
    std::uint32_t pid = 0;
    bool responding = true;
};

// One interactive user session.
struct UserSessionRow {
    std::string user;
    std::string session_id;
    std::string state;
    std::string session_name;
};

struct NpuInfo {
    std::string name;
    std::string vendor;
    std::optional<std::uint32_t> cores_hint;
};

// NotDetected when `info` is empty, Available otherwise.
struct NpuStatus {
    std::optional<NpuInfo> info;
    bool available() const { return info.has_value(); }
};

}  // namespace sys_backend
