#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "sys_backend/command_split.h"

using sys_backend::TaskCommand;
using sys_backend::explorer_select_command_line;
using sys_backend::split_task_command;

namespace {

struct SplitCase {
    std::string_view input;
    std::string_view file;
    std::string_view parameters;
};

TEST(SplitTaskCommand, FileAndParameters) {
    const SplitCase cases[] = {
        {"  notepad   C:\\My Files\\a.txt  ", "notepad", "C:\\My Files\\a.txt"},
        {"\"C:\\Program Files\\App\\app.exe\" /s", "C:\\Program Files\\App\\app.exe", "/s"},
        {"\"C:\\Program Files\\App\\app.exe\"/s", "C:\\Program Files\\App\\app.exe", "/s"},
        {"   \"x y\"   z  ", "x y", "z"},
        // What lies between the quotes is taken unchanged, blanks included.
        {"\" a b \"  x", " a b ", "x"},
        // Unclosed: the quote stays with the file, which ends at the first blank.
        {"\"C:\\Program Files\\App\\app.exe", "\"C:\\Program", "Files\\App\\app.exe"},
        {"calc", "calc", ""},
        {"\"\"", "", ""},
        {"\"\" x", "", "x"},
        // A quote that does not lead is an ordinary character.
        {"a\"b c\"", "a\"b", "c\""},
        // Blanks inside the parameters are kept.
        {"cmd /c  echo  hi ", "cmd", "/c  echo  hi"},
        // Any Unicode white space separates: tab, no-break space, ideographic space.
        {"a\tb", "a", "b"},
        {"a\xC2\xA0"
         "b",
         "a", "b"},
        {"\xE3\x83\xA1\xE3\x83\xA2\xE5\xB8\xB3\xE3\x80\x80"
         "x.txt",
         "\xE3\x83\xA1\xE3\x83\xA2\xE5\xB8\xB3", "x.txt"},
        // Undecodable bytes are no white space and travel on as they are.
        {"ab\xFF cd", "ab\xFF", "cd"},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(std::string(c.input));
        const std::optional<TaskCommand> command = split_task_command(c.input);
        ASSERT_TRUE(command.has_value());
        EXPECT_EQ(command->file, c.file);
        EXPECT_EQ(command->parameters, c.parameters);
    }
}

TEST(SplitTaskCommand, BlankIsNothing) {
    for (std::string_view blank : {"", "   ", "\t\r\n", "\xE3\x80\x80 \xC2\xA0"}) {
        SCOPED_TRACE(std::string(blank));
        EXPECT_FALSE(split_task_command(blank).has_value());
    }
}

TEST(ExplorerSelectCommandLine, QuotesThePathRaw) {
    EXPECT_EQ(explorer_select_command_line("C:\\Program Files\\App\\app.exe"),
              "explorer.exe /select,\"C:\\Program Files\\App\\app.exe\"");
}

}  // namespace
