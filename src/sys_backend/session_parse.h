#pragma once
// Reading what `query user` prints.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sys_backend/records.h"

namespace sys_backend {

// Skips the first line (the header), then one row per line, its columns the pieces between runs
// of white space: the user (its leading ">" removed), then the session ID, the first all-digit
// column after the user (the second or the third column), with the column between the two, if
// there is one, as the session name, then the state. A line without such an ID or without a
// state after it is no row. The text is UTF-8, decoded by the caller from the console's code
// page; what is not UTF-8 all the same becomes U+FFFD.
std::vector<UserSessionRow> parse_query_user(std::string_view stdout_bytes);

// The row that stands for the current user when no session could be read. `user_name` is the
// value of USERNAME when it is set and valid Unicode.
UserSessionRow fallback_session_row(const std::optional<std::string>& user_name);

// The parsed rows, or the fallback row when there are none.
std::vector<UserSessionRow> sessions_or_fallback(std::vector<UserSessionRow> rows,
                                                 const std::optional<std::string>& user_name);

}  // namespace sys_backend
