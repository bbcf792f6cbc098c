#pragma once
// Starting a program and letting it run: nothing waits for it and no handle of it is kept.
#include <string_view>

#include "platform/result.h"

namespace platform {

// Starts the program that `command_line` names (UTF-8), passing the line to the system exactly
// as given: the caller has quoted it the way its child parses arguments. With an `application`
// (a full path), that file is started and nothing is searched for; without one the program is
// looked up as CreateProcessW does when it gets no application name (the program's folder and
// the current folder first). The child shares this process's
// standard streams where there are any, and inherits no other handle. The child's process and
// thread handles are closed before this returns. Fails with "message (os error N)".
Status start_process(std::string_view command_line, std::string_view application = {});

}  // namespace platform
