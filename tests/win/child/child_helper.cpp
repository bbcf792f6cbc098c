/*
 * Lets the test program act as its own child process. A static initializer looks for the helper
 * marker among the arguments; when it finds it, it runs one role through play and ends the process
 * before the test main starts. play picks the role by its first argument, writes to the standard
 * handles with write_all and returns the exit code. start_sleeper starts another copy of the
 * program in the sleep role for the roles that need a grandchild, and helper_args builds the
 * arguments that select a role.
 */
#include "win/child/child_helper.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win/handles.h"
#include "platform/win/wide.h"
#include "support/helper_role.h"

namespace {

// Loops because WriteFile may write fewer bytes than asked; a failed write ends the loop silently,
// dropping the rest of the bytes.
void write_all(DWORD which, const std::string& bytes) {
    HANDLE h = GetStdHandle(which);
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD n = 0;
        if (!WriteFile(h, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &n, nullptr)) return;
        done += n;
    }
}

// Starts this program as a sleeper; with `inherit` it gets this process's standard streams.
DWORD start_sleeper(bool inherit) {
    // The path is quoted so that a path with spaces stays one argument; the sleeper sleeps 60 s,
    // longer than the tests that start it wait for it.
    std::wstring line =
        L"\"" + platform::widen(self_path()) + L"\" " + platform::widen(kHelperMarker) + L" sleep 60000";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (inherit) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION info{};
    // CreateProcessW may modify its command line, so it gets the writable buffer of `line`.
    // Handles are inherited only when `inherit` is set.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, inherit, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &info))
        return 0;
    // Both handles are closed at once: callers need only the process id, and 0 reports a failed
    // start.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return info.dwProcessId;
}

int play(const std::vector<std::string>& a) {
    // A missing argument makes at() throw std::out_of_range, here and in every role below.
    const std::string& role = a.at(0);
    if (role == "echo") {
        write_all(STD_OUTPUT_HANDLE, a.at(1));
        write_all(STD_ERROR_HANDLE, a.at(2));
        return std::atoi(a.at(3).c_str());
    }
    if (role == "args") {
        std::string out;
        // The length prefix keeps empty arguments and arguments with newlines apart, e.g. ""
        // prints as "0:".
        for (std::size_t i = 1; i < a.size(); ++i) out += std::to_string(a[i].size()) + ":" + a[i] + "\n";
        write_all(STD_OUTPUT_HANDLE, out);
        return 0;
    }
    if (role == "flood") {
        const long total = std::atol(a.at(1).c_str());
        const std::string piece(4096, 'o');
        const std::string piece_err(4096, 'e');
        for (long done = 0; done < total; done += 4096) {
            // The last piece is shorter: for 1 048 699 bytes, 256 full pieces leave 123.
            const std::size_t n = static_cast<std::size_t>(std::min<long>(4096, total - done));
            write_all(STD_ERROR_HANDLE, piece_err.substr(0, n));
            write_all(STD_OUTPUT_HANDLE, piece.substr(0, n));
        }
        return 0;
    }
    if (role == "sleep") {
        Sleep(static_cast<DWORD>(std::atol(a.at(1).c_str())));
        return 0;
    }
    if (role == "stdin") {
        char buffer[512];
        DWORD n = 0;
        unsigned long long total = 0;
        while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof(buffer), &n, nullptr) && n > 0) total += n;
        write_all(STD_OUTPUT_HANDLE, std::to_string(total));
        return 0;
    }
    if (role == "job") {
        // Asked first thing: the job must be there before any of the child's code runs.
        BOOL in_job = FALSE;
        IsProcessInJob(GetCurrentProcess(), nullptr, &in_job);
        write_all(STD_OUTPUT_HANDLE, in_job ? "in job" : "no job");
        return 0;
    }
    if (role == "write-handle") {
        // The value is a decimal number turned back into a handle; the result of the write is not
        // checked.
        const auto value = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::stoull(a.at(1))));
        DWORD n = 0;
        WriteFile(value, "x", 1, &n, nullptr);
        return 0;
    }
    if (role == "tree") {
        // Started without inherited handles, so only membership in the job can end it with this
        // child.
        const DWORD grandchild = start_sleeper(false);
        const std::string text = std::to_string(GetCurrentProcessId()) + " " + std::to_string(grandchild);
        platform::UniqueHandle file(CreateFileW(platform::widen(a.at(1)).c_str(), GENERIC_WRITE, 0, nullptr,
                                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD n = 0;
        WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &n, nullptr);
        // Closing the file before the long sleep lets the test read it while this process is still
        // alive.
        file.reset();
        Sleep(60'000);
        return 0;
    }
    if (role == "orphan") {
        // The sleeper inherits standard output, so it keeps the parent's pipe open after this
        // process exits.
        write_all(STD_OUTPUT_HANDLE, std::to_string(start_sleeper(true)));
        return 0;
    }
    // An unknown role exits with 99.
    return 99;
}

// Runs before the test main: a helper never reaches it.
[[maybe_unused]] const bool helper_ran = [] {
    // Runs during static initialization, so the role finishes before any test code.
    const auto role = helper_role_args(kHelperMarker);
    if (!role || role->size() < 1) return false;
    // ExitProcess ends the process here, so the test main is never reached in a helper.
    ExitProcess(static_cast<UINT>(play(*role)));
}();

}  // namespace

std::string self_path() { return own_program_path(); }

std::vector<std::string> helper_args(std::vector<std::string> role) {
    // The marker must come first, since the role is read from the arguments after it.
    role.insert(role.begin(), kHelperMarker);
    return role;
}
