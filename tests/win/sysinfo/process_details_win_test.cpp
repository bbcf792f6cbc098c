// The per-process detail readers against the real system, on a child this test starts: the
// session list's owners, their account names and the two command-line sources.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/command_line.h"
#include "platform/win/wide.h"
#include "sysinfo/win/process_details.h"
#include "win/sysinfo/sysinfo_helper.h"

namespace {

std::optional<std::string> own_token_sid() {
    platform::UniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) return std::nullopt;
    alignas(8) BYTE buffer[512];
    DWORD size = 0;
    if (!GetTokenInformation(token.get(), TokenUser, buffer, sizeof buffer, &size)) return std::nullopt;
    return sysinfo::detail::sid_text(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid);
}

TEST(SessionProcessOwners, NameTheChildsUser) {
    Child child = start_helper({"idle", "60000"});
    ASSERT_TRUE(child.process);
    const std::optional<std::string> user = own_token_sid();
    ASSERT_TRUE(user.has_value());

    const auto owners = sysinfo::detail::session_process_owners();
    const auto child_owner = owners.find(child.pid);
    ASSERT_NE(child_owner, owners.end());
    EXPECT_EQ(child_owner->second, *user);
    const auto self = owners.find(GetCurrentProcessId());
    ASSERT_NE(self, owners.end());
    EXPECT_EQ(self->second, *user);
}

// LookupAccountSidW's failures reach the lookup schedule as their kinds; a buffer too small
// comes with the sizes that then fit.
TEST(AccountNames, FailuresComeAsTheirKind) {
    using sysinfo::LookupFailure;
    const sysinfo::LookupAnswer system = sysinfo::detail::look_up_account_sid("S-1-5-18", {});
    ASSERT_TRUE(system.name.has_value());

    const sysinfo::LookupAnswer cramped = sysinfo::detail::look_up_account_sid("S-1-5-18", {2, 2});
    EXPECT_FALSE(cramped.name.has_value());
    ASSERT_EQ(cramped.failure, LookupFailure::kBufferTooSmall);
    EXPECT_GT(cramped.needed.name, 2u);
    EXPECT_EQ(sysinfo::detail::look_up_account_sid("S-1-5-18", cramped.needed).name, system.name);

    for (const char* sid : {"S-1-5-21-1-2-3-4242", "not a SID"}) {
        const sysinfo::LookupAnswer none = sysinfo::detail::look_up_account_sid(sid, {});
        EXPECT_FALSE(none.name.has_value()) << sid;
        EXPECT_EQ(none.failure, LookupFailure::kNoAccount) << sid;
    }
}

// Where the system hands the command line out it is the same text the PEB holds; the PEB
// route reads the child's line either way.
TEST(CommandLineSources, QueryAgreesWithThePeb) {
    Child child = start_helper({"idle", "60000", "two words"});
    ASSERT_TRUE(child.process);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // its parameters in place

    const auto from_peb = sysinfo::detail::command_line_from_peb(child.process.get());
    ASSERT_TRUE(from_peb.has_value());
    const auto args = platform::split_command_line(platform::narrow(*from_peb));
    ASSERT_FALSE(args.empty());
    EXPECT_EQ(args.back(), "two words");

    if (const auto from_query = sysinfo::detail::command_line_from_query(child.process.get())) {
        EXPECT_EQ(*from_query, *from_peb);
    }
}

}  // namespace
