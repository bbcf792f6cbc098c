/*
 * Creates the sampler and its first baselines: win_sampler_new reads the system times, opens the
 * counter query and records the drive signature and the clock, so the first win_sample has earlier
 * values to measure against. read_system_times turns the three FILETIMEs into 64-bit tick counts.
 */
#include "sys_backend/win/win_sampler.h"

#include <windows.h>

#include "sys_backend/win/disk_sample.h"

namespace sys_backend {

namespace {

std::uint64_t filetime_ticks(const FILETIME& ft) {
    // High word above the low word: high 1, low 5 gives 4294967301.
    return (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

}  // namespace

std::optional<SystemTimes> read_system_times() {
    FILETIME idle{}, kernel{}, user{};
    if (!GetSystemTimes(&idle, &kernel, &user)) return std::nullopt;
    return SystemTimes{filetime_ticks(idle), filetime_ticks(kernel), filetime_ticks(user)};
}

void WinSamplerDeleter::operator()(WinSampler* sampler) const { delete sampler; }

WinSamplerPtr win_sampler_new() {
    WinSamplerPtr s(new WinSampler{});
    // If the times cannot be read, the baselines start from a default SystemTimes.
    const SystemTimes t = read_system_times().value_or(SystemTimes{});
    s->prev_idle = t.idle;
    s->prev_kernel = t.kernel;
    s->prev_user = t.user;
    s->pdh = pdh_open_query();
    s->drive_signature = drive_set_signature();
    s->last_sample = std::chrono::steady_clock::now();
    return s;
}

}  // namespace sys_backend
