/*
 * Tests the monitor history: the fixed-length ring that keeps the newest samples, and
 * record_sample, which turns each PerfMetrics into clamped and scaled values in the machine-wide,
 * per-core and per-disk rings. Each test builds a MonitorHistory, feeds samples through
 * record_sample and reads the rings back oldest first. Disk histories are keyed by disk id and
 * follow the disks of the latest sample, and retain_known_keys does the same pruning on a bare
 * map.
 */
#include "monitor/history.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using monitor::DiskHistories;
using monitor::DiskHistory;
using monitor::HISTORY_LEN;
using monitor::HistoryRing;
using monitor::MonitorHistory;
using monitor::PerfCounter;
using monitor::monitor_history_new;
using monitor::record_sample;
using monitor::retain_known_keys;
using sys_backend::DiskStat;
using sys_backend::NpuStatus;
using sys_backend::PerfMetrics;

namespace {

// One gibibyte; the memory cases use whole multiples so the percentages come out exact, e.g. 6 of
// 8 GiB is 75.
constexpr std::uint64_t kGiB = 1024ull * 1024 * 1024;

// A history with no NPU, no enabled counter ids and no watched process, so every ring begins
// empty.
MonitorHistory empty_history() { return monitor_history_new(NpuStatus{}, {}, std::nullopt); }

// The display name repeats the id; only the id keys the disk histories.
DiskStat disk(std::string id, std::uint64_t read_bps = 0, std::uint64_t write_bps = 0, float active = 0) {
    DiskStat d;
    d.id = std::move(id);
    d.name = d.id;
    d.read_bps = read_bps;
    d.write_bps = write_bps;
    d.active_pct = active;
    return d;
}

// Lists the keys in the map's own iteration order; the expectations below are written in ascending
// key order, so they rely on that order.
std::vector<std::string> keys_of(const DiskHistories& hists) {
    std::vector<std::string> keys;
    for (const auto& [id, h] : hists) keys.push_back(id);
    return keys;
}

// Pushing 1 to 181 overflows the ring by one: the first value is dropped, so the ring is full at
// HISTORY_LEN (180) and holds 2 to 181.
TEST(HistoryRing, KeepsTheNewestValuesOldestFirst) {
    HistoryRing ring;
    EXPECT_TRUE(ring.empty());
    for (int i = 1; i <= 181; ++i) {
        ring.push(static_cast<float>(i));
        ASSERT_LE(ring.size(), HISTORY_LEN);
    }
    EXPECT_TRUE(ring.full());
    EXPECT_EQ(ring.front(), 2.0f);
    EXPECT_EQ(ring.back(), 181.0f);
    const std::vector<float> values = ring.to_vector();
    ASSERT_EQ(values.size(), HISTORY_LEN);
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i], static_cast<float>(i + 2));
}

// Push counts sit just before, at and after one and two full wraps, plus many wraps at 1000; with
// 0 pushes the size is 0, so the loop never takes a modulo by zero.
TEST(HistoryRing, CircularStorageViewMatchesTheOrderedValues) {
    // What a plotter reading (storage, size, offset) sees, before and after the wrap.
    for (int pushes : {0, 1, 179, 180, 181, 359, 360, 361, 1000}) {
        HistoryRing ring;
        for (int i = 0; i < pushes; ++i) ring.push(static_cast<float>(i));
        std::vector<float> seen;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            // Slot i of the oldest-first order lives at (i + offset) modulo size; after 181 pushes
            // of 0 to 180 the ordered values are 1 to 180 and this mapping must give them back.
            seen.push_back(ring.storage()[(i + ring.storage_offset()) % ring.size()]);
        }
        EXPECT_EQ(seen, ring.to_vector()) << pushes << " pushes";
    }
}

// NaN and both infinities are still pushed, so the size grows to 1, but the stored value is 0.
TEST(HistoryRing, NonFiniteValuesAreStoredAsZero) {
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        HistoryRing ring;
        ring.push(bad);
        ASSERT_EQ(ring.size(), 1u);
        EXPECT_EQ(ring.back(), 0.0f) << bad;
    }
}

// Rings, per-core and per-disk maps and the log start empty with logging off, while the counter
// list is already filled and the given pid is kept.
TEST(MonitorHistory, StartsEmpty) {
    const MonitorHistory h = monitor_history_new(NpuStatus{}, {"cpu_total"}, 77u);
    EXPECT_TRUE(h.cpu_hist.empty());
    EXPECT_TRUE(h.net_tx_hist.empty());
    EXPECT_TRUE(h.core_hists.empty());
    EXPECT_TRUE(h.disk_hists.empty());
    EXPECT_TRUE(h.log_lines.empty());
    EXPECT_FALSE(h.logging);
    EXPECT_EQ(h.watched_pid, 77u);
    EXPECT_FALSE(h.counters.empty());
}

