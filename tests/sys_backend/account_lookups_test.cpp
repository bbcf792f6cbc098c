#include "sysinfo/account_lookups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using sysinfo::AccountLookups;
using namespace std::chrono_literals;

using sysinfo::LookupAnswer;
using sysinfo::LookupFailure;
using sysinfo::NameBuffers;

LookupAnswer named(const char* name) { return {name, LookupFailure::kOther, {}}; }
LookupAnswer failed(LookupFailure failure, NameBuffers needed = {}) { return {std::nullopt, failure, needed}; }
const LookupAnswer kOutOfReach = failed(LookupFailure::kOther);

struct Call {
    std::string sid;
    NameBuffers buffers;
};

// A directory that answers each SID's lookups from a script, a failure out of reach once the
// script has run out. Every call is recorded with the buffer sizes it was given.
struct ScriptedDirectory {
    std::map<std::string, std::vector<LookupAnswer>> answers;
    std::vector<Call> calls;

    sysinfo::SidLookup lookup() {
        return [this](const std::string& sid, NameBuffers buffers) -> LookupAnswer {
            calls.push_back({sid, buffers});
            std::vector<LookupAnswer>& left = answers[sid];
            if (left.empty()) return kOutOfReach;
            LookupAnswer answer = left.front();
            left.erase(left.begin());
            return answer;
        };
    }
};

const AccountLookups::Clock::time_point kStart{};

TEST(AccountLookups, ResolvesAtFirstSightAndNeverAsksAgain) {
    ScriptedDirectory directory{{{"S-1-5-18", {named("SYSTEM")}}}};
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
                                  {kOutOfReach, kOutOfReach, kOutOfReach, kOutOfReach, kOutOfReach, kOutOfReach,
                                   kOutOfReach, named("tanaka")}}}};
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
        {{"S-1-5-21-9-1001", {kOutOfReach, named("sato")}}, {"S-1-5-21-9-1002", {kOutOfReach, named("suzuki")}}}};
    AccountLookups lookups(directory.lookup());
    lookups.note("S-1-5-21-9-1002", kStart);
    lookups.note("S-1-5-21-9-1001", kStart + 5s);
    directory.calls.clear();

    EXPECT_TRUE(lookups.retry_one(kStart + 10min));
    ASSERT_EQ(directory.calls.size(), 1u);
    EXPECT_EQ(directory.calls[0].sid, "S-1-5-21-9-1002");
    EXPECT_TRUE(lookups.retry_one(kStart + 10min));
    EXPECT_EQ(directory.calls.size(), 2u);
    ASSERT_EQ(lookups.names().size(), 2u);
    EXPECT_EQ(lookups.names()[0].name, "suzuki");
    EXPECT_EQ(lookups.names()[1].name, "sato");
}

// No account for a SID: mostly a deleted account, which never resolves, but also what a network
// time-out gives. Such a SID is asked about again only at the longest wait, whether that is the
// first answer or the answer to a retry, and gains its name when the directory gives it.
TEST(AccountLookups, AsksAboutASidWithoutAccountOnlyAtTheLongestWait) {
    const std::string gone = "S-1-5-21-1-2-3-1105";
    const std::string later_gone = "S-1-5-21-1-2-3-1106";
    const std::string hidden = "S-1-5-21-1-2-3-1107";
    const std::vector<LookupAnswer> never(20, failed(LookupFailure::kNoAccount));
    std::vector<LookupAnswer> at_first_out_of_reach = never;
    at_first_out_of_reach.insert(at_first_out_of_reach.begin(), kOutOfReach);
    ScriptedDirectory directory{{{gone, never},
                                 {later_gone, at_first_out_of_reach},
                                 {hidden, {failed(LookupFailure::kNoAccount), named("domain user")}}}};
    AccountLookups lookups(directory.lookup());
    EXPECT_FALSE(lookups.note(gone, kStart));
    EXPECT_FALSE(lookups.note(later_gone, kStart));
    EXPECT_FALSE(lookups.note(hidden, kStart + 5min));
    std::vector<AccountLookups::Clock::time_point> gained;
    for (auto at = kStart; at <= kStart + 1h; at += 1min)
        if (lookups.retry_one(at)) gained.push_back(at);
    EXPECT_EQ(gained, std::vector<AccountLookups::Clock::time_point>{kStart + 15min});
    ASSERT_EQ(lookups.names().size(), 1u);
    EXPECT_EQ(lookups.names()[0].name, "domain user");
    const auto calls_for = [&](const std::string& sid) {
        return std::count_if(directory.calls.begin(), directory.calls.end(), [&](const Call& c) { return c.sid == sid; });
    };
    EXPECT_EQ(calls_for(gone), 7);        // at sight, then at 10, 20, ... 60 min
    EXPECT_EQ(calls_for(later_gone), 7);  // at sight, its 60 s retry, then at 11, 21, ... 51 min
    EXPECT_EQ(calls_for(hidden), 2);
}

// A name or a domain longer than the usual buffers: asked again at once with the sizes the
// lookup gave, once; what fails then (or asks for sizes no name has) waits as any failure does.
TEST(AccountLookups, AsksAgainAtOnceWithTheSizesTheNameTakes) {
    const NameBuffers usual{};
    const NameBuffers larger{300, 1200};
    const NameBuffers absurd{0xFFFFFFFFu, 16};
    const auto too_small = [](NameBuffers needed) { return failed(LookupFailure::kBufferTooSmall, needed); };
    const struct {
        const char* what;
        std::vector<LookupAnswer> script;
        bool named_at_once;
        std::vector<std::uint32_t> name_sizes_asked;  // at first sight, before any retry
    } cases[] = {
        {"named with the larger buffers", {too_small(larger), named("long")}, true, {usual.name, larger.name}},
        {"too small twice", {too_small(larger), too_small({400, 1200})}, false, {usual.name, larger.name}},
        {"sizes beyond any name", {too_small(absurd)}, false, {usual.name}},
        {"out of reach with the larger buffers", {too_small(larger), kOutOfReach}, false, {usual.name, larger.name}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string sid = "S-1-5-21-4-5-6-1107";
        ScriptedDirectory directory{{{sid, c.script}}};
        AccountLookups lookups(directory.lookup());
        EXPECT_EQ(lookups.note(sid, kStart), c.named_at_once);
        std::vector<std::uint32_t> name_sizes;
        for (const Call& call : directory.calls) name_sizes.push_back(call.buffers.name);
        EXPECT_EQ(name_sizes, c.name_sizes_asked);
        if (c.named_at_once) continue;
        EXPECT_FALSE(lookups.retry_one(kStart + AccountLookups::kFirstRetryWait - 1s));
        EXPECT_EQ(directory.calls.size(), c.name_sizes_asked.size());
        lookups.retry_one(kStart + AccountLookups::kFirstRetryWait);
        EXPECT_GT(directory.calls.size(), c.name_sizes_asked.size());
    }
}

}  // namespace
