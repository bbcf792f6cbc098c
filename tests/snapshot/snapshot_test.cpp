/*
 * Tests the snapshot export end to end. json_number formats doubles and pretty_json prints a tree
 * with members sorted by key bytes. snapshot_text renders a whole machine picture from a
 * SnapshotSource. save_snapshot asks a dialog for a path, stamps the text with the clock and
 * writes it. Fixture holds the data and bundles it through source(). ScriptedDialogs stands in for
 * the file dialogs and records each call. A fixed time zone and a scripted clock make names and
 * timestamps exact, so save_snapshot's two clock readings, one before the dialog and one after,
 * can be told apart.
 */
#include "snapshot/snapshot.h"

#include "support/scoped_time_zone.h"
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "snapshot/json_tree.h"

using monitor::HardwareInfo;
using monitor::NetworkRow;
using snapshot::JsonArray;
using snapshot::JsonNode;
using snapshot::JsonObject;
using snapshot::SnapshotClock;
using snapshot::SnapshotSource;
using snapshot::json_number;
using snapshot::pretty_json;
using snapshot::save_snapshot;
using snapshot::snapshot_text;
using sys_backend::DiskBus;
using sys_backend::NpuInfo;
using sys_backend::PerfMetrics;
using sys_backend::ProcessRow;
using sys_backend::ServiceInfo;
using sys_backend::ServiceStartType;
using sys_backend::ServiceState;

