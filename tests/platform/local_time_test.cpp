#include "platform/local_time.h"

#include "support/scoped_time_zone.h"
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace platform {
namespace {

using std::chrono::nanoseconds;
using std::chrono::seconds;
using std::chrono::system_clock;

system_clock::time_point at(std::int64_t unix_secs, std::int64_t nanos = 0) {
    return system_clock::time_point(std::chrono::duration_cast<system_clock::duration>(seconds(unix_secs) +
                                                                                       nanoseconds(nanos)));
}

// 2025-01-01T00:30:05Z
constexpr std::int64_t kNewYear = 1735691405;

TEST(Rfc3339Local, OffsetsAndFractions) {
    struct Case {
        const char* zone;
        std::int64_t secs;
        std::int64_t nanos;
        const char* expected;
    };
    const Case cases[] = {
        {"UTC0", 0, 0, "1970-01-01T00:00:00+00:00"},
        {"UTC0", kNewYear, 0, "2025-01-01T00:30:05+00:00"},
        {"JST-9", kNewYear, 0, "2025-01-01T09:30:05+09:00"},
        // West of UTC the local date is still the old year.
        {"EST5", kNewYear, 0, "2024-12-31T19:30:05-05:00"},
        {"IST-5:30", kNewYear, 0, "2025-01-01T06:00:05+05:30"},
        {"NST3:30", kNewYear, 0, "2024-12-31T21:00:05-03:30"},
        // The fewest of 3, 6 or 9 digits that show the whole fraction.
        {"JST-9", kNewYear, 100'000'000, "2025-01-01T09:30:05.100+09:00"},
        {"JST-9", kNewYear, 123'000'000, "2025-01-01T09:30:05.123+09:00"},
        {"JST-9", kNewYear, 1'500'000, "2025-01-01T09:30:05.001500+09:00"},
        {"JST-9", kNewYear, 123'456'000, "2025-01-01T09:30:05.123456+09:00"},
        {"JST-9", kNewYear, 1, "2025-01-01T09:30:05.000000001+09:00"},
        {"JST-9", kNewYear, 999'999'999, "2025-01-01T09:30:05.999999999+09:00"},
        // Before the epoch the second rounds down and the fraction stays positive.
        {"UTC0", -1, 500'000'000, "1969-12-31T23:59:59.500+00:00"},
        {"UTC0", 0, -250'000'000, "1969-12-31T23:59:59.750+00:00"},
        // Leap day.
        {"UTC0", 951'825'600, 0, "2000-02-29T12:00:00+00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.secs) + "." + std::to_string(c.nanos));
        ScopedTimeZone zone(c.zone);
        EXPECT_EQ(rfc3339_local(at(c.secs, c.nanos)), c.expected);
    }
}

#ifndef _WIN32
// Full POSIX rules are a property of the native runtime; Windows reads only the simple form.
TEST(Rfc3339Local, DaylightSavingTime) {
    ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(rfc3339_local(at(1'751'371'200)), "2025-07-01T14:00:00+02:00");
    EXPECT_EQ(rfc3339_local(at(kNewYear)), "2025-01-01T01:30:05+01:00");
    EXPECT_EQ(utc_offset_seconds(at(1'751'371'200)), 7200);
}
#endif

TEST(FormatLocalTime, Conversions) {
    ScopedTimeZone zone("JST-9");
    struct Case {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"%Y%m%d_%H%M%S", "20250101_093005"},
        {"%Y-%m-%d %H:%M:%S", "2025-01-01 09:30:05"},
        {"%A %B %j %p", "Wednesday January 001 AM"},
        // The numeric offset on every system.
        {"%z", "+0900"},
        {"100%% done", "100% done"},
        // Conversions outside the portable set are left as they are, never handed on.
        {"%Q %E %-d", "%Q %E %-d"},
        {"end %", "end %"},
        {"", ""},
        {"plain", "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(format_local_time(at(kNewYear), c.format), c.expected);
    }
    EXPECT_EQ(format_local_time(at(kNewYear), nullptr), "");
}

TEST(FormatLocalTime, NegativeOffsetInNumericForm) {
    ScopedTimeZone zone("NST3:30");
    EXPECT_EQ(format_local_time(at(kNewYear), "%H:%M %z"), "21:00 -0330");
    EXPECT_EQ(utc_offset_seconds(at(kNewYear)), -(3 * 3600 + 30 * 60));
}

}  // namespace
}  // namespace platform
