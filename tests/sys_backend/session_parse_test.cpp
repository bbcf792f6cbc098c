// Reading `query user` output into session rows, and the fallback row.
#include "sys_backend/session_parse.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using sys_backend::UserSessionRow;
using sys_backend::parse_query_user;
using sys_backend::sessions_or_fallback;

namespace {

const std::string kHeader = " USERNAME              SESSIONNAME        ID  STATE   IDLE TIME  LOGON TIME\r\n";
const char* const kActive = "\xE3\x82\xA2\xE3\x82\xAF\xE3\x83\x86\xE3\x82\xA3\xE3\x83\x96";  // アクティブ

using Rows = std::vector<UserSessionRow>;

std::string describe(const Rows& rows) {
    std::string out;
    for (const auto& r : rows) out += "[" + r.user + "|" + r.session_name + "|" + r.session_id + "|" + r.state + "]";
    return out;
}

TEST(QueryUserOutput, RowsByColumnPosition) {
    const struct {
        const char* what;
        std::string output;
        Rows rows;
    } cases[] = {
        {"header only", kHeader, {}},
        {"nothing", "", {}},
        {"current session marked",
         kHeader + ">alice                 console             1  Active      none   5/1/2024 9:00 AM\r\n",
         {{"alice", "1", "Active", "console"}}},
        {"every leading > removed", kHeader + ">>bob rdp-tcp#3 2 Active\n", {{"bob", "2", "Active", "rdp-tcp#3"}}},
        {"> alone is an empty user", kHeader + "> console 1 Active\n", {{"", "1", "Active", "console"}}},
        {"> inside the name stays", kHeader + "a>b console 1 Active\n", {{"a>b", "1", "Active", "console"}}},
        {"no session name shifts the columns",
         kHeader + " bob                                       2  Disc          5    5/1/2024 8:00 AM\r\n",
         {{"bob", "Disc", "5", "2"}}},
        {"fewer than four columns", kHeader + " carol console 3\r\n", {}},
        {"blank line", kHeader + "   \t \r\n >dave console 1 Active\r\n", {{"dave", "1", "Active", "console"}}},
        {"blank line before the header: the header is a row",
         "\r\n" + kHeader,
         {{"USERNAME", "ID", "STATE", "SESSIONNAME"}}},
        {"no line feed at the end", kHeader + "erin console 1 Active", {{"erin", "1", "Active", "console"}}},
        {"LF only, several rows",
         "header\nu1 s1 1 Active\nu2 s2 2 Disc\n",
         {{"u1", "1", "Active", "s1"}, {"u2", "2", "Disc", "s2"}}},
        {"Unicode blanks separate",
         kHeader + "\xE3\x83\xA6\xE3\x83\xBC\xE3\x82\xB6\xE3\x80\x80"
                   "console\xC2\xA0"
                   "1 Active\n",
         {{"\xE3\x83\xA6\xE3\x83\xBC\xE3\x82\xB6", "1", "Active", "console"}}},
        // The console's legacy code page (here Shift-JIS "アクティブ") instead of UTF-8.
        {"legacy code-page bytes",
         kHeader + ">frank console 1 \x83\x41\x83\x4e\x83\x65\x83\x42\x83\x75 none\r\n",
         {{"frank", "1",
           "\xEF\xBF\xBD"
           "A\xEF\xBF\xBD"
           "N\xEF\xBF\xBD"
           "e\xEF\xBF\xBD"
           "B\xEF\xBF\xBD"
           "u",
           "console"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Rows rows = parse_query_user(c.output);
        EXPECT_EQ(describe(rows), describe(c.rows));
    }
}

TEST(QueryUserOutput, FallbackWhenNoSessionWasRead) {
    const struct {
        Rows parsed;
        std::optional<std::string> user_name;
        Rows expected;
    } cases[] = {
        {{}, "alice", {{"alice", "1", kActive, "Console"}}},
        {{}, std::nullopt, {{"User", "1", kActive, "Console"}}},
        {{}, "", {{"", "1", kActive, "Console"}}},  // set, though empty
        {{{"bob", "2", "Active", "console"}}, "alice", {{"bob", "2", "Active", "console"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user_name.value_or("(unset)"));
        EXPECT_EQ(describe(sessions_or_fallback(c.parsed, c.user_name)), describe(c.expected));
    }
}

}  // namespace