namespace {

// JSON has no NaN or infinity; json_number renders these as null, as the cases below expect.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Output is the shortest digits that round-trip a double, and whole values keep ".0" so they still
// read as doubles. Plain notation holds from 1e-5 up to below 1e16; beyond that an exponent with
// an explicit sign is used, as in "1e+16" and "5e-324". Float inputs show their widening error:
// 12.3f becomes 12.300000190734863.
TEST(JsonNumber, ShortestDigitsAndNotation) {
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {100.0, "100.0"},
        {-2.5, "-2.5"},
        {1.0, "1.0"},
        // 32-bit values widened exactly, then the shortest digits of the double.
        {12.3f, "12.300000190734863"},
        {0.1f, "0.10000000149011612"},
        {1e-7f, "1.0000000116860974e-7"},
        {1e16f, "1.0000000272564224e+16"},
        // Plain notation from 1e-5 up to below 1e16.
        {1e-5, "0.00001"},
        {0.00012, "0.00012"},
        {9.999999999999999e-6, "9.999999999999999e-6"},
        {9999999999999998.0, "9999999999999998.0"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e+16"},
        {-1e16, "-1e+16"},
        {1.2345678901234568e17, "1.2345678901234568e+17"},
        {1.5e300, "1.5e+300"},
        {5e-324, "5e-324"},
        // Not a number of JSON.
        {kNaN, "null"},
        {kInf, "null"},
        {-kInf, "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(json_number(c.value), c.expected);
    }
}

// Sorting is by raw bytes. So "B" (0x42) comes before "a", "_" (0x5F) falls between "Z" and "z",
// and "a_b" precedes "ab" because '_' is below 'b'.
TEST(PrettyJson, SortsMembersByKeyBytesAtEveryLevel) {
    // Members are inserted out of order, so any order in the output comes from the printer. Array
    // elements are not sorted.
    const JsonNode tree{JsonObject{
        {"b", {std::uint64_t{1}}},
        {"a_b", {JsonObject{{"z", {nullptr}}, {"_", {std::string("u")}}, {"Z", {JsonArray{}}}}}},
        {"ab", {JsonArray{{JsonObject{}}, {JsonObject{{"y", {2.0}}, {"x", {kNaN}}}}}}},
        {"a", {std::string("q\"\\/\x01日本")}},
        {"B", {JsonObject{}}},
    }};
    EXPECT_EQ(pretty_json(tree),
              "{\n"
              "  \"B\": {},\n"
              "  \"a\": \"q\\\"\\\\/\\u0001日本\",\n"
              "  \"a_b\": {\n"
              "    \"Z\": [],\n"
              "    \"_\": \"u\",\n"
              "    \"z\": null\n"
              "  },\n"
              "  \"ab\": [\n"
              "    {},\n"
              "    {\n"
              "      \"x\": null,\n"
              "      \"y\": 2.0\n"
              "    }\n"
              "  ],\n"
              "  \"b\": 1\n"
              "}");
}

// A small but complete picture of a machine.
struct Fixture {
    // Tests change these members before calling source(), which bundles them as they then stand.
    HardwareInfo hardware;
    PerfMetrics performance;
    std::vector<ProcessRow> processes;
    std::vector<ServiceInfo> services;
    std::vector<NetworkRow> networks;

    // Each numeric field gets a distinct value, so a field landing under the wrong key shows in
    // the expected text. Edge values test the number paths: NaN, infinity, the largest uint64 and
    // float widening.
    Fixture() {
        // Fields are positional; npu is left default, which the expected text renders as
        // "NotDetected".
        hardware = {"Windows 11 Pro", "10.0.22631", "PC-01",    "x86_64", "Intel(R) Core(TM) i7", 1, 2,
                    17179869184,      "GPU \"X\"",  4294967296, {}};
        performance.cpu_total_pct = 12.3f;
        performance.cpu_kernel_pct = 100.0f;
        // The NaN core renders as null inside the array, and its position is kept.
        performance.cpu_per_core_pct = {0.1f, std::numeric_limits<float>::quiet_NaN()};
        performance.mem_used_bytes = 1;
        performance.mem_total_bytes = 2;
        performance.mem_cached_bytes = 3;
        performance.commit_used_bytes = 4;
        performance.commit_limit_bytes = 5;
        performance.commit_peak_bytes = 6;
        performance.kernel_paged_bytes = 7;
        performance.kernel_nonpaged_bytes = 8;
        performance.handle_count = 9;
        performance.thread_count = 10;
        performance.process_count = 11;
        performance.uptime_secs = 12;
        performance.gpu_pct = 1e-7f;
        performance.gpu_vram_used_bytes = 13;
        performance.npu_pct = 0;
        performance.disk_read_bps = 14;
        performance.disk_write_bps = 15;
        // An infinite percentage is written as null, like NaN.
        performance.disk_active_pct = std::numeric_limits<float>::infinity();
        performance.disk_drives = {{"0 C:", "ディスク 0 (C:)", DiskBus::External, 16, 17, 2.5f}};
        // Rendered as the exact integer 18446744073709551615, so 64-bit counters are never passed
        // through a double.
        performance.net_rx_bps = std::numeric_limits<std::uint64_t>::max();
        performance.net_tx_bps = 0;
        ProcessRow p;
        p.pid = 4321;
        p.parent_pid = 4;
        p.name = "メモ帳.exe";
        p.user = "PC-01\\ユーザー";
        p.exe_path = "C:\\Windows\\notepad.exe";
        p.cmd_line = "\"C:\\Windows\\notepad.exe\" a\tb";
        // A float of 1e16 is at the plain-notation limit, so it is expected in exponent form.
        p.cpu_pct = 1e16f;
        p.mem_bytes = 1048576;
        p.virtual_bytes = 2097152;
        p.thread_count = 3;
        p.priority_label = "通常";
        p.start_time_unix = 1735691405;
        processes = {p};
        networks = {{"Ethernet", 1, 2, 3, 4, "00:11:22:33:44:55", "Up", 1000}};
    }

    // Re-read after any change to the members so the test renders the current data.
    SnapshotSource source() const { return {hardware, performance, processes, services, networks}; }
};

// Expected bytes for the fixture. Every object is key-sorted, process fields left at their
// defaults show as 0 or 0.0 by type, and the text has no newline after the closing brace.
constexpr const char* kFixtureSnapshot = R"json({
  "hardware": {
    "arch": "x86_64",
    "cpu_brand": "Intel(R) Core(TM) i7",
    "gpu_name": "GPU \"X\"",
    "gpu_vram_bytes": 4294967296,
    "host_name": "PC-01",
    "logical_cores": 2,
    "npu": "NotDetected",
    "os_name": "Windows 11 Pro",
    "os_version": "10.0.22631",
    "physical_cores": 1,
    "total_mem_bytes": 17179869184
  },
  "networks": [
    {
      "link_speed_mbps": 1000,
      "link_status": "Up",
      "mac_address": "00:11:22:33:44:55",
      "name": "Ethernet",
      "rx_bps": 1,
      "rx_total": 3,
      "tx_bps": 2,
      "tx_total": 4
    }
  ],
  "performance": {
    "commit_limit_bytes": 5,
    "commit_peak_bytes": 6,
    "commit_used_bytes": 4,
    "cpu_kernel_pct": 100.0,
    "cpu_per_core_pct": [
      0.10000000149011612,
      null
    ],
    "cpu_total_pct": 12.300000190734863,
    "disk_active_pct": null,
    "disk_drives": [
      {
        "active_pct": 2.5,
        "bus": "External",
        "id": "0 C:",
        "name": "ディスク 0 (C:)",
        "read_bps": 16,
        "write_bps": 17
      }
    ],
    "disk_read_bps": 14,
    "disk_write_bps": 15,
    "gpu_pct": 1.0000000116860974e-7,
    "gpu_vram_used_bytes": 13,
    "handle_count": 9,
    "kernel_nonpaged_bytes": 8,
    "kernel_paged_bytes": 7,
    "mem_cached_bytes": 3,
    "mem_total_bytes": 2,
    "mem_used_bytes": 1,
    "net_rx_bps": 18446744073709551615,
    "net_tx_bps": 0,
    "npu_pct": 0.0,
    "process_count": 11,
    "thread_count": 10,
    "uptime_secs": 12
  },
  "processes": [
    {
      "cmd_line": "\"C:\\Windows\\notepad.exe\" a\tb",
      "cpu_pct": 1.0000000272564224e+16,
      "disk_read_bps": 0,
      "disk_write_bps": 0,
      "exe_path": "C:\\Windows\\notepad.exe",
      "gpu_pct": 0.0,
      "mem_bytes": 1048576,
      "name": "メモ帳.exe",
      "npu_pct": 0.0,
      "parent_pid": 4,
      "pid": 4321,
      "priority_label": "通常",
      "start_time_unix": 1735691405,
      "thread_count": 3,
      "user": "PC-01\\ユーザー",
      "virtual_bytes": 2097152
    }
  ],
  "services": [],
  "timestamp": "2025-01-01T09:30:05.123+09:00"
})json";

