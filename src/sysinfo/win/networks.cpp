// Network interfaces through GetIfTable2: the 64-bit octet counters of every interface, with
// its alias and hardware address.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>

#include <cstring>
#include <unordered_map>

#include "platform/win/handles.h"
#include "platform/win/wide.h"
#include "sysinfo/figures.h"
#include "sysinfo/networks.h"

namespace sysinfo {

namespace {

using MibTable = platform::SystemBuffer<MIB_IF_TABLE2, FreeMibTable>;

// On failure the table is reset, so callers test it as empty instead of checking a status.
MibTable read_table() {
    MibTable table;
    if (GetIfTable2(table.put()) != NO_ERROR) table.reset();
    return table;
}

}  // namespace

// If the table cannot be read, there are no interfaces, and since refresh() never adds any, the
// list stays empty. Totals start at the current counters, and deltas at 0.
Networks Networks::list_interfaces() {
    Networks out;
    const MibTable table = read_table();
    if (!table) return out;
    for (ULONG i = 0; i < table.get()->NumEntries; ++i) {
        const MIB_IF_ROW2& row = table.get()->Table[i];
        const std::string alias = platform::narrow(row.Alias);
        if (!figures::keep_interface(row.InterfaceAndOperStatusFlags.FilterInterface, row.Type, alias)) continue;
        NetworkInterface itf;
        itf.id = row.InterfaceLuid.Value;
        itf.name = alias;
        // Only the first six bytes are copied, and only when the address has at least six. A
        // shorter address leaves the MAC as zeros.
        if (row.PhysicalAddressLength >= itf.mac.size())
            std::memcpy(itf.mac.data(), row.PhysicalAddress, itf.mac.size());
        itf.total_received = row.InOctets;
        itf.total_transmitted = row.OutOctets;
        out.interfaces_.push_back(std::move(itf));
    }
    return out;
}

void Networks::refresh() {
    // Nothing is listed, so nothing is updated; the system call is skipped.
    if (interfaces_.empty()) return;
    const MibTable table = read_table();
    // The map goes from LUID to row. The pointers point into the table, which lives until this
    // function returns.
    std::unordered_map<std::uint64_t, const MIB_IF_ROW2*> rows;
    if (table) {
        for (ULONG i = 0; i < table.get()->NumEntries; ++i) {
            rows.emplace(table.get()->Table[i].InterfaceLuid.Value, &table.get()->Table[i]);
        }
    }
    for (NetworkInterface& itf : interfaces_) {
        const auto it = rows.find(itf.id);
        // The interface is gone, or the table could not be read. Its totals are kept and its
        // deltas become 0.
        if (it == rows.end()) {
            itf.received = 0;
            itf.transmitted = 0;
            continue;
        }
        // With a previous total of 1000 and a counter now at 1500, the delta is 500. A counter
        // reset to 200 gives 0, and the total becomes 200, so the next delta counts from there.
        itf.received = figures::saturating_sub(it->second->InOctets, itf.total_received);
        itf.transmitted = figures::saturating_sub(it->second->OutOctets, itf.total_transmitted);
        itf.total_received = it->second->InOctets;
        itf.total_transmitted = it->second->OutOctets;
    }
}

}  // namespace sysinfo
