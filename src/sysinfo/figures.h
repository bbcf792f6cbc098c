#pragma once
// The arithmetic of the system-information library, apart from the calls that feed it, so that
// it is tested natively. Header-only: the library itself is built for Windows only.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace sysinfo::figures {

inline std::uint64_t saturating_sub(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

inline std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t s = a + b;
    return s < a ? std::numeric_limits<std::uint64_t>::max() : s;
}

// Cumulative times of one logical CPU (or of all of them), 100-ns units. The kernel time
// includes the idle time, as the system reports it.
struct ProcessorTimes {
    std::uint64_t idle = 0;
    std::uint64_t kernel = 0;
    std::uint64_t user = 0;
};

inline ProcessorTimes operator+(const ProcessorTimes& a, const ProcessorTimes& b) {
    return {saturating_add(a.idle, b.idle), saturating_add(a.kernel, b.kernel), saturating_add(a.user, b.user)};
}

// Busy share of the interval between two readings, percent 0..100; 0 when no time passed or
// a counter went backwards as a whole.
inline float cpu_usage_between(const ProcessorTimes& prev, const ProcessorTimes& now) {
    const std::uint64_t d_idle = saturating_sub(now.idle, prev.idle);
    const std::uint64_t d_total =
        saturating_add(saturating_sub(now.kernel, prev.kernel), saturating_sub(now.user, prev.user));
    if (d_total == 0) return 0.0f;
    const std::uint64_t d_busy = saturating_sub(d_total, d_idle);
    const double pct = 100.0 * static_cast<double>(d_busy) / static_cast<double>(d_total);
    return static_cast<float>(std::clamp(pct, 0.0, 100.0));
}

// A process's CPU usage in percent of one logical CPU from its cumulative CPU time (100-ns
// units) at two refreshes `elapsed_secs` apart; at most 100 x the CPU count.
inline float process_cpu_usage(std::uint64_t prev_time, std::uint64_t now_time, double elapsed_secs,
                               std::size_t cpu_count) {
    if (!(elapsed_secs > 0.0) || !std::isfinite(elapsed_secs)) return 0.0f;
    const double used_secs = static_cast<double>(saturating_sub(now_time, prev_time)) / 1e7;
    const double cap = 100.0 * static_cast<double>(std::max<std::size_t>(cpu_count, 1));
    return static_cast<float>(std::clamp(100.0 * used_secs / elapsed_secs, 0.0, cap));
}

// A FILETIME count (100 ns since 1601-01-01 UTC) as Unix seconds; 0 before 1970.
inline std::uint64_t filetime_to_unix(std::uint64_t filetime) {
    constexpr std::uint64_t kUnixEpochAsFiletime = 116444736000000000ull;
    return saturating_sub(filetime, kUnixEpochAsFiletime) / 10000000ull;
}

// The interface types that GetIfTable2 reports for pseudo-interfaces.
inline constexpr std::uint32_t kIfTypeSoftwareLoopback = 24;
inline constexpr std::uint32_t kIfTypeTunnel = 131;

// Whether an interface of GetIfTable2 belongs in the interface list: lightweight filters (a
// second entry for the same adapter), the loopback and the tunnel pseudo-interfaces (Teredo,
// ISATAP, 6to4, IP-HTTPS) are left out, and so is an entry without an alias.
inline bool keep_interface(bool filter_interface, std::uint32_t if_type, std::string_view alias) {
    if (filter_interface || alias.empty()) return false;
    return if_type != kIfTypeSoftwareLoopback && if_type != kIfTypeTunnel;
}

// "Windows 11 Pro 23H2 (build 22631)". Windows 11 still calls itself "Windows 10" in the
// registry's product name; the build number tells them apart. Empty product: no version.
inline std::string compose_os_version(std::string_view product, std::string_view display_version, std::uint32_t build) {
    std::string text(product);
    if (text.empty()) return text;
    constexpr std::string_view ten = "Windows 10";
    if (build >= 22000) {
        if (const auto at = text.find(ten); at != std::string::npos) text.replace(at, ten.size(), "Windows 11");
    }
    if (!display_version.empty()) {
        text += ' ';
        text += display_version;
    }
    if (build != 0) text += " (build " + std::to_string(build) + ")";
    return text;
}

// The processor's brand from the 48 bytes of CPUID leaves 0x80000002..4 (EAX, EBX, ECX, EDX
// of each), up to the first NUL.
inline std::string brand_from_cpuid(const std::array<std::uint32_t, 12>& regs) {
    std::string text;
    for (const std::uint32_t r : regs) {
        for (int i = 0; i < 4; ++i) {
            const char c = static_cast<char>((r >> (8 * i)) & 0xFF);
            if (c == '\0') return text;
            text += c;
        }
    }
    return text;
}

// Where the processor's name comes from, by the machine the system really runs on (the
// IMAGE_FILE_MACHINE_* value that IsWow64Process2 reports; none where it cannot say). On an
// ARM64 machine an x64 program sees the emulator's CPUID, so the registry is asked there.
enum class BrandSource { Cpuid, Registry };
inline constexpr std::uint16_t kMachineArm64 = 0xAA64;

inline BrandSource brand_source(std::optional<std::uint16_t> native_machine) {
    return native_machine == kMachineArm64 ? BrandSource::Registry : BrandSource::Cpuid;
}

}  // namespace sysinfo::figures
