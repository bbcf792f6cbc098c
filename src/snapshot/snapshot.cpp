/*
 * Builds the snapshot's JSON tree from the application's current records and saves it. Each record
 * type has its own builder that turns a record into an object. list_node maps a vector through a
 * builder in its given order, and snapshot_text puts the sections under one root and pretty-prints
 * it. Member order in the builders does not matter, since pretty_json sorts keys. save_snapshot
 * runs the dialog, builds the whole text and then writes it, returning a status message, or none
 * on cancel.
 */
#include "snapshot/snapshot.h"

#include <exception>
#include <utility>

#include "platform/local_time.h"
#include "snapshot/json_tree.h"

using monitor::HardwareInfo;
using monitor::NetworkRow;
using sys_backend::DiskBus;
using sys_backend::DiskStat;
using sys_backend::NpuInfo;
using sys_backend::NpuStatus;
using sys_backend::PerfMetrics;
using sys_backend::ProcessRow;
using sys_backend::ServiceInfo;
using sys_backend::ServiceStartType;
using sys_backend::ServiceState;

namespace snapshot {

namespace {

// Integers stay the integer alternative; a float is widened to double exactly and later printed by
// json_number.
JsonNode num(std::uint64_t v) { return {v}; }
JsonNode num(float v) { return {static_cast<double>(v)}; }
JsonNode text(const std::string& v) { return {v}; }

// Unknown and any value outside the listed enumerators fall through to the shared "Unknown"
// return.
const char* start_type_name(ServiceStartType t) {
    switch (t) {
    case ServiceStartType::Auto: return "Auto";
    case ServiceStartType::AutoDelayed: return "AutoDelayed";
    case ServiceStartType::Manual: return "Manual";
    case ServiceStartType::Disabled: return "Disabled";
    case ServiceStartType::Unknown: break;
    }
    return "Unknown";
}

const char* state_name(ServiceState s) {
    switch (s) {
    case ServiceState::Running: return "Running";
    case ServiceState::StartPending: return "StartPending";
    case ServiceState::StopPending: return "StopPending";
    case ServiceState::Paused: return "Paused";
    case ServiceState::Stopped: return "Stopped";
    case ServiceState::Unknown: break;
    }
    return "Unknown";
}

JsonNode npu_node(const NpuStatus& npu) {
    // Without info the NPU is the bare string "NotDetected"; with it, the NPU is an object whose
    // one member "Available" holds the details, with a missing core hint as null.
    if (!npu.info) return text("NotDetected");
    const NpuInfo& info = *npu.info;
    JsonNode cores = info.cores_hint ? num(std::uint64_t{*info.cores_hint}) : JsonNode{nullptr};
    JsonObject available{{"cores_hint", std::move(cores)}, {"name", text(info.name)}, {"vendor", text(info.vendor)}};
    return {JsonObject{{"Available", {std::move(available)}}}};
}

// Machine facts as they are held, with the NPU nested through npu_node.
JsonNode hardware_node(const HardwareInfo& h) {
    return {JsonObject{
        {"os_name", text(h.os_name)},
        {"os_version", text(h.os_version)},
        {"host_name", text(h.host_name)},
        {"arch", text(h.arch)},
        {"cpu_brand", text(h.cpu_brand)},
        {"physical_cores", num(h.physical_cores)},
        {"logical_cores", num(h.logical_cores)},
        {"total_mem_bytes", num(h.total_mem_bytes)},
        {"gpu_name", text(h.gpu_name)},
        {"gpu_vram_bytes", num(h.gpu_vram_bytes)},
        {"npu", npu_node(h.npu)},
    }};
}

// Any bus other than External is written as "Internal".
JsonNode disk_node(const DiskStat& d) {
    return {JsonObject{
        {"id", text(d.id)},
        {"name", text(d.name)},
        {"bus", text(d.bus == DiskBus::External ? "External" : "Internal")},
        {"read_bps", num(d.read_bps)},
        {"write_bps", num(d.write_bps)},
        {"active_pct", num(d.active_pct)},
    }};
}

JsonNode performance_node(const PerfMetrics& m) {
    JsonArray per_core;
    per_core.reserve(m.cpu_per_core_pct.size());
    // Each core's percentage is its own element, in the order the metrics hold them.
    for (const float v : m.cpu_per_core_pct) per_core.push_back(num(v));
    JsonArray disks;
    disks.reserve(m.disk_drives.size());
    for (const DiskStat& d : m.disk_drives) disks.push_back(disk_node(d));
    return {JsonObject{
        {"cpu_total_pct", num(m.cpu_total_pct)},
        {"cpu_kernel_pct", num(m.cpu_kernel_pct)},
        {"cpu_per_core_pct", {std::move(per_core)}},
        {"mem_used_bytes", num(m.mem_used_bytes)},
        {"mem_total_bytes", num(m.mem_total_bytes)},
        {"mem_cached_bytes", num(m.mem_cached_bytes)},
        {"commit_used_bytes", num(m.commit_used_bytes)},
        {"commit_limit_bytes", num(m.commit_limit_bytes)},
        {"commit_peak_bytes", num(m.commit_peak_bytes)},
        {"kernel_paged_bytes", num(m.kernel_paged_bytes)},
        {"kernel_nonpaged_bytes", num(m.kernel_nonpaged_bytes)},
        {"handle_count", num(m.handle_count)},
        {"thread_count", num(m.thread_count)},
        {"process_count", num(m.process_count)},
        {"uptime_secs", num(m.uptime_secs)},
        {"gpu_pct", num(m.gpu_pct)},
        {"gpu_vram_used_bytes", num(m.gpu_vram_used_bytes)},
        {"npu_pct", num(m.npu_pct)},
        {"disk_read_bps", num(m.disk_read_bps)},
        {"disk_write_bps", num(m.disk_write_bps)},
        {"disk_active_pct", num(m.disk_active_pct)},
        {"disk_drives", {std::move(disks)}},
        {"net_rx_bps", num(m.net_rx_bps)},
        {"net_tx_bps", num(m.net_tx_bps)},
    }};
}

// The braces widen each ID to uint64_t without narrowing, which selects the integer overload.
JsonNode process_node(const ProcessRow& p) {
    return {JsonObject{
        {"pid", num(std::uint64_t{p.pid})},
        {"parent_pid", num(std::uint64_t{p.parent_pid})},
        {"name", text(p.name)},
        {"user", text(p.user)},
        {"exe_path", text(p.exe_path)},
        {"cmd_line", text(p.cmd_line)},
        {"cpu_pct", num(p.cpu_pct)},
        {"mem_bytes", num(p.mem_bytes)},
        {"virtual_bytes", num(p.virtual_bytes)},
        {"gpu_pct", num(p.gpu_pct)},
        {"npu_pct", num(p.npu_pct)},
        {"disk_read_bps", num(p.disk_read_bps)},
        {"disk_write_bps", num(p.disk_write_bps)},
        {"thread_count", num(std::uint64_t{p.thread_count})},
        {"priority_label", text(p.priority_label)},
        {"start_time_unix", num(p.start_time_unix)},
    }};
}

// Status and startup are written as names, never as the enums' numbers.
JsonNode service_node(const ServiceInfo& s) {
    return {JsonObject{
        {"name", text(s.name)},
        {"display_name", text(s.display_name)},
        {"status", text(state_name(s.status))},
        {"startup", text(start_type_name(s.startup))},
        {"pid", num(std::uint64_t{s.pid})},
        {"binary_path", text(s.binary_path)},
        {"account", text(s.account)},
        {"description", text(s.description)},
    }};
}

JsonNode network_node(const NetworkRow& n) {
    return {JsonObject{
        {"name", text(n.name)},
        {"rx_bps", num(n.rx_bps)},
        {"tx_bps", num(n.tx_bps)},
        {"rx_total", num(n.rx_total)},
        {"tx_total", num(n.tx_total)},
        {"mac_address", text(n.mac_address)},
        {"link_status", text(n.link_status)},
        {"link_speed_mbps", num(n.link_speed_mbps)},
    }};
}

// Maps each row through make into one array that keeps the rows' order; an empty vector prints as
// "[]".
template <class Row, class Make>
JsonNode list_node(const std::vector<Row>& rows, Make make) {
    JsonArray array;
    array.reserve(rows.size());
    for (const Row& row : rows) array.push_back(make(row));
    return {std::move(array)};
}

}  // namespace

std::string snapshot_text(const SnapshotSource& source, const std::string& timestamp) {
    // The caller supplies the timestamp text, so the output depends only on the arguments.
    const JsonNode root{JsonObject{
        {"timestamp", text(timestamp)},
        {"hardware", hardware_node(source.hardware)},
        {"performance", performance_node(source.performance)},
        {"processes", list_node(source.processes, process_node)},
        {"services", list_node(source.services, service_node)},
        {"networks", list_node(source.networks, network_node)},
    }};
    return pretty_json(root);
}

std::string snapshot_default_name(std::chrono::system_clock::time_point when) {
    // The local time as year, month, day, underscore, hours, minutes and seconds, between a fixed
    // prefix and ".json".
    return "Pellora_Snapshot_" + platform::format_local_time(when, "%Y%m%d_%H%M%S") + ".json";
}

std::optional<std::string> save_snapshot(platform::FileDialogs& dialogs, const SnapshotSource& source,
                                         const SnapshotClock& now) {
    // The clock is read twice: once for the default name before the dialog, and once for the
    // timestamp after it closes, so the two can differ.
    const auto clock = [&now] { return now ? now() : std::chrono::system_clock::now(); };
    // The dialog gets the default name and a filter for .json files; its result is the chosen
    // path.
    const auto path = dialogs.save(snapshot_default_name(clock()), {"JSON", "json"});
    // None tells the caller that the user cancelled.
    if (!path) return std::nullopt;
    // The whole text first: a failure to build it never leaves a partial file.
    std::string bytes;
    // Any std::exception while building, bad_alloc included, becomes an error status; nothing is
    // written, because the write comes after.
    try {
        bytes = snapshot_text(source, platform::rfc3339_local(clock()));
    } catch (const std::exception& e) {
        return "保存エラー: " + std::string(e.what());
    }
    // The write's own error text follows the error prefix; on success the message names the chosen
    // path.
    const platform::Status written = dialogs.write_file(*path, bytes);
    if (!written) return "保存エラー: " + written.error();
    return "スナップショットを保存しました: " + *path;
}

}  // namespace snapshot