// Sample i stores i modulo 100 as percentages, i bytes of a 1000-byte total and 1024*i bytes/s;
// after 181 samples the oldest kept is sample 2, so memory reads 2/1000 = 0.2 percent and 2048
// bytes/s reads 2 KiB/s.
TEST(RecordSample, MachineRingsDropTheOldestAfter180Samples) {
    MonitorHistory h = empty_history();
    for (int i = 1; i <= 181; ++i) {
        PerfMetrics m;
        m.cpu_total_pct = static_cast<float>(i % 100);
        m.cpu_kernel_pct = static_cast<float>(i % 50);
        m.mem_used_bytes = static_cast<std::uint64_t>(i);
        m.mem_total_bytes = 1000;
        m.gpu_pct = m.npu_pct = m.disk_active_pct = static_cast<float>(i % 100);
        m.disk_read_bps = m.disk_write_bps = m.net_rx_bps = m.net_tx_bps = 1024u * static_cast<unsigned>(i);
        record_sample(h, m, {});
    }
    const HistoryRing* rings[] = {&h.cpu_hist,    &h.kernel_hist,    &h.mem_hist,        &h.gpu_hist,
                                  &h.npu_hist,    &h.disk_read_hist, &h.disk_write_hist, &h.disk_active_hist,
                                  &h.net_rx_hist, &h.net_tx_hist};
    for (const HistoryRing* ring : rings) EXPECT_EQ(ring->size(), HISTORY_LEN);
    EXPECT_EQ(h.cpu_hist.front(), 2.0f);
    EXPECT_EQ(h.kernel_hist.front(), 2.0f);
    EXPECT_FLOAT_EQ(h.mem_hist.front(), 0.2f);
    EXPECT_EQ(h.disk_read_hist.front(), 2.0f);
    EXPECT_EQ(h.net_tx_hist.front(), 2.0f);
    EXPECT_EQ(h.net_tx_hist.back(), 181.0f);
    for (const PerfCounter& c : h.counters) EXPECT_EQ(c.history.size(), HISTORY_LEN) << c.id;
}

TEST(RecordSample, ConvertsAndClampsEachFigure) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        PerfMetrics m;
        const HistoryRing MonitorHistory::*ring;
        float expected;
    };
    // Starts from a default PerfMetrics and applies the setter, so each case differs from the
    // default in one field only.
    auto with = [](auto set) {
        PerfMetrics m;
        set(m);
        return m;
    };
    const Case cases[] = {
        {"cpu above 100", with([](PerfMetrics& m) { m.cpu_total_pct = 104.0f; }), &MonitorHistory::cpu_hist, 100.0f},
        {"cpu below 0", with([](PerfMetrics& m) { m.cpu_total_pct = -1.0f; }), &MonitorHistory::cpu_hist, 0.0f},
        {"cpu NaN", with([](PerfMetrics& m) { m.cpu_total_pct = nan; }), &MonitorHistory::cpu_hist, 0.0f},
        {"kernel above 100", with([](PerfMetrics& m) { m.cpu_kernel_pct = 250.0f; }), &MonitorHistory::kernel_hist,
         100.0f},
        {"gpu below 0", with([](PerfMetrics& m) { m.gpu_pct = -3.0f; }), &MonitorHistory::gpu_hist, 0.0f},
        {"npu above 100", with([](PerfMetrics& m) { m.npu_pct = 101.0f; }), &MonitorHistory::npu_hist, 100.0f},
        {"disk active above 100", with([](PerfMetrics& m) { m.disk_active_pct = 130.0f; }),
         &MonitorHistory::disk_active_hist, 100.0f},
        {"memory without total", with([](PerfMetrics& m) { m.mem_used_bytes = 5 * kGiB; }), &MonitorHistory::mem_hist,
         0.0f},
        {"memory 6 of 8 GiB", with([](PerfMetrics& m) {
             m.mem_used_bytes = 6 * kGiB;
             m.mem_total_bytes = 8 * kGiB;
         }),
         &MonitorHistory::mem_hist, 75.0f},
        {"memory above total", with([](PerfMetrics& m) {
             m.mem_used_bytes = 12 * kGiB;
             m.mem_total_bytes = 8 * kGiB;
         }),
         &MonitorHistory::mem_hist, 100.0f},
        {"disk read 1 MiB/s", with([](PerfMetrics& m) { m.disk_read_bps = 1048576; }), &MonitorHistory::disk_read_hist,
         1024.0f},
        {"disk write unclamped", with([](PerfMetrics& m) { m.disk_write_bps = 3000000; }),
         &MonitorHistory::disk_write_hist, 2929.6875f},
        {"net rx far above 100", with([](PerfMetrics& m) { m.net_rx_bps = 1024ull * 1000000; }),
         &MonitorHistory::net_rx_hist, 1000000.0f},
        {"net tx zero", with([](PerfMetrics& m) { m.net_tx_bps = 0; }), &MonitorHistory::net_tx_hist, 0.0f},
    };
    for (const Case& c : cases) {
        MonitorHistory h = empty_history();
        record_sample(h, c.m, {});
        const HistoryRing& ring = h.*c.ring;
        ASSERT_EQ(ring.size(), 1u) << c.what;
        EXPECT_EQ(ring.back(), c.expected) << c.what;
    }
}

