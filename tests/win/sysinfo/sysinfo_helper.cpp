/*
 * Lets this test program act as its own child: an initializer finds the marker, plays the named
 * role for the given milliseconds and exits with play's result, while start_helper launches the
 * program with marker and role and Child ends and awaits it.
 */
#include "win/sysinfo/sysinfo_helper.h"

#include <shellapi.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "platform/command_line.h"
#include "platform/win/wide.h"
#include "support/helper_role.h"

namespace {

int play(const std::vector<std::string>& a) {
    const std::string& role = a.at(0);
    // atol gives 0 for text that is not a number, so such a duration sleeps or spins for no time.
    const DWORD ms = static_cast<DWORD>(std::atol(a.at(1).c_str()));
    if (role == "idle") {
        Sleep(ms);
        return 0;
    }
    if (role == "spin") {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // Volatile keeps the additions from being dropped, so the loop really keeps a CPU busy.
        volatile unsigned long long x = 0;
        while (std::chrono::steady_clock::now() < end) {
            for (int i = 0; i < 100000; ++i) x = x + static_cast<unsigned long long>(i);
        }
        return 0;
    }
    return 99;
}

// Runs before the test main: a helper never reaches it.
[[maybe_unused]] const bool helper_ran = [] {
    const auto role = helper_role_args(kSysinfoHelperMarker);
    // play reads two arguments with at(), so a shorter role would throw; returning false lets the
    // test main run instead.
    if (!role || role->size() < 2) return false;
    ExitProcess(static_cast<UINT>(play(*role)));
}();

}  // namespace

std::string test_program_path() { return own_program_path(); }

Child::~Child() {
    if (!process) return;
    TerminateProcess(process.get(), 0);
    WaitForSingleObject(process.get(), 10'000);
}

Child start_helper(const std::vector<std::string>& role, DWORD priority_class) {
    std::vector<std::string> args = {test_program_path(), kSysinfoHelperMarker};
    args.insert(args.end(), role.begin(), role.end());
    std::wstring line = platform::widen(platform::join_arguments(args));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    Child child;
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, kHelperCreationFlags | priority_class, nullptr,
                        nullptr, &startup, &info)) {
        // The Child stays empty, with no handle and PID 0, which callers check through its process
        // member.
        return child;
    }
    CloseHandle(info.hThread);
    child.process.reset(info.hProcess);
    child.pid = info.dwProcessId;
    return child;
}
