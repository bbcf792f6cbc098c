#include "sysinfo/account_lookups.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using sysinfo::AccountLookups;
using namespace std::chrono_literals;

// A directory that answers each SID's lookups from a script: the name, or nothing while the
// script says the lookup fails. Every call is recorded.
struct ScriptedDirectory {
    std::map<std::string, std::vector<std::optional<std::string>>> answers;
    std::vector<std::string> calls;

    AccountLookups::Lookup lookup() {
        return [this](const std::string& sid) -> std::optional<std::string> {
            calls.push_back(sid);
            std::vector<std::optional<std::string>>& left = answers[sid];
            if (left.empty()) return std::nullopt;
            std::optional<std::string> answer = left.front();
            left.erase(left.begin());
            return answer;
        };
    }
};

const AccountLookups::Clock::time_point kStart{};

TEST(AccountLookups, ResolvesAtFirstSightAndNeverAsksAgain) {
    ScriptedDirectory directory{{{"S-1-5-18", {"SYSTEM"}}}};
    AccountLookups lookups(directory.lookup());
    EXPECT_TRUE(lookups.note("S-1-5-18", kStart));
    EXPECT_FALSE(lookups.note("S-1-5-18", kStart + 1s));
    EXPECT_FALSE(lookups.retry_one(kStart + 1h));
    EXPECT_EQ(directory.calls.size(), 1u);
    ASSERT_EQ(lookups.names().size(), 1u);
    EXPECT_EQ(lookups.names()[0].name, "SYSTEM");
}

// A domain account whose controller was out of reach: asked again after 60 s, 120 s, 240 s and
// so on up to 10 min between tries, and named once an answer comes.
TEST(AccountLookups, RetriesAFailedLookupWithGrowingWaits) {
    const std::string sid = "S-1-5-21-1-2-3-1104";
    ScriptedDirectory directory{{{sid,
                                  {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                   std::nullopt, "tanaka"}}}};
    AccountLookups lookups(directory.lookup());
    EXPECT_FALSE(lookups.note(sid, kStart));
    EXPECT_FALSE(lookups.retry_one(kStart + 59s));
    EXPECT_EQ(directory.calls.size(), 1u);

    // Tries at 60, 180, 420, 900, 1500 and 2100 s fail; the waits before them were 60, 120,
    // 240, 480, 600 and 600 s.
    auto at = kStart;
    for (const auto wait : {60s, 120s, 240s, 480s, 600s, 600s}) {
        at += wait;
        EXPECT_FALSE(lookups.retry_one(at - 1s)) << "early at " << (at - kStart).count();
        EXPECT_FALSE(lookups.retry_one(at));
    }
    EXPECT_EQ(directory.calls.size(), 7u);
    EXPECT_TRUE(lookups.names().empty());

    EXPECT_TRUE(lookups.retry_one(at + 600s));
    ASSERT_EQ(lookups.names().size(), 1u);
    EXPECT_EQ(lookups.names()[0].id, sid);
    EXPECT_EQ(lookups.names()[0].name, "tanaka");
    EXPECT_FALSE(lookups.retry_one(at + 1h));
    EXPECT_EQ(directory.calls.size(), 8u);
}

// Each retry can block for the network's time-out: one account per refresh, the one due
// longest first.
TEST(AccountLookups, RetriesOneAccountPerCall) {
    ScriptedDirectory directory{
        {{"S-1-5-21-9-1001", {std::nullopt, "sato"}}, {"S-1-5-21-9-1002", {std::nullopt, "suzuki"}}}};
    AccountLookups lookups(directory.lookup());
    lookups.note("S-1-5-21-9-1002", kStart);
    lookups.note("S-1-5-21-9-1001", kStart + 5s);
    directory.calls.clear();

    EXPECT_TRUE(lookups.retry_one(kStart + 10min));
    EXPECT_EQ(directory.calls, std::vector<std::string>{"S-1-5-21-9-1002"});
    EXPECT_TRUE(lookups.retry_one(kStart + 10min));
    EXPECT_EQ(directory.calls.size(), 2u);
    ASSERT_EQ(lookups.names().size(), 2u);
    EXPECT_EQ(lookups.names()[0].name, "suzuki");
    EXPECT_EQ(lookups.names()[1].name, "sato");
}

}  // namespace
