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

// The cases append their rows to this header; like any line without a numeric ID in the right
// place, it yields no row itself.
const std::string kHeader = " USERNAME              SESSIONNAME        ID  STATE   IDLE TIME  LOGON TIME\r\n";
// The state text the fallback row carries when nothing was parsed.
const char* const kActive = "\xE3\x82\xA2\xE3\x82\xAF\xE3\x83\x86\xE3\x82\xA3\xE3\x83\x96";  // アクティブ

using Rows = std::vector<UserSessionRow>;

// Flattens rows as user, session name, ID and state, so a mismatch prints every field. The cases'
// initializers list the same fields in the order user, ID, state, session name.
std::string describe(const Rows& rows) {
    std::string out;
    for (const auto& r : rows) out += "[" + r.user + "|" + r.session_name + "|" + r.session_id + "|" + r.state + "]";
    return out;
}

// Rows that do not reach the header's columns, and output whose header does not name four fields,
// are read piece by piece.
TEST(QueryUserOutput, RowsByTheirIdColumn) {
    // The expected rows show the token rules. Every leading > is stripped, while one inside a name
    // stays. The ID must be an all-digit token in the second or third position and be followed by
    // a state, and a token between user and ID becomes the session name. Non-ASCII blanks separate
    // tokens too, blank lines yield nothing, and text after the state is dropped.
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
        {"no session name: the ID follows the user",
         kHeader + " bob                                       2  Disc          5    5/1/2024 8:00 AM\r\n",
         {{"bob", "2", "Disc", ""}}},
        {"no state after the ID", kHeader + " carol console 3\r\n", {}},
        {"no ID in the second or third column", kHeader + " dan console rdp 4 Active\r\n", {}},
        {"digits with letters are a session name", kHeader + " eve 1a 5 Active\r\n", {{"eve", "5", "Active", "1a"}}},
        {"blank line", kHeader + "   \t \r\n >dave console 1 Active\r\n", {{"dave", "1", "Active", "console"}}},
        {"blank line before the header: the header has no ID and is no row", "\r\n" + kHeader, {}},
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
        // Bytes that are not valid UTF-8 each become a replacement sequence while the ASCII bytes
        // among them are kept, which is how the legacy-code-page case gets its state text.
        const Rows rows = parse_query_user(c.output);
        EXPECT_EQ(describe(rows), describe(c.rows));
    }
}

// `query user` in the layout Windows 11 prints (the Japanese one as the query.exe double holds
// it), its fields padded into the header's columns: the caller's console session (marked ">"),
// Remote Desktop sessions and disconnected sessions, which have no session name.
TEST(QueryUserOutput, RecordedOutputs) {
    // Here names contain blanks, so token rules alone could not tell the user from the session
    // name; the expectations keep those blanks inside user names. A missing session name reads as
    // empty and ID 0 is accepted. In the double-byte case each such character counts as two
    // columns, and the last row, shifted right, must still parse.
    const struct {
        const char* what;
        std::string output;
        Rows rows;
    } cases[] = {
        {"English",
         " USERNAME              SESSIONNAME        ID  STATE   IDLE TIME  LOGON TIME\r\n"
         ">administrator         console             1  Active      none   12/16/2026 9:02 AM\r\n"
         " svc-backup                                2  Disc         1:05  12/15/2026 6:22 PM\r\n"
         " kobayashi             rdp-tcp#12          3  Active          .  12/16/2026 8:40 AM\r\n",
         {{"administrator", "1", "Active", "console"},
          {"svc-backup", "2", "Disc", ""},
          {"kobayashi", "3", "Active", "rdp-tcp#12"}}},
        {"Japanese",
         " ユーザー名            セッション名       ID  状態    アイドル時間   ログオン時刻\r\n"
         ">taro                  console             1  アクティブ      なし   2026/12/16 9:02\r\n"
         " hanako                                    2  切断            1:05   2026/12/15 18:22\r\n"
         " jiro                  rdp-tcp#3           3  アクティブ         .   2026/12/16 8:40\r\n",
         {{"taro", "1", "アクティブ", "console"},
          {"hanako", "2", "切断", ""},
          {"jiro", "3", "アクティブ", "rdp-tcp#3"}}},
        {"English, user names with blanks and of 20 characters",
         " USERNAME              SESSIONNAME        ID  STATE   IDLE TIME  LOGON TIME\r\n"
         ">john smith            console             1  Active       none  12/16/2026 9:02 AM\r\n"
         " john smith                                2  Disc         1:05  12/15/2026 6:22 PM\r\n"
         " mary ann lee          rdp-tcp#12          3  Active          .  12/16/2026 8:40 AM\r\n"
         " anna maria de la paz                      4  Disc      2+03:11  12/13/2026 7:58 AM\r\n"
         ">abcdefghijklmnopqrst  console             5  Active       none  12/16/2026 9:02 AM\r\n"
         " svc backup 2                              6  Disc            5  12/13/2026 7:58 AM\r\n"
         " sql agent             services            0  Disc         none  12/13/2026 7:58 AM\r\n",
         {{"john smith", "1", "Active", "console"},
          {"john smith", "2", "Disc", ""},
          {"mary ann lee", "3", "Active", "rdp-tcp#12"},
          {"anna maria de la paz", "4", "Disc", ""},
          {"abcdefghijklmnopqrst", "5", "Active", "console"},
          {"svc backup 2", "6", "Disc", ""},
          {"sql agent", "0", "Disc", "services"}}},
        // Columns as the code page counts them: a double-byte character takes two.
        {"Japanese, user names with blanks",
         " ユーザー名            セッション名       ID  状態    アイドル時間   ログオン時刻\r\n"
         ">山田 太郎             console             1  アクティブ       なし  2026/12/16 9:02\r\n"
         " 佐藤 花子                                 2  切断         1:05  2026/12/15 18:22\r\n"
         " あいうえおかきくけこ  rdp-tcp#3           3  アクティブ        .  2026/12/16 8:40\r\n"
         " anna maria de la paz                      5  切断      2+03:11  2026/12/13 7:58\r\n"
         " 田中 一郎                                     4  切断         3:10  2026/12/16 7:00\r\n",
         {{"山田 太郎", "1", "アクティブ", "console"},
          {"佐藤 花子", "2", "切断", ""},
          {"あいうえおかきくけこ", "3", "アクティブ", "rdp-tcp#3"},
          {"anna maria de la paz", "5", "切断", ""},
          // Padded by characters rather than columns, the row reaches further right.
          {"田中 一郎", "4", "切断", ""}}},
        {"disconnected session with a large ID and an idle time in days",
         " USERNAME              SESSIONNAME        ID  STATE   IDLE TIME  LOGON TIME\r\n"
         " yamada                                   17  Disc        2+03:11  12/13/2026 7:58 AM\r\n",
         {{"yamada", "17", "Disc", ""}}},
    };
    // Compared through describe, so a failure shows all four fields of every row on both sides.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(describe(parse_query_user(c.output)), describe(c.rows));
    }
}

// When nothing was parsed, one row is made with ID 1, the kActive state and session Console. Its
// user is the given name, kept even when empty, or User when no name is given. Rows that were
// parsed come back unchanged, and the name is then ignored.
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
        // An unset name shows as (unset) in the trace, so it stays apart from the set but empty
        // name.
        SCOPED_TRACE(c.user_name.value_or("(unset)"));
        EXPECT_EQ(describe(sessions_or_fallback(c.parsed, c.user_name)), describe(c.expected));
    }
}

}  // namespace
