// The `query user` command and the current user's name for the fallback row.
#include "sys_backend/sessions.h"

#include <windows.h>

#include <optional>
#include <string>

#include "platform/win/child_process.h"
#include "platform/win/console_output.h"
#include "platform/win/wide.h"
#include "sys_backend/session_parse.h"

namespace sys_backend {

namespace {

// USERNAME when it is set and valid Unicode.
std::optional<std::string> user_name_from_environment() {
    SetLastError(ERROR_SUCCESS);
    const DWORD size = GetEnvironmentVariableW(L"USERNAME", nullptr, 0);
    if (size == 0) {
        if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
        return std::string();  // set, but empty
    }
    std::wstring value(size, L'\0');
    const DWORD n = GetEnvironmentVariableW(L"USERNAME", value.data(), size);
    if (n == 0 || n >= size) return std::nullopt;  // changed under us: treat as unset
    value.resize(n);
    return platform::narrow_exact(value);
}

}  // namespace

SystemCommand query_user_command() { return {"query", {"user"}, kSystemCommandTimeLimit}; }

std::vector<UserSessionRow> list_user_sessions_with(const SystemCommand& command) {
    std::vector<UserSessionRow> rows;
    // The exit status says nothing useful: `query user` fails when it finds no session, which
    // the empty output already tells. It writes in the console's code page.
    if (const auto run = platform::run_child(command.program, command.args, command.time_limit))
        rows = parse_query_user(platform::console_output_text(run->stdout_bytes));
    return sessions_or_fallback(std::move(rows), user_name_from_environment());
}

std::vector<UserSessionRow> list_user_sessions() { return list_user_sessions_with(query_user_command()); }

}  // namespace sys_backend
