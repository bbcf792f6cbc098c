// The arithmetic of the system-information library: CPU usage from times, process CPU shares,
// times, the interface filter, the OS version text and the CPU brand.
#include "sysinfo/figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using namespace sysinfo::figures;

// Each case feeds two snapshots of three counters. The expectations show that the first counter is
// idle time, which is counted inside the second, and that the result is the busy share of the
// second plus third deltas. In the mixed case the deltas are 60, 100 and 100, so the total is 200,
// busy time is 200 - 60 = 140, and the share is 70; a zero total, falling counters, or idle above
// the total give 0.
TEST(CpuUsageBetween, BusyShareOfTheInterval) {
    const struct {
        const char* what;
        ProcessorTimes prev, now;
        float pct;
    } cases[] = {
        {"idle", {0, 0, 0}, {100, 100, 0}, 0},
        {"busy in user mode", {0, 0, 0}, {0, 0, 100}, 100},
        {"quarter busy in kernel", {0, 0, 0}, {75, 100, 0}, 25},
        {"mixed", {1000, 2000, 3000}, {1060, 2100, 3100}, 70},  // busy 140 of 200
        {"no time passed", {5, 5, 5}, {5, 5, 5}, 0},
        {"counters went back", {500, 500, 500}, {0, 0, 0}, 0},
        {"idle grew more than the total", {0, 0, 0}, {300, 100, 50}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(cpu_usage_between(c.prev, c.now), c.pct);
    }
}

TEST(CpuUsageBetween, WholeMachineIsTheSumOfItsCpus) {
    // One CPU fully busy and one idle over the same interval: half the machine.
    const ProcessorTimes busy_prev{0, 0, 0}, busy_now{0, 0, 100};
    const ProcessorTimes idle_prev{0, 0, 0}, idle_now{100, 100, 0};
    // operator+ adds the snapshots field by field, so the deltas become 100, 100 and 100: a total
    // of 200 with 100 idle, which gives 50.
    EXPECT_FLOAT_EQ(cpu_usage_between(busy_prev + idle_prev, busy_now + idle_now), 50);
}

// Counters are in 100-nanosecond units, since 5,000,000 over 1 s gives 50. The share is the delta
// divided by elapsed × 10^7, times 100, capped at 100 per CPU: 90,000,000 on four CPUs stops at
// 400, and a CPU count of zero caps at 100. A falling counter, or an elapsed time that is zero,
// negative or NaN, gives 0.
TEST(ProcessCpuUsage, PercentOfOneCpuCappedAtAllOfThem) {
    const double nan = std::nan("");
    const struct {
        std::uint64_t prev, now;
        double elapsed;
        std::size_t cpus;
        float pct;
    } cases[] = {
        {0, 5'000'000, 1.0, 4, 50},    // 0.5 s of CPU in 1 s
        {0, 30'000'000, 1.0, 4, 300},  // three CPUs busy
        {0, 90'000'000, 1.0, 4, 400},  // more than the machine has: capped
        {0, 10'000'000, 0.5, 0, 100},  // no CPU count: one CPU's worth at most
        {10, 5, 1.0, 4, 0},            // time went back (a reused PID)
        {0, 1'000'000, 0.0, 4, 0},     // first refresh: no interval
        {0, 1'000'000, -1.0, 4, 0},   {0, 1'000'000, nan, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        EXPECT_FLOAT_EQ(process_cpu_usage(c.prev, c.now, c.elapsed, c.cpus), c.pct);
    }
}

// The last two inputs differ by 17 × 10^15 ticks of 100 ns, which is exactly the expected
// 1,700,000,000 seconds. Adding 9,999,999 ticks to the 1970 point still gives 0, so partial
// seconds are dropped, and inputs before that point, such as 0, give 0 rather than wrapping.
TEST(FiletimeToUnix, CountsFrom1970) {
    EXPECT_EQ(filetime_to_unix(0), 0u);
    EXPECT_EQ(filetime_to_unix(116444736000000000ull), 0u);
    EXPECT_EQ(filetime_to_unix(116444736000000000ull + 9'999'999), 0u);
    EXPECT_EQ(filetime_to_unix(133444736000000000ull), 1700000000u);
}

// An interface is dropped when it is flagged as a filter, has the loopback or tunnel type, or has
// an empty alias; otherwise neither type nor alias matters.
TEST(KeepInterface, LeavesOutFiltersLoopbackAndTunnels) {
    const struct {
        bool filter;
        std::uint32_t type;
        const char* alias;
        bool keep;
    } cases[] = {
        {false, 6, "Ethernet", true},
        {false, 71, "Wi-Fi", true},
        {false, 53, "vEthernet (Default Switch)", true},
        {true, 6, "Ethernet-WFP Native MAC Layer LightWeight Filter-0000", false},
        {false, kIfTypeSoftwareLoopback, "Loopback Pseudo-Interface 1", false},
        {false, kIfTypeTunnel, "Teredo Tunneling Pseudo-Interface", false},
        {false, 6, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alias);
        EXPECT_EQ(keep_interface(c.filter, c.type, c.alias), c.keep);
    }
}

// The product's 10 becomes 11 for build 22631 but stays for 19045. An empty display version or a
// zero build leaves its part out without a stray blank, and an empty product gives an empty text.
TEST(ComposeOsVersion, ProductVersionAndBuild) {
    const struct {
        const char* product;
        const char* display;
        std::uint32_t build;
        const char* text;
    } cases[] = {
        {"Windows 10 Pro", "22H2", 19045, "Windows 10 Pro 22H2 (build 19045)"},
        {"Windows 10 Pro", "23H2", 22631, "Windows 11 Pro 23H2 (build 22631)"},
        {"Windows 10 Enterprise", "", 17763, "Windows 10 Enterprise (build 17763)"},
        {"Windows Server 2022 Datacenter", "21H2", 20348, "Windows Server 2022 Datacenter 21H2 (build 20348)"},
        {"Windows 11 Home", "24H2", 26100, "Windows 11 Home 24H2 (build 26100)"},
        {"Windows 10 Pro", "22H2", 0, "Windows 10 Pro 22H2"},
        {"", "22H2", 19045, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(compose_os_version(c.product, c.display, c.build), c.text);
    }
}

// Twelve 32-bit registers hold 48 bytes, read up to the first NUL with leading blanks kept; with
// no NUL at all, all 48 bytes are used.
TEST(BrandFromCpuid, StopsAtTheFirstNul) {
    const char text[48] = "  Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz";
    std::array<std::uint32_t, 12> regs{};
    std::memcpy(regs.data(), text, sizeof(text));
    EXPECT_EQ(brand_from_cpuid(regs), "  Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz");

    std::array<std::uint32_t, 12> full{};
    std::memset(full.data(), 'x', sizeof(full));
    EXPECT_EQ(brand_from_cpuid(full), std::string(48, 'x'));
    EXPECT_EQ(brand_from_cpuid({}), "");
}

}  // namespace

TEST(BrandSource, RegistryOnlyOnArm64) {
    const struct {
        std::optional<std::uint16_t> machine;
        sysinfo::figures::BrandSource want;
    } cases[] = {
        {std::nullopt, sysinfo::figures::BrandSource::Cpuid},  // before IsWow64Process2 existed
        {0x8664, sysinfo::figures::BrandSource::Cpuid},        // x64
        {0x014C, sysinfo::figures::BrandSource::Cpuid},        // x86
        {0xAA64, sysinfo::figures::BrandSource::Registry},     // ARM64
    };
    // A missing machine value prints as 0 in the failure message.
    for (const auto& c : cases) EXPECT_EQ(sysinfo::figures::brand_source(c.machine), c.want) << c.machine.value_or(0);
}
