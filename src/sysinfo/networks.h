#pragma once
// The network interfaces of the machine. Listed once; refresh() updates the byte counters of
// the listed interfaces only, so an interface added later is not added.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sysinfo {

struct NetworkInterface {
    std::uint64_t id = 0;               // the system's stable key (interface LUID)
    std::string name;                   // the interface's alias, e.g. "Ethernet"
    std::array<std::uint8_t, 6> mac{};  // hardware address, zeros when it has none
    std::uint64_t total_received = 0;   // running totals, bytes
    std::uint64_t total_transmitted = 0;
    std::uint64_t received = 0;     // since the previous refresh or the listing;
    std::uint64_t transmitted = 0;  // 0 when a counter went down
};

class Networks {
public:
    Networks() = default;  // no interfaces
    // Every interface except filter, loopback and tunnel pseudo-interfaces; deltas start at 0.
    static Networks list_interfaces();

    // New totals and deltas for the listed interfaces; an interface that has gone keeps its
    // totals and gets deltas of 0.
    void refresh();

    const std::vector<NetworkInterface>& list() const& { return interfaces_; }
    // On a temporary (`Networks::list_interfaces().list()`), the list itself.
    std::vector<NetworkInterface> list() && { return std::move(interfaces_); }

private:
    std::vector<NetworkInterface> interfaces_;
};

}  // namespace sysinfo
