#pragma once
// Windows command lines as the system splits them (CommandLineToArgvW) and as a child
// process's C runtime will split them again, both ways.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The arguments of a command line. The first token is the program name: it ends at the next
// quote when it starts with one, else at the first blank, and backslashes mean nothing in it.
// After it, blanks (space, tab) separate arguments outside quotes, 2n backslashes before a
// quote give n backslashes and the quote opens or closes a quoted part, 2n+1 give n and a
// literal quote, other backslashes are literal, and "" inside a quoted part is a literal
// quote. An empty line gives no arguments; an all-blank one gives one empty argument (the
// program name before the first blank), as CommandLineToArgvW does.
std::vector<std::string> split_command_line(std::string_view line);

// One argument in the form the splitting above turns back into the same text: unchanged when
// it is not empty and holds no blank, line break or quote; otherwise quoted, with quotes and
// the backslashes before them or before the closing quote escaped.
std::string quote_argument(std::string_view arg);

// The arguments quoted and joined with single spaces. Meant for a program path (no quotes in
// it) followed by arguments.
std::string join_arguments(const std::vector<std::string>& args);

}  // namespace platform
