#pragma once
// The top-level windows that count as running applications, for the Applications view.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/result.h"
#include "sys_backend/records.h"

namespace sys_backend {

// The visible, unowned top-level windows with a caption, in the system's top-level order
// (topmost first), each named after the process row of its PID ("Unknown" when the rows have
// none). Cannot fail: a failed enumeration returns what was collected until then.
std::vector<AppWindowRow> enum_app_windows(const std::vector<ProcessRow>& processes);

// The title a caption (raw UTF-16 units) is listed under: trimmed of white space, unpaired
// surrogates as U+FFFD; none when nothing is left or it is the desktop's "Program Manager".
std::optional<std::string> app_window_title(std::u16string_view caption);

// Whether the window manager's cloaked attribute hides a window (suspended store apps, windows
// on other virtual desktops): any non-zero value. An attribute that could not be read (none)
// counts as not cloaked.
bool is_cloaked_attribute(std::optional<std::uint32_t> cloaked);

// The rows' names by PID; of two rows with one PID the later wins. The views point into
// `processes`, which must outlive the map.
using ProcessNames = std::unordered_map<std::uint32_t, std::string_view>;
ProcessNames process_names_by_pid(const std::vector<ProcessRow>& processes);
// The name of `pid`, or "Unknown".
std::string process_name_of(const ProcessNames& names, std::uint32_t pid);

// The window calls of a switch, one system call each.
bool window_is_minimised(WindowHandle hwnd);     // IsIconic
void restore_window_async(WindowHandle hwnd);    // ShowWindowAsync(SW_RESTORE): queued, not waited for
bool make_foreground_window(WindowHandle hwnd);  // SetForegroundWindow; false when refused

// Brings the window to the front: a minimised one is restored first, and only that one, so a
// maximised window stays maximised; then it is made the foreground window. False when the
// system refused the latter. Never waits for the window's program, so a hung window cannot
// stall the caller. (Inline, so the caller's link resolves the calls above, whichever back end
// it links.)
inline bool switch_to_window(WindowHandle hwnd) {
    if (window_is_minimised(hwnd)) restore_window_async(hwnd);
    return make_foreground_window(hwnd);
}

// Asks the window to close (WM_CLOSE, posted, not waited for); the system's error text when
// the message could not be posted.
platform::Status post_close_window(WindowHandle hwnd);

}  // namespace sys_backend
