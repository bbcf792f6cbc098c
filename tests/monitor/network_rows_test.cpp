// Network rates, the step time, the address text, the link status and the order of the rows.
#include "monitor/network_rows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>
#include <vector>

using monitor::NetworkRow;
using monitor::link_status;
using monitor::mac_text;
using monitor::network_row;
using monitor::network_rows;
using monitor::network_step_secs;
using monitor::rate_bps;

namespace {

using namespace std::chrono_literals;
// Largest 64-bit value: the saturated rate and the base of the overflow case.
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// A rate is bytes over the step time, rounded half away from zero; a step under 0.1 s, zero or
// negative counts as 0.1 s, so 1000 bytes in 20 ms gives 10000. A quotient past the 64-bit range,
// like 1.9e19, saturates to the maximum, and negative bytes give 0.
TEST(NetworkRates, StepTimeAndRounding) {
    const struct {
        const char* what;
        std::chrono::steady_clock::duration elapsed;
        double bytes;
        std::uint64_t rate;
    } cases[] = {
        {"steps 20 ms apart count as 0.1 s", 20ms, 1000, 10'000},
        {"no time at all", 0ms, 1000, 10'000},
        {"clock went back", -5s, 1000, 10'000},
        {"exactly 0.4 s", 400ms, 150, 375},
        {"3.33 rounds down", 300ms, 1, 3},
        {"2.5 rounds away from zero", 2s, 5, 3},
        {"one second", 1s, 123'456, 123'456},
        {"nothing moved", 1s, 0, 0},
        {"beyond 2^64 saturates", 100ms, 1.9e19, kMax},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rate_bps(c.bytes, network_step_secs(c.elapsed)), c.rate);
    }
    EXPECT_EQ(rate_bps(-10, 1), 0u);
}

// MAC bytes print as lowercase two-digit hex joined by colons, an empty list as six zero bytes;
// the link text is the connected one when either argument is non-zero.
TEST(NetworkRates, MacAndLinkStatus) {
    EXPECT_EQ(mac_text({0x00, 0x1A, 0x2b, 0xC3, 0xfe, 0xFF}), "00:1a:2b:c3:fe:ff");
    EXPECT_EQ(mac_text({}), "00:00:00:00:00:00");
    EXPECT_EQ(link_status(0, 0), "待機中");
    EXPECT_EQ(link_status(1, 0), "接続中");
    EXPECT_EQ(link_status(0, 1), "接続中");
}

// Builds an interface from its byte counts for the step and its running totals.
sysinfo::NetworkInterface nic(std::string name, std::uint64_t received, std::uint64_t transmitted,
                              std::uint64_t total_rx = 0, std::uint64_t total_tx = 0) {
    sysinfo::NetworkInterface i;
    i.name = std::move(name);
    i.received = received;
    i.transmitted = transmitted;
    i.total_received = total_rx;
    i.total_transmitted = total_tx;
    return i;
}

std::vector<std::string> names(const std::vector<NetworkRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.name);
    return out;
}

// Rows sort by received plus transmitted, largest first, and equal sums keep the input order; two
// values of nine tenths of the maximum would wrap if added in 64 bits, yet b must still come
// first.
TEST(NetworkRows, BusiestFirstEqualTrafficKeepsListOrder) {
    const struct {
        const char* what;
        std::vector<sysinfo::NetworkInterface> ifaces;
        std::vector<std::string> order;
    } cases[] = {
        {"sums 10, 0, 12", {nic("a", 10, 0), nic("b", 0, 0), nic("c", 3, 9)}, {"c", "a", "b"}},
        {"ties keep order", {nic("a", 1, 1), nic("b", 2, 0), nic("c", 0, 2), nic("d", 5, 0)}, {"d", "a", "b", "c"}},
        {"sums that overflow still sort as largest",
         {nic("a", 1, 0), nic("b", kMax / 10 * 9, kMax / 10 * 9)},
         {"b", "a"}},
        {"no interfaces", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(names(network_rows(c.ifaces, 1.0)), c.order);
    }
}

// With a 0.5 s step, 2000 received bytes give 4000 bytes/s and 500 sent give 1000; totals are
// copied as they are and the link speed stays 0.
TEST(NetworkRows, RowFields) {
    sysinfo::NetworkInterface i = nic("Ethernet", 2000, 500, 1'000'000, 0);
    i.mac = {0xde, 0xad, 0xbe, 0xef, 0x00, 0x01};
    const NetworkRow row = network_row(i, 0.5);
    EXPECT_EQ(row.name, "Ethernet");
    EXPECT_EQ(row.rx_bps, 4000u);
    EXPECT_EQ(row.tx_bps, 1000u);
    EXPECT_EQ(row.rx_total, 1'000'000u);
    EXPECT_EQ(row.tx_total, 0u);
    EXPECT_EQ(row.mac_address, "de:ad:be:ef:00:01");
    EXPECT_EQ(row.link_status, "接続中");
    EXPECT_EQ(row.link_speed_mbps, 0u);
    // Totals non-zero but nothing moved in this step: still connected.
    EXPECT_EQ(network_row(nic("Wi-Fi", 0, 0, 0, 7), 1.0).link_status, "接続中");
    EXPECT_EQ(network_row(nic("idle", 0, 0, 0, 0), 1.0).link_status, "待機中");
}

}  // namespace
