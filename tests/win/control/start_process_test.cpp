// Starting a program without waiting: the command line as given, no handle kept or leaked.
#include "platform/win/start_process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/win/handles.h"
#include "platform/win/system_error.h"
#include "platform/win/wide.h"
#include "win/control/control_helper.h"

namespace {

using namespace std::chrono_literals;
using control_test::ScratchDir;

// The record helper is expected to write the command line it received into `record`. Equality with
// `line` shows start_process passed the string on unchanged, odd quotes included.
TEST(StartProcess, PassesTheCommandLineAsGiven) {
    const ScratchDir dir(L"pellora-start");
    const std::wstring record = dir.file(L"line.txt");
    // Quoting that the usual argument rules would never produce, as Explorer's switch needs.
    const std::string line =
        platform::narrow(control_test::helper_command_line(L"--pellora-control-record \"" + record +
                                                           L"\" /select,\"C:\\Program Files\\a b.exe\""));
    // start_process does not wait for the program, so the file is polled for up to 20 s.
    const platform::Status started = platform::start_process(line);
    ASSERT_TRUE(started.ok()) << started.error();
    const std::optional<std::string> seen = control_test::wait_for_file(record, 20s);
    ASSERT_TRUE(seen.has_value()) << "the program did not run";
    EXPECT_EQ(*seen, line);
}

// The event is created inheritable on purpose. Passing its handle value to the helper and getting
// "closed" back shows start_process lets the child inherit no handles, even ones marked
// inheritable.
TEST(StartProcess, ChildInheritsNoOtherHandle) {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    const platform::UniqueHandle event(CreateEventW(&inheritable, TRUE, FALSE, nullptr));
    ASSERT_TRUE(event);
    const ScratchDir dir(L"pellora-start");
    const std::wstring record = dir.file(L"handle.txt");
    wchar_t value[32];
    // The handle value is written as hex, for example 0x1a4 becomes "1a4". 32 wide characters hold
    // the 16 hex digits of a 64-bit value.
    std::swprintf(value, 32, L"%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(event.get())));
    const platform::Status started = platform::start_process(platform::narrow(control_test::helper_command_line(
        L"--pellora-control-handle " + std::wstring(value) + L" \"" + record + L"\"")));
    ASSERT_TRUE(started.ok()) << started.error();
    const std::optional<std::string> seen = control_test::wait_for_file(record, 20s);
    ASSERT_TRUE(seen.has_value()) << "the program did not run";
    EXPECT_EQ(*seen, "closed");
}

TEST(StartProcess, MissingProgramGivesTheOsErrorForm) {
    const ScratchDir dir(L"pellora-start");
    // The name sits in a fresh scratch folder, so nothing exists at that path. It is quoted
    // because the name contains spaces.
    const std::wstring missing = dir.file(L"no such program.exe");
    const platform::Status started = platform::start_process(platform::narrow(L"\"" + missing + L"\" /x"));
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(started.error(), platform::os_error_text(ERROR_FILE_NOT_FOUND));
}

}  // namespace
