#pragma once
// The pure halves of launching: how a typed command splits into file and parameters, and the
// command line that makes Explorer select a file.
#include <optional>
#include <string>
#include <string_view>

namespace sys_backend {

struct TaskCommand {
    std::string file;
    std::string parameters;  // empty: none
};

// Trims Unicode white space from both ends; nothing when nothing is left. A leading double
// quote with a closing one later names the file between them (possibly empty), and the rest
// is the parameters. Otherwise the file runs up to the first white space, so an unclosed
// leading quote stays part of the file. Parameters are trimmed at both ends.
std::optional<TaskCommand> split_task_command(std::string_view command_line);

// `explorer.exe /select,"<path>"`, raw: Explorer parses "/select," and the quoted path itself
// and does not understand the escaped form that the usual argument quoting would produce.
std::string explorer_select_command_line(std::string_view path);

}  // namespace sys_backend
