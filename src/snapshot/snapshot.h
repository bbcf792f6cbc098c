#pragma once
// The system snapshot: the machine's facts, the figures of the last refresh and the process,
// service and network lists, saved as one pretty JSON file that the user names.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "monitor/monitor_records.h"
#include "platform/file_dialogs.h"
#include "sys_backend/records.h"

namespace snapshot {

// Read access to what the application currently holds; nothing is sampled anew.
struct SnapshotSource {
    const monitor::HardwareInfo& hardware;
    const sys_backend::PerfMetrics& performance;
    const std::vector<sys_backend::ProcessRow>& processes;
    const std::vector<sys_backend::ServiceInfo>& services;
    const std::vector<monitor::NetworkRow>& networks;
};

// The bytes of the file, `timestamp` being the text of its "timestamp" member. Every object
// lists its members sorted by key bytes; lists keep the order they are given in.
std::string snapshot_text(const SnapshotSource& source, const std::string& timestamp);

// "Pellora_Snapshot_20250101_093005.json" for that local time.
std::string snapshot_default_name(std::chrono::system_clock::time_point when);

using SnapshotClock = std::function<std::chrono::system_clock::time_point()>;

// The File menu's export: the save dialog with the default name and a "JSON" filter, then the
// file, stamped with the local time after the dialog has closed. Returns the status message
// ("スナップショットを保存しました: {path}" or "保存エラー: {error}"), or none when the
// user cancelled. `now` defaults to the system clock.
std::optional<std::string> save_snapshot(platform::FileDialogs& dialogs, const SnapshotSource& source,
                                         const SnapshotClock& now = {});

}  // namespace snapshot
