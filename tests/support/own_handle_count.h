#pragma once
// The number of handles this process holds, for the leak checks of the Windows tests and the
// sampling benchmark. Wine answers GetProcessHandleCount with 0; its process table keeps the
// count (in steps of 32).
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sysinfo/win/nt_layouts.h"

inline DWORD own_handle_count() {
    DWORD count = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &count) && count > 0) return count;
    std::vector<std::uint64_t> buffer(1 << 17);
    const auto query = sysinfo::nt::entries().query_system_information;
    if (!query || query(sysinfo::nt::kSystemProcessInformation, buffer.data(),
                        static_cast<ULONG>(buffer.size() * sizeof(std::uint64_t)), nullptr) < 0) {
        return 0;
    }
    const auto* base = reinterpret_cast<const std::uint8_t*>(buffer.data());
    for (std::size_t offset = 0;;) {
        const auto& e = *reinterpret_cast<const sysinfo::nt::ProcessEntry*>(base + offset);
        if (reinterpret_cast<ULONG_PTR>(e.UniqueProcessId) == GetCurrentProcessId()) return e.HandleCount;
        if (e.NextEntryOffset == 0) return 0;
        offset += e.NextEntryOffset;
    }
}
