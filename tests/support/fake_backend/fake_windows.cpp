#include "fake_windows.h"

#include <utility>

#include "sys_backend/app_windows.h"

namespace fake_windows {
namespace {

// Only the GUI thread lists windows, so no lock.
struct State {
    std::vector<FakeWindow> windows;
    Calls calls;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void set(std::vector<FakeWindow> windows) { state().windows = std::move(windows); }

const Calls& calls() { return state().calls; }

void reset() { state() = {}; }

}  // namespace fake_windows

std::vector<AppWindowRow> enum_app_windows(const std::vector<ProcessRow>& processes) {
    auto& s = fake_windows::state();
    ++s.calls.enum_app_windows;
    s.calls.last_pids.clear();
    for (const auto& p : processes) s.calls.last_pids.push_back(p.pid);
    const ProcessNames names = process_names_by_pid(processes);
    std::vector<AppWindowRow> rows;
    rows.reserve(s.windows.size());
    for (const auto& w : s.windows)
        rows.push_back(AppWindowRow{w.title, process_name_of(names, w.pid), w.hwnd, w.pid, w.responding});
    return rows;
}
