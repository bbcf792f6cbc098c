// The NPU query and the session list against the doubles of powershell.exe and query.exe, in
// the prefix that holds them: the success paths Wine alone never reaches.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/win/handles.h"
#include "sys_backend/probes.h"
#include "sys_backend/sessions.h"
#include "win/doubles/doubles_helper.h"

using sys_backend::NpuStatus;
using sys_backend::SystemCommand;
using sys_backend::UserSessionRow;
using sys_backend::detect_npu;
using sys_backend::detect_npu_with;
using sys_backend::list_user_sessions;
using sys_backend::npu_query_command;

namespace {

using namespace std::chrono_literals;
using doubles_test::ScopedEnvironment;

TEST(DetectNpuWithDouble, ReadsTheDevicesNameAndVendor) {
    const NpuStatus status = detect_npu();
    ASSERT_TRUE(status.available());
    EXPECT_EQ(status.info->name, "Intel(R) AI Boost");
    EXPECT_EQ(status.info->vendor, "Intel Corporation");
    EXPECT_FALSE(status.info->cores_hint.has_value());
}

TEST(DetectNpuWithDouble, SilentQueryIsNotDetected) {
    const ScopedEnvironment variant(L"PELLORA_POWERSHELL_DOUBLE", L"silent");
    EXPECT_FALSE(detect_npu().available());
}

bool process_gone(DWORD pid) {
    platform::UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, pid));
    return !process || WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0;
}

// The hanging query and the process it started are both ended once the limit has passed.
TEST(DetectNpuWithDouble, HangingQueryEndsWithEverythingItStarted) {
    const std::wstring pids_file = doubles_test::temp_path(L"pellora-powershell-pids");
    DeleteFileW(pids_file.c_str());
    const ScopedEnvironment variant(L"PELLORA_POWERSHELL_DOUBLE", L"hang");
    const ScopedEnvironment record(L"PELLORA_POWERSHELL_PIDS", pids_file);
    SystemCommand command = npu_query_command();
    command.time_limit = 8s;  // long enough for a loaded Wine to start both processes

    EXPECT_FALSE(detect_npu_with(command).available());

    std::ifstream in{std::filesystem::path(pids_file)};
    DWORD shell = 0, started = 0;
    ASSERT_TRUE(in >> shell >> started) << "the hanging double never ran";
    ASSERT_NE(started, 0u);
    EXPECT_TRUE(process_gone(shell));
    EXPECT_TRUE(process_gone(started));
    in.close();
    DeleteFileW(pids_file.c_str());
}

TEST(ListUserSessionsWithDouble, RowsOfTheTable) {
    struct Row {
        const char* user;
        const char* session_name;
        const char* session_id;
        const char* state;
    };
    // Written in code page 932, read in the OEM code page (932 in this prefix's runs); a
    // disconnected session has no session name, and a user name may hold a blank.
    ASSERT_EQ(GetOEMCP(), 932u) << "the doubles' tests run with LC_ALL=ja_JP.UTF-8";
    const Row expected[] = {
        {"taro", "console", "1", "アクティブ"},
        {"佐藤 花子", "", "2", "切断"},
        {"jiro", "rdp-tcp#3", "3", "アクティブ"},
    };
    const std::vector<UserSessionRow> rows = list_user_sessions();
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].user, expected[i].user);
        EXPECT_EQ(rows[i].session_name, expected[i].session_name);
        EXPECT_EQ(rows[i].session_id, expected[i].session_id);
        EXPECT_EQ(rows[i].state, expected[i].state);
    }
}

}  // namespace
