#pragma once
// Scripting of the fake back end's user sessions. An empty list (the default after reset())
// stands for a command that printed no session: list_user_sessions then returns the
// fallback row of a machine without USERNAME, as the real operation would.
#include <vector>

#include "sys_backend/records.h"

namespace fake_sessions {

void set(std::vector<sys_backend::UserSessionRow> rows);
// How many times list_user_sessions ran since the last reset().
int calls();
void reset();

}  // namespace fake_sessions
