/*
 * Stands in for the window calls of sys_backend in tests: one process-wide State holds the
 * scripted windows, the call log and the foreground switch, and the sys_backend functions defined
 * below read from it and record into it. A test scripts with set() and set_foreground_refused(),
 * runs the code under test, then checks calls(); reset() puts State back to its defaults so one
 * test's script does not reach the next. enum_app_windows names its rows through the real
 * process_names_by_pid and process_name_of.
 */
#include "fake_windows.h"

#include <utility>

#include "sys_backend/app_windows.h"

using sys_backend::AppWindowRow;
using sys_backend::ProcessNames;
using sys_backend::ProcessRow;
using sys_backend::WindowHandle;
using sys_backend::process_name_of;
using sys_backend::process_names_by_pid;

namespace fake_windows {
namespace {

// Only the GUI thread lists windows, so no lock.
struct State {
    std::vector<FakeWindow> windows;
    Calls calls;
    bool foreground_refused = false;
};

// A function-local static, built on first use and shared by every caller in the test program.
State& state() {
    static State s;
    return s;
}

}  // namespace

void set(std::vector<FakeWindow> windows) { state().windows = std::move(windows); }

const Calls& calls() { return state().calls; }

void set_foreground_refused(bool refused) { state().foreground_refused = refused; }

void reset() { state() = {}; }

namespace {

void log_switch_call(const char* what, WindowHandle hwnd) {
    state().calls.switch_calls.push_back(std::string(what) + " " + std::to_string(hwnd));
}

}  // namespace

}  // namespace fake_windows

namespace sys_backend {

bool window_is_minimised(WindowHandle hwnd) {
    fake_windows::log_switch_call("minimised?", hwnd);
    for (const auto& w : fake_windows::state().windows)
        if (w.hwnd == hwnd) return w.minimised;
    // A handle not in the script reads as not minimised.
    return false;
}

void restore_window_async(WindowHandle hwnd) {
    fake_windows::log_switch_call("restore", hwnd);
    for (auto& w : fake_windows::state().windows)
        if (w.hwnd == hwnd) w.minimised = false;
}

bool make_foreground_window(WindowHandle hwnd) {
    fake_windows::log_switch_call("foreground", hwnd);
    return !fake_windows::state().foreground_refused;
}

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

}  // namespace sys_backend
