// The NPU query and the session list through real child processes: the commands this Wine
// lacks degrade, a hung command is ended at its limit, and real output is read.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/wide.h"
#include "sys_backend/probes.h"
#include "sys_backend/sessions.h"
#include "win/child/child_helper.h"

using sys_backend::NpuStatus;
using sys_backend::SystemCommand;
using sys_backend::detect_npu;
using sys_backend::detect_npu_with;
using sys_backend::list_user_sessions;
using sys_backend::list_user_sessions_with;
using sys_backend::query_user_command;

namespace {

using namespace std::chrono_literals;

// Wine is told apart from Windows by ntdll exporting wine_get_version; the tests below use it to
// pick what they may expect of the real commands.
bool under_wine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// Builds a command that starts this same test program (self_path) with the helper arguments for
// `role`, ended once `limit` passes.
SystemCommand helper_command(std::vector<std::string> role, std::chrono::milliseconds limit = kNoLimit) {
    return {self_path(), helper_args(std::move(role)), limit};
}

// Sets (or with nullopt removes) USERNAME for one scope.
class UserNameOverride {
public:
    // GetEnvironmentVariableW returns the needed size when the value does not fit, so a value of
    // 512 characters or more, like an unset or empty one, is not saved, and the destructor then
    // removes USERNAME.
    explicit UserNameOverride(const std::optional<std::wstring>& value) {
        wchar_t buffer[512];
        const DWORD n = GetEnvironmentVariableW(L"USERNAME", buffer, 512);
        if (n > 0 && n < 512) saved_ = std::wstring(buffer, n);
        SetEnvironmentVariableW(L"USERNAME", value ? value->c_str() : nullptr);
    }
    // Puts back the saved value, or removes the variable when none was saved.
    ~UserNameOverride() { SetEnvironmentVariableW(L"USERNAME", saved_ ? saved_->c_str() : nullptr); }

private:
    std::optional<std::wstring> saved_;
};

// On Windows without an NPU nothing is checked; only a device that is found must have a name and
// no cores hint.
TEST(NpuQuery, RealQueryDegradesOrNamesADevice) {
    const NpuStatus status = detect_npu();
    if (under_wine()) {
        // Wine's PowerShell is a stub that prints nothing.
        EXPECT_FALSE(status.available());
    } else if (status.available()) {
        EXPECT_FALSE(status.info->name.empty());
        EXPECT_FALSE(status.info->cores_hint.has_value());
    }
}

TEST(NpuQuery, ReadsTheOutputOfTheCommand) {
    const NpuStatus status =
        detect_npu_with(helper_command({"echo", "  Intel(R) AI Boost | Intel Corporation \r\n", "ignored", "1"}));
    ASSERT_TRUE(status.available());
    EXPECT_EQ(status.info->name, "Intel(R) AI Boost");
    EXPECT_EQ(status.info->vendor, "Intel Corporation");
}

TEST(NpuQuery, HungOrMissingCommandIsNotDetected) {
    // The helper sleeps for 60 seconds but must be given up at 500 ms; a program that does not
    // exist counts as no device, not as an error.
    EXPECT_FALSE(detect_npu_with(helper_command({"sleep", "60000"}, 500ms)).available());
    EXPECT_FALSE(detect_npu_with({"pellora-no-such-shell", {}, 5s}).available());
}

TEST(UserSessions, ReadsTheOutputOfTheCommand) {
    const std::string output =
        " USERNAME              SESSIONNAME        ID  STATE   IDLE TIME  LOGON TIME\r\n"
        ">alice                 console             1  Active      none   2024/05/01 9:00\r\n"
        " bob                                       2  Disc          5    2024/05/01 8:00\r\n";
    // The header line is not a row, and the '>' that marks alice's line is not part of her name.
    const auto rows = list_user_sessions_with(helper_command({"echo", output, "", "0"}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].user, "alice");
    EXPECT_EQ(rows[0].session_name, "console");
    EXPECT_EQ(rows[0].session_id, "1");
    EXPECT_EQ(rows[0].state, "Active");
    // No session name: the ID follows the user.
    EXPECT_EQ(rows[1].user, "bob");
    EXPECT_EQ(rows[1].session_name, "");
    EXPECT_EQ(rows[1].session_id, "2");
    EXPECT_EQ(rows[1].state, "Disc");
}

// Each case sets USERNAME, then runs commands that give no session list; every one must yield the
// single fallback row built from the environment.
TEST(UserSessions, FallbackRowNamesTheEnvironmentsUser) {
    const struct {
        std::optional<std::wstring> user_name;
        std::string expected;
    } cases[] = {
        {L"\x30C6\x30B9\x30C8", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88"},
        {std::nullopt, "User"},
        {std::wstring(L"bad\xD800name"), "User"},  // not valid Unicode
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // The override lasts one case, so USERNAME is restored before the next case sets its own
        // value.
        UserNameOverride user(c.user_name);
        // A command that hangs, one that does not exist, and (under Wine) the real one.
        std::vector<SystemCommand> commands = {helper_command({"sleep", "60000"}, 500ms),
                                               {"pellora-no-such-query", {"user"}, 5s}};
        // Under Wine the real query command is added, since it must fall back the same way.
        if (under_wine()) commands.push_back(query_user_command());
        for (const SystemCommand& command : commands) {
            SCOPED_TRACE(command.program);
            const auto rows = list_user_sessions_with(command);
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0].user, c.expected);
            EXPECT_EQ(rows[0].session_id, "1");
            EXPECT_EQ(rows[0].state, "\xE3\x82\xA2\xE3\x82\xAF\xE3\x83\x86\xE3\x82\xA3\xE3\x83\x96");
            EXPECT_EQ(rows[0].session_name, "Console");
        }
    }
}

// The real command must give at least one row, from its output or from the fallback.
TEST(UserSessions, RealCommandNeverGivesAnEmptyList) { EXPECT_FALSE(list_user_sessions().empty()); }

}  // namespace
