// A small Windows tool for the window tests: finds a top-level window by its title, reports
// where it is, answers its file dialogs and asks it to close. Windows inside a Wine virtual
// desktop are not X windows, so the tests have to look at them from the Windows side.
//   window_probe wait   "<title>" <seconds>   prints "<width>x<height>" of the client area
//   window_probe origin "<title>"             prints "<x> <y>": the client area's top left on the desktop
//   window_probe answer "<title>" <path> <seconds>
//                                              waits for a file dialog of the window's process,
//                                              types <path> as the file name and presses OK
//   window_probe class  "<title>"             prints the window's class name ("#32770": a dialog)
//   window_probe resize "<title>" <w> <h>     gives the window a client area of w x h (or its
//                                              least size) and prints the size it got
//   window_probe close  "<title>"             posts WM_CLOSE
//   window_probe sleep  <seconds>             prints its process id, then does nothing that long
#include <windows.h>

#include <cstdio>
#include <cwchar>

static HWND find(const wchar_t* title) { return FindWindowW(nullptr, title); }

static ULONGLONG deadline(int argc, wchar_t** argv, int index) {
    const double seconds = argc > index ? _wtof(argv[index]) : 30.0;
    return GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
}

struct DialogSearch {
    DWORD pid = 0;
    HWND dialog = nullptr;
};

// A visible dialog box of the process, and the first visible edit box inside it: the file
// name box of the system's file dialogs.
static HWND find_dialog(DWORD pid) {
    DialogSearch search{pid, nullptr};
    EnumWindows(
        [](HWND hwnd, LPARAM out) -> BOOL {
            auto* s = reinterpret_cast<DialogSearch*>(out);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            wchar_t cls[64] = {};
            GetClassNameW(hwnd, cls, 64);
            if (owner != s->pid || !IsWindowVisible(hwnd) || std::wcscmp(cls, L"#32770") != 0) return TRUE;
            s->dialog = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.dialog;
}

static HWND find_edit(HWND dialog) {
    HWND edit = nullptr;
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM out) -> BOOL {
            wchar_t cls[64] = {};
            GetClassNameW(child, cls, 64);
            if (std::wcscmp(cls, L"Edit") != 0 || !IsWindowVisible(child)) return TRUE;
            *reinterpret_cast<HWND*>(out) = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&edit));
    return edit;
}

static int answer(HWND window, const wchar_t* path, ULONGLONG until) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    for (;;) {
        if (HWND dialog = find_dialog(pid)) {
            if (HWND edit = find_edit(dialog)) {
                SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path));
                PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                return 0;
            }
        }
        if (GetTickCount64() > until) {
            std::fprintf(stderr, "no file dialog\n");
            return 1;
        }
        Sleep(100);
    }
}

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: window_probe wait|origin|class|answer|resize|close <title> ... | sleep <seconds>\n");
        return 2;
    }
    const wchar_t* command = argv[1];
    if (std::wcscmp(command, L"sleep") == 0) {
        // The process id first, so that a test can find this process in the program's views.
        std::printf("%lu\n", GetCurrentProcessId());
        std::fflush(stdout);
        Sleep(static_cast<DWORD>(_wtof(argv[2]) * 1000));
        return 0;
    }
    const wchar_t* title = argv[2];
    if (std::wcscmp(command, L"wait") == 0) {
        const ULONGLONG until = deadline(argc, argv, 3);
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
    HWND hwnd = find(title);
    if (!hwnd) {
        std::fprintf(stderr, "window not found\n");
        return 1;
    }
    if (std::wcscmp(command, L"origin") == 0) {
        POINT p{0, 0};
        ClientToScreen(hwnd, &p);
        std::printf("%ld %ld\n", p.x, p.y);
        return 0;
    }
    if (std::wcscmp(command, L"class") == 0) {
        wchar_t cls[128] = {};
        GetClassNameW(hwnd, cls, 128);
        std::printf("%ls\n", cls);
        return 0;
    }
    if (std::wcscmp(command, L"resize") == 0 && argc > 4) {
        // The client area asked for; the program's minimum size may keep it larger. Prints the size got.
        RECT r{0, 0, _wtoi(argv[3]), _wtoi(argv[4])};
        AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)));
        SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
        GetClientRect(hwnd, &r);
        std::printf("%ldx%ld\n", r.right - r.left, r.bottom - r.top);
        return 0;
    }
    if (std::wcscmp(command, L"answer") == 0 && argc > 3) return answer(hwnd, argv[3], deadline(argc, argv, 4));
    if (std::wcscmp(command, L"close") == 0) {
        if (!PostMessageW(hwnd, WM_CLOSE, 0, 0)) {
            std::fprintf(stderr, "window not found\n");
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "unknown command\n");
    return 2;
}
