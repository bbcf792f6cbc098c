#pragma once
// Local wall-clock time as text: file names, log lines and time stamps.
//
// The broken-down local time comes from the C runtime (localtime_s on Windows, localtime_r
// elsewhere), so it follows the user's time zone and its daylight-saving rules. The offset
// from UTC is worked out from the local and UTC fields of the same instant, which both
// runtimes give, rather than from tm_gmtoff, which the Windows runtime lacks.
#include <chrono>
#include <string>

namespace platform {

// strftime-style formatting of the local time. The C89 conversions (%a %A %b %B %c %d %H %I
// %j %m %M %p %S %U %w %W %x %X %y %Y %Z %%) go to the runtime; %z is the numeric offset
// ("+0900") on every system, since the Windows runtime writes the zone's name there. Any
// other conversion is copied as it stands instead of being handed to a runtime that may
// abort on it. An instant that the runtime cannot convert is shown in UTC.
std::string format_local_time(std::chrono::system_clock::time_point when, const char* strftime_format);

// RFC 3339 local time: "2025-01-01T09:30:05+09:00", with a fraction of 3, 6 or 9 digits
// when the instant has one (the fewest that show it whole), and the offset always as a sign,
// hours and minutes (a zero offset is "+00:00", never "Z").
std::string rfc3339_local(std::chrono::system_clock::time_point when);

// The local offset from UTC at that instant, in seconds east of Greenwich.
long utc_offset_seconds(std::chrono::system_clock::time_point when);

}  // namespace platform