TEST(SnapshotText, WholeFileBytes) {
    const Fixture f;
    EXPECT_EQ(snapshot_text(f.source(), "2025-01-01T09:30:05.123+09:00"), kFixtureSnapshot);
}

// The searched fragments include their trailing comma and newline. That checks the escaping, the
// enum names and that these members sit mid-object.
TEST(SnapshotText, ServicesAndNpu) {
    Fixture f;
    ServiceInfo s;
    s.name = "Svc\\\"1\"";
    s.display_name = "印刷スプーラー";
    s.status = ServiceState::StopPending;
    s.startup = ServiceStartType::AutoDelayed;
    s.pid = 0;
    s.binary_path = "C:\\Windows\\System32\\spoolsv.exe";
    s.account = "LocalSystem";
    s.description = "行1\r\n行2";
    f.services = {s};
    // A detected NPU becomes an object under "Available"; the unset cores_hint is written as null
    // rather than being left out.
    f.hardware.npu.info = NpuInfo{"AI Boost", "Intel", std::nullopt};
    const std::string text = snapshot_text(f.source(), "t");
    EXPECT_NE(text.find(R"(  "services": [
    {
      "account": "LocalSystem",
      "binary_path": "C:\\Windows\\System32\\spoolsv.exe",
      "description": "行1\r\n行2",
      "display_name": "印刷スプーラー",
      "name": "Svc\\\"1\"",
      "pid": 0,
      "startup": "AutoDelayed",
      "status": "StopPending"
    }
  ],
)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"(    "npu": {
      "Available": {
        "cores_hint": null,
        "name": "AI Boost",
        "vendor": "Intel"
      }
    },
)"),
              std::string::npos)
        << text;

    // Editing the stored optional in place is enough to turn the null into a number on the next
    // render.
    f.hardware.npu.info->cores_hint = 16;
    EXPECT_NE(snapshot_text(f.source(), "t").find("\"cores_hint\": 16,"), std::string::npos);
}

TEST(SnapshotText, EveryServiceStateAndStartTypeByName) {
    const std::pair<ServiceState, const char*> states[] = {
        {ServiceState::Running, "Running"},         {ServiceState::StartPending, "StartPending"},
        {ServiceState::StopPending, "StopPending"}, {ServiceState::Paused, "Paused"},
        {ServiceState::Stopped, "Stopped"},         {ServiceState::Unknown, "Unknown"}};
    const std::pair<ServiceStartType, const char*> starts[] = {{ServiceStartType::Auto, "Auto"},
                                                               {ServiceStartType::AutoDelayed, "AutoDelayed"},
                                                               {ServiceStartType::Manual, "Manual"},
                                                               {ServiceStartType::Disabled, "Disabled"},
                                                               {ServiceStartType::Unknown, "Unknown"}};
    Fixture f;
    for (const auto& [state, name] : states) {
        f.services.push_back({});
        f.services.back().status = state;
        f.services.back().name = name;
    }
    for (const auto& [start, name] : starts) {
        f.services.push_back({});
        f.services.back().startup = start;
    }
    const std::string text = snapshot_text(f.source(), "t");
    // Lists keep their order; each name shows once per row that has it.
    std::size_t at = 0;
    for (const auto& [state, name] : states) {
        at = text.find("\"status\": \"" + std::string(name) + "\"", at);
        EXPECT_NE(at, std::string::npos) << name;
    }
    // The start-type pass restarts from the services key rather than from where the state pass
    // ended.
    at = text.find("\"services\"");
    for (const auto& [start, name] : starts) {
        at = text.find("\"startup\": \"" + std::string(name) + "\"", at);
        EXPECT_NE(at, std::string::npos) << name;
    }
}

