#pragma once
// The helper processes of these tests are this test program itself, re-launched in a role
// that runs before the test main and ends the process:
//   --pellora-control-sleep                 sleeps for two minutes
//   --pellora-control-record <file>         writes its own command line (UTF-8) to <file>
//   --pellora-control-handle <value> <file> writes "open" or "closed": whether a handle of that
//                                           value exists in it
//   --pellora-control-service <name>        runs as the Win32 service <name> until told to stop
// A copy of the program named pellora-record.exe (or explorer.exe, planted where a search
// must not find it) writes its command line to its own path with ".txt" added, whatever its
// arguments.
#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win/handles.h"

namespace control_test {

inline constexpr std::wstring_view kRecordCopyName = L"pellora-record.exe";
inline constexpr std::wstring_view kPlantedExplorerName = L"explorer.exe";

std::wstring self_path();

// `"<this program>" <role and its arguments>`.
std::wstring helper_command_line(std::wstring_view role_and_args);

// A process of this program in a helper role; ended (if still running) when the owner goes.
class HelperProcess {
public:
    explicit HelperProcess(std::wstring_view role_and_args);
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    bool started() const { return static_cast<bool>(process_); }
    DWORD pid() const { return pid_; }
    HANDLE handle() const { return process_.get(); }

private:
    platform::UniqueHandle process_;
    DWORD pid_ = 0;
};

// A fresh folder under the temporary folder, removed with everything in it at the end.
class ScratchDir {
public:
    explicit ScratchDir(std::wstring_view stem);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::wstring& path() const { return path_; }
    std::wstring file(std::wstring_view name) const { return path_ + L"\\" + std::wstring(name); }

private:
    std::wstring path_;
};

// The whole content of a file once it exists, or nothing after `limit`. Helpers write their
// files under another name and rename them, so a file that exists is complete.
std::optional<std::string> wait_for_file(const std::wstring& path, std::chrono::milliseconds limit);

}  // namespace control_test
