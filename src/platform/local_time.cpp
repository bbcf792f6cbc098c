/*
 * Formats instants as local wall time. Each entry point splits the instant into floored seconds
 * and nanoseconds; local_at asks the runtime's localtime for the fields and derives the UTC offset
 * from them. Where the instant is outside time_t, the conversion fails or the offset is beyond the
 * bound, the fields are worked out here as UTC with offset 0. format_local_time, rfc3339_local and
 * utc_offset_seconds each read one LocalTime, so within a call the fields and the offset come from
 * the same conversion.
 */
#include "platform/local_time.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <string_view>

namespace platform {
namespace {

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
constexpr std::int64_t kSecondsPerDay = 86'400;
// No zone is further than 14 hours from UTC; a runtime that claims more is not believed.
constexpr std::int64_t kMaxOffset = 26 * 3600;

struct Instant {
    std::int64_t secs = 0;   // whole seconds since the epoch, rounded down
    std::int64_t nanos = 0;  // 0 .. 999'999'999
};

Instant split(std::chrono::system_clock::time_point when) {
    const std::int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
    // Division truncates toward zero, so a negative remainder is moved up: -1 ns becomes second -1
    // and 999'999'999 ns.
    std::int64_t secs = ns / kNanosPerSecond;
    std::int64_t nanos = ns % kNanosPerSecond;
    if (nanos < 0) {
        nanos += kNanosPerSecond;
        --secs;
    }
    return {secs, nanos};
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12).
std::int64_t days_from_civil(std::int64_t y, std::int64_t m, std::int64_t d) {
    // Years are counted from March, so the leap day ends its year; 1970-01-01 becomes year 1969,
    // day 306 of it, and the sum comes to 0.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146'097 + doe - 719'468;
}

// UTC fields worked out here, so that no instant is out of range.
std::tm utc_fields(std::int64_t secs) {
    std::int64_t days = secs / kSecondsPerDay;
    std::int64_t rem = secs % kSecondsPerDay;
    if (rem < 0) {
        rem += kSecondsPerDay;
        --days;
    }
    // The inverse of days_from_civil on the same March-based years: second 0 gives day 0, year of
    // era 369, day of year 306, month 1, day 1, year 1970.
    const std::int64_t z = days + 719'468;
    const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const std::int64_t doe = z - era * 146'097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);

    std::tm t{};
    t.tm_year = static_cast<int>(y - 1900);
    t.tm_mon = static_cast<int>(m - 1);
    t.tm_mday = static_cast<int>(d);
    t.tm_hour = static_cast<int>(rem / 3600);
    t.tm_min = static_cast<int>(rem / 60 % 60);
    t.tm_sec = static_cast<int>(rem % 60);
    // 1970-01-01 was a Thursday.
    t.tm_wday = static_cast<int>(((days % 7) + 11) % 7);
    t.tm_yday = static_cast<int>(days - days_from_civil(y, 1, 1));
    t.tm_isdst = 0;
    return t;
}

struct LocalTime {
    std::tm fields{};
    std::int64_t offset = 0;  // seconds east of UTC
};

LocalTime local_at(std::int64_t secs) {
    if (secs >= std::numeric_limits<std::time_t>::min() && secs <= std::numeric_limits<std::time_t>::max()) {
        const std::time_t t = static_cast<std::time_t>(secs);
        std::tm lt{};
#ifdef _WIN32
        const bool converted = localtime_s(&lt, &t) == 0;
#else
        const bool converted = localtime_r(&t, &lt) != nullptr;
#endif
        if (converted) {
            // The local fields read as UTC, less the instant itself, give the offset: at second 0,
            // a local 09:00 gives 32'400.
            const std::int64_t as_utc =
                days_from_civil(lt.tm_year + 1900LL, lt.tm_mon + 1LL, lt.tm_mday) * kSecondsPerDay +
                lt.tm_hour * 3600LL + lt.tm_min * 60LL + lt.tm_sec;
            const std::int64_t offset = as_utc - secs;
            if (offset >= -kMaxOffset && offset <= kMaxOffset) return {lt, offset};
        }
    }
    return {utc_fields(secs), 0};
}

// "+09:00" with a colon, "+0900" without. Seconds of historical offsets are dropped.
std::string offset_text(std::int64_t offset, bool colon) {
    const char sign = offset < 0 ? '-' : '+';
    // Truncated to whole minutes: -19'800 gives 330 minutes and "-05:30".
    const std::int64_t minutes = (offset < 0 ? -offset : offset) / 60;
    char buf[16];
    std::snprintf(buf, sizeof buf, colon ? "%c%02d:%02d" : "%c%02d%02d", sign, static_cast<int>(minutes / 60),
                  static_cast<int>(minutes % 60));
    return buf;
}

bool runtime_conversion(char c) {
    static constexpr std::string_view kC89 = "aAbBcdHIjmMpSUwWxXyYZ";
    return kC89.find(c) != std::string_view::npos;
}

}  // namespace

long utc_offset_seconds(std::chrono::system_clock::time_point when) {
    return static_cast<long>(local_at(split(when).secs).offset);
}

std::string format_local_time(std::chrono::system_clock::time_point when, const char* strftime_format) {
    std::string out;
    if (strftime_format == nullptr) return out;
    const LocalTime local = local_at(split(when).secs);
    for (const char* p = strftime_format; *p != '\0'; ++p) {
        // A lone '%' at the end is copied as it is.
        if (*p != '%' || p[1] == '\0') {
            out += *p;
            continue;
        }
        const char c = *++p;
        if (c == '%') {
            out += '%';
        } else if (c == 'z') {
            out += offset_text(local.offset, false);
        } else if (runtime_conversion(c)) {
            // One conversion at a time: a zero result then only ever means "empty".
            const char one[] = {'%', c, '\0'};
            char buf[256];
            const std::size_t n = std::strftime(buf, sizeof buf, one, &local.fields);
            out.append(buf, n);
        } else {
            out += '%';
            out += c;
        }
    }
    return out;
}

std::string rfc3339_local(std::chrono::system_clock::time_point when) {
    const Instant instant = split(when);
    const LocalTime local = local_at(instant.secs);
    const std::tm& t = local.fields;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    std::string out = buf;
    if (instant.nanos != 0) {
        int digits = 9;
        std::int64_t fraction = instant.nanos;
        // The fraction takes the fewest of 3, 6 or 9 digits that hold it exactly: 500'000'000 ns
        // gives ".500", 123'000 gives ".000123".
        if (fraction % 1'000'000 == 0) {
            digits = 3;
            fraction /= 1'000'000;
        } else if (fraction % 1'000 == 0) {
            digits = 6;
            fraction /= 1'000;
        }
        std::snprintf(buf, sizeof buf, ".%0*lld", digits, static_cast<long long>(fraction));
        out += buf;
    }
    out += offset_text(local.offset, true);
    return out;
}

}  // namespace platform