// A save dialog that answers as told and keeps what is written.
class ScriptedDialogs final : public platform::FileDialogs {
public:
    // What save() answers; nullopt plays the user cancelling.
    std::optional<std::string> choice;
    // When set, write_file fails with this message.
    std::optional<std::string> write_error;

    // These record every call in order, for the tests to inspect.
    std::vector<std::string> proposed_names;
    std::vector<platform::FileTypeFilter> filters;
    std::vector<std::pair<std::string, std::string>> writes;

    std::optional<std::string> save(std::string_view default_name, const platform::FileTypeFilter& filter) override {
        proposed_names.emplace_back(default_name);
        filters.push_back(filter);
        return choice;
    }
    std::optional<std::string> open() override { return std::nullopt; }
    // The write is recorded before the outcome is chosen, so a failed write still appears in
    // writes.
    platform::Status write_file(const std::string& path, std::string_view bytes) override {
        writes.emplace_back(path, bytes);
        if (write_error) return platform::fail(*write_error);
        return platform::ok();
    }
};

class SaveSnapshot : public testing::Test {
protected:
    // The dialog opens at 09:30:05 local time and closes 2.25 s later.
    SnapshotClock clock() {
        // The first call gives the opening time and every later call 2.25 s after it. The count
        // lives in calls_, shared through this, so the order of save_snapshot's clock reads
        // decides which stamp goes where.
        return [this] {
            using namespace std::chrono;
            const auto opened = system_clock::time_point(seconds(1735691405));
            return calls_++ == 0 ? opened : opened + milliseconds(2250);
        };
    }

    // The POSIX zone string sets UTC+9, which gives the +09:00 offset and the 09:30:05 local time
    // in the expected name and timestamp.
    ScopedTimeZone zone_{"JST-9"};
    Fixture fixture_;
    ScriptedDialogs dialogs_;
    // A fresh fixture per test means every test starts from the first clock reading.
    int calls_ = 0;
};

// On cancel nothing is written, yet the dialog was still asked once with the proposed name and the
// JSON filter.
TEST_F(SaveSnapshot, CancelWritesNothing) {
    EXPECT_EQ(save_snapshot(dialogs_, fixture_.source(), clock()), std::nullopt);
    EXPECT_TRUE(dialogs_.writes.empty());
    ASSERT_EQ(dialogs_.proposed_names.size(), 1u);
    // The proposed name carries the first clock reading as local time to the second.
    EXPECT_EQ(dialogs_.proposed_names[0], "Pellora_Snapshot_20250101_093005.json");
    EXPECT_EQ(dialogs_.filters[0].name, "JSON");
    EXPECT_EQ(dialogs_.filters[0].extension, "json");
}

// The file content is stamped with the second reading, 09:30:07.250, which is 2250 ms after
// opening and given to the millisecond. The proposed name still shows the opening time.
TEST_F(SaveSnapshot, WritesTheFileStampedAfterTheDialog) {
    dialogs_.choice = "C:\\Users\\u\\スナップ.json";
    EXPECT_EQ(save_snapshot(dialogs_, fixture_.source(), clock()),
              "スナップショットを保存しました: C:\\Users\\u\\スナップ.json");
    EXPECT_EQ(dialogs_.proposed_names[0], "Pellora_Snapshot_20250101_093005.json");
    ASSERT_EQ(dialogs_.writes.size(), 1u);
    EXPECT_EQ(dialogs_.writes[0].first, "C:\\Users\\u\\スナップ.json");
    // Comparing with snapshot_text shows that save_snapshot writes exactly those bytes for that
    // stamp.
    EXPECT_EQ(dialogs_.writes[0].second, snapshot_text(fixture_.source(), "2025-01-01T09:30:07.250+09:00"));
}

// A failed write is reported in the returned status as a prefix followed by the dialog's own error
// text.
TEST_F(SaveSnapshot, WriteFailureIsTheStatus) {
    dialogs_.choice = "D:\\x.json";
    dialogs_.write_error = "Access denied. (os error 5)";
    EXPECT_EQ(save_snapshot(dialogs_, fixture_.source(), clock()), "保存エラー: Access denied. (os error 5)");
}

}  // namespace
