/*
 * Converts the network library's per-interface byte counts into display rows. Bytes moved are
 * divided by the step length to give rates, the MAC address becomes colon-separated hex, and the
 * cumulative totals choose the status text. The rows are then stably sorted by combined traffic.
 */
#include "monitor/network_rows.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace monitor {

double network_step_secs(std::chrono::steady_clock::duration elapsed) {
    const double secs = std::chrono::duration<double>(elapsed).count();
    // A 30 ms gap gives 0.1, so 5000 bytes read as 50000 B/s rather than about 166667; a zero or
    // negative duration also gives 0.1.
    return std::max(secs > 0 ? secs : 0.0, 0.1);
}

std::uint64_t rate_bps(double bytes, double secs) {
    // network_step_secs keeps secs at 0.1 or more, but a direct caller passing 0 gets an infinite
    // or NaN rate, which the checks below turn into the maximum or 0.
    const double rate = std::round(bytes / secs);
    if (!(rate > 0)) return 0;  // also NaN
    // 2^64 is exact in a double; anything at or above it does not fit.
    if (rate >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(rate);
}

std::string mac_text(const std::array<std::uint8_t, 6>& mac) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(17);
    for (std::size_t i = 0; i < mac.size(); ++i) {
        if (i > 0) text += ':';
        text += kDigits[mac[i] >> 4];
        text += kDigits[mac[i] & 0xF];
    }
    return text;
}

std::string_view link_status(std::uint64_t rx_total, std::uint64_t tx_total) {
    return rx_total != 0 || tx_total != 0 ? "接続中" : "待機中";
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

NetworkRow network_row(const sysinfo::NetworkInterface& iface, double step_secs) {
    NetworkRow row;
    row.name = iface.name;
    row.rx_bps = rate_bps(static_cast<double>(iface.received), step_secs);
    row.tx_bps = rate_bps(static_cast<double>(iface.transmitted), step_secs);
    row.rx_total = iface.total_received;
    row.tx_total = iface.total_transmitted;
    row.mac_address = mac_text(iface.mac);
    row.link_status = std::string(link_status(row.rx_total, row.tx_total));
    row.link_speed_mbps = 0;
    return row;
}

std::vector<NetworkRow> network_rows(const std::vector<sysinfo::NetworkInterface>& ifaces, double step_secs) {
    std::vector<NetworkRow> rows;
    rows.reserve(ifaces.size());
    for (const auto& iface : ifaces) rows.push_back(network_row(iface, step_secs));
    std::stable_sort(rows.begin(), rows.end(), [](const NetworkRow& a, const NetworkRow& b) {
        // The saturating sum keeps two huge rates from wrapping to a small number, which would
        // sink the busiest interface to the bottom.
        return saturating_add(a.rx_bps, a.tx_bps) > saturating_add(b.rx_bps, b.tx_bps);
    });
    return rows;
}

}  // namespace monitor
