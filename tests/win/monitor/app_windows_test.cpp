// enum_app_windows against windows this test creates. Without a display Wine creates no
// window: the tests then skip (the GUI run in Xvfb covers them).
#include "sys_backend/app_windows.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using sys_backend::AppWindowRow;
using sys_backend::ProcessRow;
using sys_backend::WindowHandle;
using sys_backend::enum_app_windows;
using sys_backend::switch_to_window;

namespace {

constexpr wchar_t kClass[] = L"PelloraAppWindowTest";

// Claims a caption length but hands out no text.
LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (GetPropW(window, L"pellora-liar")) {
        if (message == WM_GETTEXTLENGTH) return 12;
        if (message == WM_GETTEXT) return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

void register_class(const wchar_t* name, WNDPROC proc) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}

class TestWindows {
public:
    TestWindows() { register_class(kClass, window_proc); }
    ~TestWindows() {
        for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) DestroyWindow(*it);
        UnregisterClassW(kClass, GetModuleHandleW(nullptr));
    }

    HWND make(const wchar_t* title, bool visible, HWND owner = nullptr, bool liar = false) {
        HWND w = CreateWindowExW(0, kClass, title, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, owner, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        if (!w) return nullptr;
        windows_.push_back(w);
        if (liar) SetPropW(w, L"pellora-liar", reinterpret_cast<HANDLE>(1));
        if (visible) ShowWindow(w, SW_SHOWNOACTIVATE);
        return w;
    }

    // Handles what waits in this thread's queue, as a responsive program does: the system
    // counts a window as hung once its thread has not looked at its queue for five seconds,
    // which a busy machine can take from the first window made here to the listing.
    static void pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }

private:
    std::vector<HWND> windows_;
};

WindowHandle handle_of(HWND w) { return static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(w)); }

const AppWindowRow* find(const std::vector<AppWindowRow>& rows, HWND w) {
    for (const auto& r : rows)
        if (r.hwnd == handle_of(w)) return &r;
    return nullptr;
}

TEST(EnumAppWindows, ListsOnlyApplicationWindows) {
    TestWindows windows;
    HWND main = windows.make(L"  Pellora test main \t", true);
    if (!main) GTEST_SKIP() << "no window can be created here (no display)";
    const struct {
        const char* what;
        HWND window;
        const char* title;  // nullptr: not listed
    } cases[] = {
        {"visible, padded title", main, "Pellora test main"},
        {"invisible", windows.make(L"Pellora invisible", false), nullptr},
        {"owned tool window", windows.make(L"Pellora owned", true, main), nullptr},
        {"blank title", windows.make(L"   ", true), nullptr},
        {"no title", windows.make(L"", true), nullptr},
        {"the desktop's title", windows.make(L"Program Manager", true), nullptr},
        {"the desktop's title in other letters", windows.make(L"program manager", true), "program manager"},
        {"length without text", windows.make(L"Pellora liar", true, nullptr, true), nullptr},
        {"Japanese title", windows.make(L"\x30E1\x30E2\x5E33", true), "\xE3\x83\xA1\xE3\x83\xA2\xE5\xB8\xB3"},
    };

    ProcessRow self;
    self.pid = GetCurrentProcessId();
    self.name = "test_win_monitor.exe";
    TestWindows::pump();
    const auto rows = enum_app_windows({self});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.window, nullptr);
        const AppWindowRow* row = find(rows, c.window);
        if (!c.title) {
            EXPECT_EQ(row, nullptr);
            continue;
        }
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->title, c.title);
        EXPECT_EQ(row->pid, GetCurrentProcessId());
        EXPECT_EQ(row->process_name, "test_win_monitor.exe");
        EXPECT_TRUE(row->responding);
    }
}

TEST(EnumAppWindows, WindowOfAProcessWithoutRowIsUnknown) {
    TestWindows windows;
    HWND w = windows.make(L"Pellora orphan window", true);
    if (!w) GTEST_SKIP() << "no window can be created here (no display)";
    ProcessRow other;
    other.pid = GetCurrentProcessId() + 4;
    other.name = "other.exe";
    const auto rows = enum_app_windows({other});
    const AppWindowRow* row = find(rows, w);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->process_name, "Unknown");
    EXPECT_EQ(row->pid, GetCurrentProcessId());
}

// A window owned by a thread of its own that pumps its messages, as another program's window
// would be: what is shown asynchronously reaches it through its queue.
class WindowOnItsOwnThread {
public:
    WindowOnItsOwnThread() {
        HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        thread_ = std::thread([this, ready] {
            register_class(kThreadClass, proc);
            window_ = CreateWindowExW(0, kThreadClass, L"Pellora switch test", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
            SetEvent(ready);
            if (!window_) return;
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
            UnregisterClassW(kThreadClass, GetModuleHandleW(nullptr));
        });
        WaitForSingleObject(ready, 10000);
        CloseHandle(ready);
    }
    ~WindowOnItsOwnThread() {
        if (window_) SendMessageW(window_, WM_CLOSE, 0, 0);
        thread_.join();
    }

    HWND get() const { return window_; }
    // Shows the window from its own thread and waits until it has been handled.
    void show(int command) const {
        ShowWindowAsync(window_, command);
        settle();
    }
    // Returns once the window's thread has handled everything queued before.
    void settle() const {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
    }

private:
    static constexpr wchar_t kThreadClass[] = L"PelloraSwitchTest";
    static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        if (message == WM_DESTROY) PostQuitMessage(0);
        return DefWindowProcW(window, message, wparam, lparam);
    }

    HWND window_ = nullptr;
    std::thread thread_;
};

TEST(SwitchToWindow, AMaximisedWindowStaysMaximisedAndAMinimisedOneIsRestored) {
    const struct {
        const char* what;
        int shown;
        bool zoomed;  // after the switch
    } cases[] = {
        {"maximised", SW_SHOWMAXIMIZED, true},
        {"normal", SW_SHOWNORMAL, false},
        {"minimised", SW_SHOWMINIMIZED, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WindowOnItsOwnThread window;
        if (!window.get()) GTEST_SKIP() << "no window can be created here (no display)";
        window.show(c.shown);
        ASSERT_EQ(IsIconic(window.get()) != FALSE, c.shown == SW_SHOWMINIMIZED);
        switch_to_window(handle_of(window.get()));  // whether the system grants the front is its own affair
        window.settle();
        EXPECT_FALSE(IsIconic(window.get()));
        EXPECT_EQ(IsZoomed(window.get()) != FALSE, c.zoomed);
        EXPECT_TRUE(IsWindowVisible(window.get()));
    }
}

}  // namespace
