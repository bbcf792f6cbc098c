#pragma once
// Windows tests start their own test program again to play a child process ("helper role").
// A static initializer in the test calls helper_role_args() before the test main runs.
#include <windows.h>
#include <shellapi.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/handles.h"
#include "platform/win/wide.h"

// The arguments after `marker` when this process was started as a helper; none otherwise.
inline std::optional<std::vector<std::string>> helper_role_args(std::string_view marker) {
    int argc = 0;
    platform::LocalPtr<LPWSTR> argv(CommandLineToArgvW(GetCommandLineW(), &argc));
    if (!argv || argc < 2 || platform::narrow(argv.get()[1]) != marker) return std::nullopt;
    std::vector<std::string> role;
    for (int i = 2; i < argc; ++i) role.push_back(platform::narrow(argv.get()[i]));
    return role;
}

// The creation flag of every helper a test starts: no console. A console program started with
// CREATE_NO_WINDOW gets a console host process of its own, and under Wine the host of a program
// ended while it is still starting stays behind for good. Every Wine process holds the test
// runner's output stream, so that host would keep the test's run from ending.
inline constexpr DWORD kHelperCreationFlags = DETACHED_PROCESS;

inline std::string own_program_path() {
    wchar_t buffer[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
    return platform::narrow(std::wstring_view(buffer, n));
}
