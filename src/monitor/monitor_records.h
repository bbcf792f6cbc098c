/*
 * Plain record types of the monitoring model, with no behaviour of their own: the machine's fixed
 * facts, one network interface, and the results of one sampling step bundled together.
 */
#pragma once
// Records of the monitoring model: the machine's fixed facts, the network rows and what one
// sampling step yields.
#include <cstdint>
#include <string>
#include <vector>

#include "sys_backend/records.h"

namespace monitor {

struct HardwareInfo {
    std::string os_name;
    std::string os_version;
    std::string host_name;
    std::string arch;
    std::string cpu_brand;
    std::uint64_t physical_cores = 1;
    std::uint64_t logical_cores = 1;
    std::uint64_t total_mem_bytes = 0;
    std::string gpu_name;
    std::uint64_t gpu_vram_bytes = 0;
    sys_backend::NpuStatus npu;
};

// One interface as network_row fills it: rates are per second over the last step, the cumulative
// totals alone decide link_status, and network_row leaves link_speed_mbps at 0.
struct NetworkRow {
    std::string name;
    std::uint64_t rx_bps = 0;
    std::uint64_t tx_bps = 0;
    std::uint64_t rx_total = 0;
    std::uint64_t tx_total = 0;
    std::string mac_address;
    std::string link_status;
    std::uint64_t link_speed_mbps = 0;
};

// Everything one sampling step yields, held together so that it can be passed on as one value.
struct SystemSample {
    sys_backend::PerfMetrics metrics;
    std::vector<sys_backend::ProcessRow> processes;
    std::vector<sys_backend::AppWindowRow> windows;
    std::vector<NetworkRow> networks;
    std::vector<sys_backend::VolumeRow> volumes;
};

}  // namespace monitor
