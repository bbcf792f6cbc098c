// Our command-line splitting against the system's own splitter, on lines that exercise every
// rule: the program name, blanks, backslashes before quotes and runs of quotes.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/win/wide.h"

namespace {

std::vector<std::string> system_split(const std::string& line) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(platform::widen(line).c_str(), &argc);
    std::vector<std::string> out;
    if (!argv) return out;
    for (int i = 0; i < argc; ++i) out.push_back(platform::narrow(argv[i]));
    LocalFree(argv);
    return out;
}

TEST(SplitCommandLineOnWindows, MatchesTheSystemSplitter) {
    // An empty line is left out: the system answers it with the path of the calling program.
    const char* lines[] = {
        "notepad.exe",
        "notepad.exe a.txt",
        "  notepad.exe",
        " ",
        "a.exe   b \t c  ",
        "\"C:\\Program Files\\x.exe\" -v",
        "\"C:\\dir\\\"x",
        "\"C:\\dir\\\" x",
        "\"unterminated program",
        "\"\" a",
        "p\"q r",
        "p a\\\\b c\\",
        "p \"a\\\\\" b",
        "p a\\\"b",
        "p \"a\\\\\\\"b\"",
        "p \"\"",
        "p \"\" \"\"",
        "p \"a\"\"b\"",
        "p \"a\"\"b c\"",
        "p \"\"\"a\"\"\"",
        "p \"\"\"\"",
        "p \"\"\"\"\"",
        "p \"\"\"\"\"\"",
        "p a\"\"b",
        "p a\"\"\"b",
        "p \\\"\"a b",
        "p \"a\\\"\" b",
        "p a\"b c\"d e",
        "p \"a b",
        "p a\\\\\\\\\"b c\"",
        "p \xE6\x97\xA5\xE6\x9C\xAC \"\xE8\xAA\x9E x\"",
        "p\ta",
        "p\ta b",
        "p\va",
        "p a\vb",
        "p a\nb",
        "p\na",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(testing::PrintToString(std::string(line)));
        EXPECT_EQ(platform::split_command_line(line), system_split(line));
    }
}

TEST(SplitCommandLineOnWindows, OwnCommandLineSplitsAsTheRuntimeSawIt) {
    EXPECT_EQ(platform::split_command_line(platform::narrow(GetCommandLineW())),
              system_split(platform::narrow(GetCommandLineW())));
}

}  // namespace
