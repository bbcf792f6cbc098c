// A powershell.exe for tests: answers the NPU device query the way PowerShell on a machine
// with an NPU does, or in the variant that the environment variable PELLORA_POWERSHELL_DOUBLE
// names:
//   (unset) or "line"  prints one "name|manufacturer" line, as the query's Write-Output does
//   "silent"           prints nothing (a machine without an NPU)
//   "hang"             starts a copy of itself that sleeps and inherits its standard streams,
//                      writes "<own PID> <copy's PID>" to the file named by
//                      PELLORA_POWERSHELL_PIDS, and never exits
// A command line that is not "-NoProfile -Command <script>" gets PowerShell's answer to a
// script it cannot run: an error on standard error and exit code 1.
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>

namespace {

std::wstring environment(const wchar_t* name) {
    wchar_t value[MAX_PATH * 2];
    const DWORD n = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
    return n > 0 && n < MAX_PATH * 2 ? std::wstring(value, n) : std::wstring();
}

void write_out(HANDLE stream, const char* text) {
    DWORD written = 0;
    WriteFile(stream, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

// Written under another name and renamed, so that a reader never sees half of it.
void write_file_whole(const std::wstring& path, const std::string& text) {
    const std::wstring partial = path + L".part";
    HANDLE file =
        CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

[[noreturn]] void hang() {
    wchar_t self[MAX_PATH * 2];
    GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
    std::wstring line = L"\"" + std::wstring(self) + L"\" --pellora-sleep";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    DWORD copy = 0;
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
        copy = info.dwProcessId;
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    const std::wstring record = environment(L"PELLORA_POWERSHELL_PIDS");
    if (!record.empty()) write_file_whole(record, std::to_string(GetCurrentProcessId()) + " " + std::to_string(copy));
    for (;;) Sleep(INFINITE);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 2 && std::wcscmp(argv[1], L"--pellora-sleep") == 0) {
        for (;;) Sleep(INFINITE);
    }
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (argc != 4 || _wcsicmp(argv[1], L"-NoProfile") != 0 || _wcsicmp(argv[2], L"-Command") != 0 ||
        !std::wcsstr(argv[3], L"Win32_PnPEntity")) {
        write_out(GetStdHandle(STD_ERROR_HANDLE), "The term is not recognized as a cmdlet, function or script.\r\n");
        return 1;
    }
    const std::wstring variant = environment(L"PELLORA_POWERSHELL_DOUBLE");
    if (variant == L"hang") hang();
    if (variant != L"silent") write_out(out, "Intel(R) AI Boost|Intel Corporation\r\n");
    return 0;
}
