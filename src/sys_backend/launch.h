#pragma once
// Starting what the user asks for without waiting for it: a task typed into the new-task
// dialog, and an Explorer window on a process's executable.
#include <string_view>

#include "platform/result.h"

namespace sys_backend {

// Runs a program, folder or command with optional parameters through the shell, elevated
// when `as_admin` is set ("runas").
platform::Status run_new_task(std::string_view command_line, bool as_admin);

// Opens Explorer with the file selected. Explorer not finding the path is not reported.
platform::Status open_file_location(std::string_view exe_path);

}  // namespace sys_backend
