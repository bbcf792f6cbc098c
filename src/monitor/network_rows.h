#pragma once
// The network rows of one sampling step: rates from the bytes moved since the previous step,
// the hardware address as text, the link status, and the order by traffic.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/monitor_records.h"
#include "sysinfo/networks.h"

namespace monitor {

// The seconds a step's rates are taken over: the elapsed time, 0 when it is negative, and
// never less than 0.1 s, so that two steps in quick succession cannot give absurd rates.
double network_step_secs(std::chrono::steady_clock::duration elapsed);

// `bytes` / `secs` rounded half away from zero, 0 for a negative or undefined result, the
// largest value when it does not fit.
std::uint64_t rate_bps(double bytes, double secs);

// Six lower-case hexadecimal pairs joined by ":".
std::string mac_text(const std::array<std::uint8_t, 6>& mac);

// "接続中" once anything has moved over the interface, else "待機中".
std::string_view link_status(std::uint64_t rx_total, std::uint64_t tx_total);

NetworkRow network_row(const sysinfo::NetworkInterface& iface, double step_secs);

// One row per interface, busiest first (receive plus transmit rate); equal traffic keeps the
// library's order.
std::vector<NetworkRow> network_rows(const std::vector<sysinfo::NetworkInterface>& ifaces, double step_secs);

// a + b, the largest value when it does not fit.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b);

}  // namespace monitor
