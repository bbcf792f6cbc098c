// The window enumeration behind the Applications view.
#include "sys_backend/app_windows.h"

#include <windows.h>
#include <dwmapi.h>

#include "platform/win/system_error.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace sys_backend {

namespace {

struct AppWindowContext {
    std::vector<AppWindowRow> rows;
    ProcessNames names;
};

// The window manager's cloaked attribute; none where it cannot be read (no window manager,
// Wine).
std::optional<std::uint32_t> cloaked_attribute(HWND window) {
    DWORD cloaked = 0;
    if (FAILED(DwmGetWindowAttribute(window, DWMWA_CLOAKED, &cloaked, sizeof cloaked))) return std::nullopt;
    return cloaked;
}

}  // namespace

// Called by EnumWindows for each top-level window. Always TRUE, so the enumeration runs to
// the end whatever one window does.
BOOL CALLBACK app_window_callback(HWND window, LPARAM context_ptr) {
    auto& context = *reinterpret_cast<AppWindowContext*>(context_ptr);
    // Tool windows and dialogs belong to the application that owns them.
    if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER) != nullptr) return TRUE;
    if (is_cloaked_attribute(cloaked_attribute(window))) return TRUE;
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) return TRUE;
    std::wstring caption(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(window, caption.data(), length + 1);
    if (got <= 0) return TRUE;
    caption.resize(static_cast<std::size_t>(std::min(got, length)));
    const std::u16string_view units(reinterpret_cast<const char16_t*>(caption.data()), caption.size());
    std::optional<std::string> title = app_window_title(units);
    if (!title) return TRUE;
    DWORD pid = 0;
    if (GetWindowThreadProcessId(window, &pid) == 0) pid = 0;
    context.rows.push_back(AppWindowRow{std::move(*title), process_name_of(context.names, pid),
                                        static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(window)), pid,
                                        !IsHungAppWindow(window)});
    return TRUE;
}

std::vector<AppWindowRow> enum_app_windows(const std::vector<ProcessRow>& processes) {
    AppWindowContext context{{}, process_names_by_pid(processes)};
    // A failure part-way leaves the windows seen so far, which is all there is to show.
    EnumWindows(&app_window_callback, reinterpret_cast<LPARAM>(&context));
    return std::move(context.rows);
}

namespace {

HWND hwnd_of(WindowHandle hwnd) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(hwnd)); }

}  // namespace

bool window_is_minimised(WindowHandle hwnd) { return IsIconic(hwnd_of(hwnd)) != FALSE; }

// Its result says only whether the window was visible before: not examined.
void restore_window_async(WindowHandle hwnd) { ShowWindowAsync(hwnd_of(hwnd), SW_RESTORE); }

bool make_foreground_window(WindowHandle hwnd) { return SetForegroundWindow(hwnd_of(hwnd)) != FALSE; }

platform::Status post_close_window(WindowHandle hwnd) {
    if (!PostMessageW(hwnd_of(hwnd), WM_CLOSE, 0, 0)) return platform::fail(platform::last_error_text());
    return platform::ok();
}

}  // namespace sys_backend
