// Facts of the machine: the long OS version, the host name, the physical core count.
#include <windows.h>

#include <vector>

#include "platform/win/wide.h"
#include "sysinfo/figures.h"
#include "sysinfo/win/nt_layouts.h"
#include "sysinfo/system.h"

namespace sysinfo {

namespace {

// Reads a string value of the CurrentVersion key into a 256-unit stack buffer. Any failure,
// including a value too long for the buffer, gives an empty string, which the callers treat as an
// absent value.
std::string registry_text(const wchar_t* value) {
    wchar_t text[256];
    // RegGetValueW takes the size in bytes, so this is 512, not 256.
    DWORD size = sizeof(text);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", value, RRF_RT_REG_SZ,
                     nullptr, text, &size) != ERROR_SUCCESS) {
        return {};
    }
    return platform::narrow(text);
}

}  // namespace

// The build comes from RtlGetVersion only when that entry point was resolved and returned success
// (0). Otherwise the build stays 0, and compose_os_version then adds no build suffix and keeps the
// name "Windows 10".
std::optional<std::string> long_os_version() {
    std::uint32_t build = 0;
    if (const auto get_version = nt::entries().get_version) {
        RTL_OSVERSIONINFOW info{};
        info.dwOSVersionInfoSize = sizeof(info);
        if (get_version(&info) == 0) build = info.dwBuildNumber;
    }
    std::string display = registry_text(L"DisplayVersion");
    if (display.empty()) display = registry_text(L"ReleaseId");  // before 20H2
    std::string text = figures::compose_os_version(registry_text(L"ProductName"), display, build);
    // An empty or unreadable ProductName makes the whole version unknown.
    if (text.empty()) return std::nullopt;
    return text;
}

std::optional<std::string> host_name() {
    wchar_t name[256];
    DWORD size = 256;
    // On success, size holds the length without the terminator. When the DNS host name cannot be
    // read or is empty, the NetBIOS name is tried with a fresh size.
    if (GetComputerNameExW(ComputerNameDnsHostname, name, &size) && size > 0) {
        return platform::narrow(std::wstring_view(name, size));
    }
    size = 256;
    if (GetComputerNameW(name, &size) && size > 0) return platform::narrow(std::wstring_view(name, size));
    return std::nullopt;
}

std::optional<std::size_t> physical_core_count() {
    DWORD size = 0;
    // This call is made with no buffer only to learn the byte size needed. A size of 0 means there
    // is nothing to read.
    GetLogicalProcessorInformationEx(RelationProcessorCore, nullptr, &size);
    if (size == 0) return std::nullopt;
    // The buffer is made of 64-bit words so the entries are 8-byte aligned. The count rounds up:
    // 100 bytes gives 13 words, which is 104 bytes.
    std::vector<std::uint64_t> buffer((size + 7) / 8);
    auto* first = reinterpret_cast<SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX*>(buffer.data());
    if (!GetLogicalProcessorInformationEx(RelationProcessorCore, first, &size)) return std::nullopt;
    std::size_t cores = 0;
    for (DWORD offset = 0; offset < size;) {
        const auto* item = reinterpret_cast<const SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX*>(
            reinterpret_cast<const std::uint8_t*>(buffer.data()) + offset);
        // An entry of size 0 would never advance the offset, so the walk stops there.
        if (item->Size == 0) break;
        if (item->Relationship == RelationProcessorCore) ++cores;
        offset += item->Size;
    }
    // A count of 0 is reported as unknown rather than as zero cores.
    if (cores == 0) return std::nullopt;
    return cores;
}

}  // namespace sysinfo
