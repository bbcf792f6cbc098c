// Child processes against the real system: output capture, arguments, time limits, job
// clean-up and handle inheritance. The children are this test program in a helper role.
#include "platform/win/child_process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win/handles.h"
#include "platform/win/system_error.h"
#include "platform/win/wide.h"
#include "sys_backend/npu_parse.h"
#include "win/child/child_helper.h"

using sys_backend::kNpuQueryScript;

namespace platform {
namespace {

using namespace std::chrono_literals;

// Ends the process of `pid` within a few seconds (or it is already gone).
bool process_ends(DWORD pid) {
    UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, pid));
    if (!process) return true;
    return WaitForSingleObject(process.get(), 5'000) == WAIT_OBJECT_0;
}

std::string temp_file(const char* stem) {
    wchar_t folder[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, folder);
    return narrow(folder) + stem + std::to_string(GetCurrentProcessId()) + ".txt";
}

TEST(ChildProcess, CapturesBothStreamsAndExitCode) {
    const auto run = run_child(self_path(), helper_args({"echo", "to out", "to err", "7"}), kNoLimit);
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(run->stdout_bytes, "to out");
    EXPECT_EQ(run->stderr_bytes, "to err");
    EXPECT_EQ(run->exit_code, 7u);
}

TEST(ChildProcess, ArgumentsArriveByteForByte) {
    const std::vector<std::string> args = {
        "plain",
        "",
        "two words",
        "quote\"inside",
        "trailing\\",
        "back\\\\\"slash",
        "tab\there",
        "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88",
        std::string(kNpuQueryScript),
    };
    std::vector<std::string> role = {"args"};
    role.insert(role.end(), args.begin(), args.end());
    const auto run = run_child(self_path(), helper_args(role), kNoLimit);
    ASSERT_TRUE(run.ok()) << run.error();
    std::string expected;
    for (const auto& a : args) expected += std::to_string(a.size()) + ":" + a + "\n";
    EXPECT_EQ(run->stdout_bytes, expected);
}

TEST(ChildProcess, RawArgumentsAreNotQuotedAgain) {
    const std::string raw = std::string(kHelperMarker) + " args /select,\"C:\\a b\\c.exe\" x";
    const auto run = run_child_raw(self_path(), raw, kNoLimit);
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(run->stdout_bytes, "20:/select,C:\\a b\\c.exe\n1:x\n");
}

// Far more than a pipe holds, on both streams at once: read one after the other, the child
// would block on the stream nobody reads.
TEST(ChildProcess, DrainsBothStreamsAtOnce) {
    const std::size_t bytes = 1024 * 1024 + 123;
    const auto run = run_child(self_path(), helper_args({"flood", std::to_string(bytes)}), kNoLimit);
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(run->stdout_bytes, std::string(bytes, 'o'));
    EXPECT_EQ(run->stderr_bytes, std::string(bytes, 'e'));
}

TEST(ChildProcess, StandardInputIsEmpty) {
    const auto run = run_child(self_path(), helper_args({"stdin"}), kNoLimit);
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(run->stdout_bytes, "0");
}

TEST(ChildProcess, FindsSystemCommandsByName) {
    const auto run = run_child("cmd", {"/c", "exit 3"}, kNoLimit);
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(run->exit_code, 3u);
}

TEST(ChildProcess, MissingProgramIsAnOsError) {
    const struct {
        std::string program;
        DWORD error;
    } cases[] = {
        {"pellora-no-such-program", ERROR_FILE_NOT_FOUND},  // not in the system folders nor on PATH
        {"", ERROR_FILE_NOT_FOUND},
        {"C:\\pellora-no-such-folder\\program.exe", ERROR_PATH_NOT_FOUND},  // the system's own word
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        const auto run = run_child(c.program, {}, 5s);
        ASSERT_FALSE(run.ok());
        EXPECT_EQ(run.error(), os_error_text(c.error));
    }
}

TEST(ChildProcess, ChildPastItsLimitIsEnded) {
    const auto run = run_child(self_path(), helper_args({"sleep", "60000"}), 500ms);
    ASSERT_FALSE(run.ok());
    EXPECT_EQ(run.error(), child_time_limit_text(500ms));
}

// The job is the kill-on-close one: see the next test, which ends what the child started.
TEST(ChildProcess, RunsInItsJobFromItsStart) {
    const auto run = run_child(self_path(), helper_args({"job"}), kNoLimit);
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(run->stdout_bytes, "in job");
}

TEST(ChildProcess, WhatTheChildStartedIsEndedWithIt) {
    const std::string file = temp_file("pellora-tree-");
    DeleteFileW(widen(file).c_str());
    const auto run = run_child(self_path(), helper_args({"tree", file}), 5s);
    ASSERT_FALSE(run.ok());
    DWORD child = 0;
    DWORD grandchild = 0;
    std::ifstream(std::filesystem::path(widen(file))) >> child >> grandchild;
    DeleteFileW(widen(file).c_str());
    if (child == 0) GTEST_SKIP() << "the helper did not get going within its limit (a loaded machine)";
    ASSERT_NE(grandchild, 0u);
    EXPECT_TRUE(process_ends(child));
    EXPECT_TRUE(process_ends(grandchild));
}

// The child is done although a process it started still holds its standard output: the call
// returns the child's output, and the straggler is ended.
TEST(ChildProcess, DoesNotWaitForAStragglerHoldingThePipe) {
    const auto run = run_child(self_path(), helper_args({"orphan"}), kNoLimit);
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(run->exit_code, 0u);
    const DWORD straggler = static_cast<DWORD>(std::stoul(run->stdout_bytes));
    ASSERT_NE(straggler, 0u);
    EXPECT_TRUE(process_ends(straggler));
}

// An inheritable pipe of this process that the child would write into if it had inherited it.
TEST(ChildProcess, InheritsOnlyItsOwnPipeEnds) {
    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    UniqueHandle read_end;
    UniqueHandle write_end;
    ASSERT_TRUE(CreatePipe(read_end.put(), write_end.put(), &inheritable, 0));
    SetHandleInformation(read_end.get(), HANDLE_FLAG_INHERIT, 0);
    const auto value = std::to_string(reinterpret_cast<std::uintptr_t>(write_end.get()));
    const auto run = run_child(self_path(), helper_args({"write-handle", value}), kNoLimit);
    ASSERT_TRUE(run.ok()) << run.error();
    DWORD available = 0;
    ASSERT_TRUE(PeekNamedPipe(read_end.get(), nullptr, 0, nullptr, &available, nullptr));
    EXPECT_EQ(available, 0u);
}

}  // namespace
}  // namespace platform