// When the core count changes from 4 to 8 the per-core rings are rebuilt rather than extended, so
// each holds one value; per-core values clamp like the others (120 to 100, -5 to 0), and an empty
// list removes every per-core ring.
TEST(RecordSample, PerCoreRingsRestartWhenTheCpuCountChanges) {
    MonitorHistory h = empty_history();
    PerfMetrics four;
    four.cpu_per_core_pct = {10, 20, 30, 40};
    record_sample(h, four, {});
    record_sample(h, four, {});
    ASSERT_EQ(h.core_hists.size(), 4u);
    EXPECT_EQ(h.core_hists[3].to_vector(), (std::vector<float>{40, 40}));

    PerfMetrics eight;
    eight.cpu_per_core_pct = {1, 2, 3, 4, 5, 6, 120, -5};
    record_sample(h, eight, {});
    ASSERT_EQ(h.core_hists.size(), 8u);
    for (const HistoryRing& ring : h.core_hists) EXPECT_EQ(ring.size(), 1u);
    EXPECT_EQ(h.core_hists[0].back(), 1.0f);
    EXPECT_EQ(h.core_hists[6].back(), 100.0f);
    EXPECT_EQ(h.core_hists[7].back(), 0.0f);

    record_sample(h, PerfMetrics{}, {});
    EXPECT_TRUE(h.core_hists.empty());
}

// Disk rings use the same conversions: 1048576 bytes/s reads 1024, 3000000 reads 2929.6875, active
// 150 clamps to 100. A disk missing from a sample loses its history and starts again at size 1
// when it returns, while a disk present throughout keeps growing.
TEST(RecordSample, DiskHistoriesFollowTheDisksOfEachSample) {
    MonitorHistory h = empty_history();
    PerfMetrics both;
    both.disk_drives = {disk("0 C:", 1048576, 3000000, 150.0f), disk("1 D:", 0, 1024, 12.5f)};
    PerfMetrics first_only;
    first_only.disk_drives = {disk("0 C:", 2048)};

    record_sample(h, both, {});
    ASSERT_EQ(keys_of(h.disk_hists), (std::vector<std::string>{"0 C:", "1 D:"}));
    const DiskHistory& c = h.disk_hists.at("0 C:");
    EXPECT_EQ(c.read_hist.back(), 1024.0f);
    EXPECT_EQ(c.write_hist.back(), 2929.6875f);
    EXPECT_EQ(c.active_hist.back(), 100.0f);
    EXPECT_EQ(h.disk_hists.at("1 D:").active_hist.back(), 12.5f);

    record_sample(h, first_only, {});
    EXPECT_EQ(keys_of(h.disk_hists), (std::vector<std::string>{"0 C:"}));
    // The second sample read 2048 bytes/s, which is 2 KiB/s, appended after the first 1024.
    EXPECT_EQ(h.disk_hists.at("0 C:").read_hist.to_vector(), (std::vector<float>{1024, 2}));

    // The returning disk starts a new history.
    record_sample(h, both, {});
    EXPECT_EQ(h.disk_hists.at("1 D:").read_hist.size(), 1u);
    EXPECT_EQ(h.disk_hists.at("0 C:").read_hist.size(), 3u);

    record_sample(h, PerfMetrics{}, {});
    EXPECT_TRUE(h.disk_hists.empty());
}

// The id list may repeat ids or name unknown ones; only keys present both before and in the list
// survive, nothing is added, and an empty list removes every entry.
TEST(RetainKnownKeys, KeepsOnlyTheListedDisks) {
    struct Case {
        std::vector<std::string> before;
        std::vector<std::string> ids;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {{"a", "b", "c"}, {"b"}, {"b"}}, {{"a", "b", "c"}, {}, {}}, {{"a", "b"}, {"b", "a", "b"}, {"a", "b"}},
        {{"a"}, {"x", "y"}, {}},         {{}, {"a"}, {}},
    };
    for (const Case& c : cases) {
        DiskHistories hists;
        // operator[] creates each entry; the one pushed value checks that kept entries retain
        // their rings.
        for (const std::string& id : c.before) hists[id].read_hist.push(1.0f);
        retain_known_keys(hists, c.ids);
        EXPECT_EQ(keys_of(hists), c.after);
        for (const auto& [id, h] : hists) EXPECT_EQ(h.read_hist.size(), 1u) << id;
    }
}

}  // namespace
