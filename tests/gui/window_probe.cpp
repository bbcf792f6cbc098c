// A small Windows tool for the window test: finds a top-level window by its title, reports
// its client size, and asks it to close. Windows inside a Wine virtual desktop are not X
// windows, so the test has to look at them from the Windows side.
//   window_probe wait  "<title>" <seconds>   prints "<width>x<height>" of the client area
//   window_probe close "<title>"             posts WM_CLOSE
#include <windows.h>

#include <cstdio>
#include <cwchar>

static HWND find(const wchar_t* title) { return FindWindowW(nullptr, title); }

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: window_probe wait|close <title> [seconds]\n");
        return 2;
    }
    const wchar_t* title = argv[2];
    if (std::wcscmp(argv[1], L"wait") == 0) {
        const double seconds = argc > 3 ? _wtof(argv[3]) : 30.0;
        const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
        HWND hwnd = nullptr;
        while (!(hwnd = find(title)) || !IsWindowVisible(hwnd)) {
            if (GetTickCount64() > until) {
                std::fprintf(stderr, "window not found\n");
                return 1;
            }
            Sleep(100);
        }
        RECT r;
        GetClientRect(hwnd, &r);
        std::printf("%ldx%ld\n", r.right - r.left, r.bottom - r.top);
        return 0;
    }
    if (std::wcscmp(argv[1], L"close") == 0) {
        HWND hwnd = find(title);
        if (!hwnd || !PostMessageW(hwnd, WM_CLOSE, 0, 0)) {
            std::fprintf(stderr, "window not found\n");
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "unknown command\n");
    return 2;
}
