#pragma once
// The interactive user sessions of the machine, read from the `query user` command.
#include <vector>

#include "sys_backend/records.h"
#include "sys_backend/system_command.h"

namespace sys_backend {

// Never empty and never fails: when the command cannot be run, passes its time limit or
// prints no session, the one row of the current user (see fallback_session_row).
std::vector<UserSessionRow> list_user_sessions();
// The same with another command in place of `query user`.
std::vector<UserSessionRow> list_user_sessions_with(const SystemCommand& command);
// "query user".
SystemCommand query_user_command();

}  // namespace sys_backend
