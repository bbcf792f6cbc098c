/*
 * Lets the test program serve as its own helper processes: a static initializer reads the
 * executable's name and arguments before the test main and, for a recognized role, does that
 * role's work and exits the process. Helpers report back by writing a ".part" file and renaming
 * it, and wait_for_file polls until the final name opens, so a reader sees only finished content.
 * HelperProcess relaunches this executable with a role and ends it if it is still running when
 * destroyed. ScratchDir gives each test a uniquely named temp folder and deletes it afterward,
 * with retries. The service role keeps its state in globals because the service manager calls back
 * into plain functions.
 */
#include "win/control/control_helper.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/wide.h"
#include "support/helper_role.h"

namespace control_test {
namespace {

// What the helper roles share with the tests: the file writing, done so that readers never
// see half a file.
bool write_file_whole(const std::wstring& path, const std::string& bytes) {
    // The final name stays absent until the rename below, and the sibling file sits on the same
    // volume as its target.
    const std::wstring partial = path + L".part";
    {
        // The inner scope closes this unshared handle before MoveFileExW runs, so the rename never
        // meets an open file.
        platform::UniqueHandle file(CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return false;
        DWORD written = 0;
        if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) return false;
    }
    return MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

std::vector<std::wstring> own_arguments() {
    std::vector<std::wstring> args;
    int count = 0;
    platform::LocalPtr<LPWSTR> argv(CommandLineToArgvW(GetCommandLineW(), &count));
    if (!argv) return args;
    // Element 0 is the program path, so a role and its arguments start at index 1.
    for (int i = 0; i < count; ++i) args.emplace_back(argv.get()[i]);
    return args;
}

// The service role.
std::wstring g_service_name;
SERVICE_STATUS_HANDLE g_status_handle = nullptr;  // not closed: owned by the service manager
// A manual-reset event: service_control sets it, and service_main blocks on it until then.
platform::UniqueHandle g_stop_requested;

void report(DWORD state) {
    SERVICE_STATUS status{};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    // Stop and shutdown are accepted only while running, so pending or stopped reports refuse
    // further controls.
    status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN : 0;
    status.dwWin32ExitCode = NO_ERROR;
    // Pending states ask the manager to wait 2000 ms before the next report; running and stopped
    // need no hint.
    status.dwWaitHint = state == SERVICE_RUNNING || state == SERVICE_STOPPED ? 0 : 2000;
    SetServiceStatus(g_status_handle, &status);
}

DWORD WINAPI service_control(DWORD control, DWORD, void*, void*) {
    if (control == SERVICE_CONTROL_STOP || control == SERVICE_CONTROL_SHUTDOWN) {
        report(SERVICE_STOP_PENDING);
        SetEvent(g_stop_requested.get());
        return NO_ERROR;
    }
    // INTERROGATE must succeed; the manager then takes the last reported status.
    return control == SERVICE_CONTROL_INTERROGATE ? NO_ERROR : ERROR_CALL_NOT_IMPLEMENTED;
}

void WINAPI service_main(DWORD, LPWSTR*) {
    // Uses g_service_name, which run_service sets before the dispatcher can call this.
    g_status_handle = RegisterServiceCtrlHandlerExW(g_service_name.c_str(), service_control, nullptr);
    if (g_status_handle == nullptr) return;
    report(SERVICE_RUNNING);
    WaitForSingleObject(g_stop_requested.get(), INFINITE);
    report(SERVICE_STOPPED);
}

int run_service(const std::wstring& name) {
    g_service_name = name;
    g_stop_requested.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    SERVICE_TABLE_ENTRYW table[] = {{g_service_name.data(), service_main}, {nullptr, nullptr}};
    // StartServiceCtrlDispatcherW blocks until the service stops and fails when the process was
    // not started by the service manager, giving exit code 3.
    return StartServiceCtrlDispatcherW(table) ? 0 : 3;
}

std::wstring file_name_of(const std::wstring& path) {
    // Both separators count: "C:\a/b.exe" gives "b.exe".
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Runs before the test main; returns only when this process is no helper.
bool run_helper_role() {
    const std::wstring self = self_path();
    const std::wstring name = file_name_of(self);
    // A renamed copy records its command line whatever its arguments, so these checks come before
    // any role parsing.
    if (_wcsicmp(name.c_str(), std::wstring(kRecordCopyName).c_str()) == 0 ||
        _wcsicmp(name.c_str(), std::wstring(kPlantedExplorerName).c_str()) == 0) {
        write_file_whole(self + L".txt", platform::narrow(GetCommandLineW()));
        ExitProcess(0);
    }
    const std::vector<std::wstring> args = own_arguments();
    if (args.size() < 2) return false;
    const std::wstring& role = args[1];
    if (role == L"--pellora-control-sleep") {
        Sleep(120'000);
        ExitProcess(0);
    }
    if (role == L"--pellora-control-record" && args.size() >= 3) {
        ExitProcess(write_file_whole(args[2], platform::narrow(GetCommandLineW())) ? 0 : 2);
    }
    if (role == L"--pellora-control-handle" && args.size() >= 4) {
        // The value is read as hexadecimal, so "1a4" becomes handle 0x1a4; text with no hex digits
        // makes std::stoull throw.
        const auto value = static_cast<std::uintptr_t>(std::stoull(args[2], nullptr, 16));
        DWORD flags = 0;
        // GetHandleInformation succeeds only if that value names a handle in this process, such as
        // one inherited from the parent.
        const bool open = GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) != 0;
        ExitProcess(write_file_whole(args[3], open ? "open" : "closed") ? 0 : 2);
    }
    if (role == L"--pellora-control-service" && args.size() >= 3) {
        ExitProcess(static_cast<UINT>(run_service(args[2])));
    }
    return false;
}

// Initializing this at namespace scope runs the role check during static initialization, before
// the test main.
const bool helper_role_checked = run_helper_role();

}  // namespace

std::wstring self_path() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A truncated path returns n equal to the buffer size, so the buffer doubles (260, then
        // 520) until the result fits.
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring helper_command_line(std::wstring_view role_and_args) {
    return L"\"" + self_path() + L"\" " + std::wstring(role_and_args);
}

HelperProcess::HelperProcess(std::wstring_view role_and_args) {
    std::wstring line = helper_command_line(role_and_args);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, kHelperCreationFlags, nullptr, nullptr, &startup,
                        &info)) {
        // On failure process_ stays empty and pid_ stays 0, so started() reports false.
        return;
    }
    // Only the process handle is kept; the thread handle closes at the end of this scope.
    platform::UniqueHandle thread(info.hThread);
    process_.reset(info.hProcess);
    pid_ = info.dwProcessId;
}

HelperProcess::~HelperProcess() {
    // A zero-timeout wait tests whether the helper is still running; only then is it terminated
    // with code 99.
    if (process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_.get(), 99);
        WaitForSingleObject(process_.get(), 5'000);
    }
}

ScratchDir::ScratchDir(std::wstring_view stem) {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    // The process id and a per-process counter keep names distinct, for example
    // "pellora-launch-1234-1" and then "-2".
    static int counter = 0;
    path_ = std::wstring(temp) + std::wstring(stem) + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++counter);
    CreateDirectoryW(path_.c_str(), nullptr);
}

namespace {

void remove_tree(const std::wstring& dir) {
    WIN32_FIND_DATAW found{};
    HANDLE raw = FindFirstFileW((dir + L"\\*").c_str(), &found);
    if (raw != INVALID_HANDLE_VALUE) {
        struct FindCloser {
            HANDLE h;
            ~FindCloser() { FindClose(h); }
        } closer{raw};
        do {
            const std::wstring name = found.cFileName;
            // Skipping "." and ".." keeps the recursion from revisiting this folder or its parent.
            if (name == L"." || name == L"..") continue;
            const std::wstring path = dir + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                remove_tree(path);
            } else {
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(raw, &found));
    }
    // This succeeds only once the folder is empty; a file still in use leaves it behind for the
    // retry loop.
    RemoveDirectoryW(dir.c_str());
}

}  // namespace

ScratchDir::~ScratchDir() {
    // A helper started from a copy of this program may still be on its way out.
    for (int attempt = 0; attempt < 50; ++attempt) {
        remove_tree(path_);
        if (GetFileAttributesW(path_.c_str()) == INVALID_FILE_ATTRIBUTES) return;
        Sleep(100);
    }
}

std::optional<std::string> wait_for_file(const std::wstring& path, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Opening fails while only the ".part" file exists; FILE_SHARE_DELETE lets the file still
        // be renamed or deleted while it is being read.
        platform::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) {
            std::string content;
            char chunk[4096];
            DWORD n = 0;
            while (ReadFile(file.get(), chunk, sizeof chunk, &n, nullptr) && n > 0) content.append(chunk, n);
            return content;
        }
        // The deadline is checked after an open attempt, so a file that already exists is read
        // even with a zero limit.
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace control_test
