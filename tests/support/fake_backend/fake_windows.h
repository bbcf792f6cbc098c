#pragma once
// Scripting of the fake back end's window list: the application windows "on screen", in
// top-level order. enum_app_windows names each after the process rows it is given, as the
// real one does ("Unknown" for a PID without a row). The window calls of a switch read each
// window's `minimised` flag and log themselves in `switch_calls`; the foreground request
// succeeds unless `foreground_refused`. reset(): no windows, zero counts.
#include <cstdint>
#include <string>
#include <vector>

#include "sys_backend/records.h"

namespace fake_windows {

struct FakeWindow {
    std::string title;  // as listed (already trimmed)
    sys_backend::WindowHandle hwnd = 0;
    std::uint32_t pid = 0;
    bool responding = true;
    bool minimised = false;
};

void set(std::vector<FakeWindow> windows);

struct Calls {
    int enum_app_windows = 0;
    std::vector<std::uint32_t> last_pids;   // the PIDs of the process rows of the latest call
    std::vector<std::string> switch_calls;  // "minimised? N", "restore N", "foreground N"
};
const Calls& calls();

void set_foreground_refused(bool refused);

void reset();

}  // namespace fake_windows
