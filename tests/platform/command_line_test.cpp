// Command lines split as the system splits them, and arguments quoted so that a child's
// runtime gets them back unchanged.
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

struct SplitCase {
    const char* line;
    Args args;
};

// Shared with the comparison against the system's own splitter under Windows.
const SplitCase kSplitCases[] = {
    {"notepad.exe", {"notepad.exe"}},
    {"notepad.exe a.txt", {"notepad.exe", "a.txt"}},
    {"  notepad.exe", {"", "notepad.exe"}},  // the program name ends at the first blank
    {" \t ", {""}},
    {"a.exe   b \t c  ", {"a.exe", "b", "c"}},
    {"\"C:\\Program Files\\x.exe\" -v", {"C:\\Program Files\\x.exe", "-v"}},
    {"\"C:\\dir\\\"x", {"C:\\dir\\", "x"}},  // no escapes in the program name; the rest starts at once
    {"\"unterminated program", {"unterminated program"}},
    {"C:\\a\\b.exe \"x y\" z", {"C:\\a\\b.exe", "x y", "z"}},
    {"p a\\\\b c\\", {"p", "a\\\\b", "c\\"}},  // backslashes not before a quote are literal
    {"p \"a\\\\\" b", {"p", "a\\", "b"}},      // 2n before a quote: n, and the quote counts
    {"p a\\\"b", {"p", "a\"b"}},               // 2n+1: n and a literal quote
    {"p \"a\\\\\\\"b\"", {"p", "a\\\"b"}},
    {"p \"\"", {"p", ""}},
    {"p \"\" \"\"", {"p", "", ""}},
    {"p \"a\"\"b\"", {"p", "a\"b"}},
    {"p \"a\"\"b c\"", {"p", "a\"b", "c"}},  // "" inside quotes also ends the quoted part
    {"p \"\"\"a\"\"\"", {"p", "\"a\""}},
    {"p a\"b c\"d e", {"p", "ab cd", "e"}},
    {"p \"a b", {"p", "a b"}},  // an open quote runs to the end
    {"p \xE6\x97\xA5\xE6\x9C\xAC \"\xE8\xAA\x9E x\"", {"p", "\xE6\x97\xA5\xE6\x9C\xAC", "\xE8\xAA\x9E x"}},
};

TEST(SplitCommandLine, FollowsTheSystemRules) {
    for (const auto& c : kSplitCases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(platform::split_command_line(c.line), c.args);
    }
    EXPECT_TRUE(platform::split_command_line("").empty());
}

TEST(QuoteArgument, QuotesOnlyWhatNeedsIt) {
    const struct {
        const char* arg;
        const char* quoted;
    } cases[] = {
        {"plain", "plain"},
        {"C:\\dir\\", "C:\\dir\\"},
        {"", "\"\""},
        {"a b", "\"a b\""},
        {"tab\there", "\"tab\there\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\"b", "\"a\\\"b\""},
        {"C:\\my dir\\", "\"C:\\my dir\\\\\""},
        {"x\\\\\"y", "\"x\\\\\\\\\\\"y\""},
        {"back\\slash in", "\"back\\slash in\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        EXPECT_EQ(platform::quote_argument(c.arg), c.quoted);
    }
}

TEST(JoinArguments, SplitsBackIntoTheSameArguments) {
    const Args cases[] = {
        {"C:\\Program Files\\app.exe", "--name", "a b", ""},
        {"app.exe", "\"", "\\", "\\\\\"", "x\\ y\\", "tail\\"},
        {"app.exe", "\"\"", "a\"\"b", " lead", "trail "},
        {"C:\\x.exe", "\xE6\x97\xA5 \xE6\x9C\xAC"},
    };
    for (const auto& args : cases) {
        const std::string line = platform::join_arguments(args);
        SCOPED_TRACE(line);
        EXPECT_EQ(platform::split_command_line(line), args);
    }
}

}  // namespace
