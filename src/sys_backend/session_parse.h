#pragma once
// Reading what `query user` prints.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sys_backend/records.h"

namespace sys_backend {

// Skips the first line (the header), then one row per line of at least four columns (pieces
// between runs of white space), taken by position: user (its leading ">" removed), session
// name, session id, state. The bytes are read as UTF-8; what cannot be decoded becomes U+FFFD.
std::vector<UserSessionRow> parse_query_user(std::string_view stdout_bytes);

// The row that stands for the current user when no session could be read. `user_name` is the
// value of USERNAME when it is set and valid Unicode.
UserSessionRow fallback_session_row(const std::optional<std::string>& user_name);

// The parsed rows, or the fallback row when there are none.
std::vector<UserSessionRow> sessions_or_fallback(std::vector<UserSessionRow> rows,
                                                 const std::optional<std::string>& user_name);

}  // namespace sys_backend
