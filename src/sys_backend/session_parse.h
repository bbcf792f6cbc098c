#pragma once
// Reading what `query user` prints.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sys_backend/records.h"

namespace sys_backend {

// The first line is the header; each further line is one row, its fields padded into the
// header's columns, counted in display columns (console_columns), so a user name may hold blanks.
// The pieces of a line are the runs between white space. The session ID is the first all-digit
// piece at or past the column of the header's second field (the session name); a piece just
// before it that starts in that column is the session name (a disconnected session has none);
// the pieces before them are the user (its leading ">" removed), and the piece after the ID is
// the state. A row whose ID lies left of that column, or any row when the header has fewer than
// four pieces, is read piece by piece: the user is the first piece, the ID the first all-digit
// piece after it (the second or the third), with the piece between the two, if there is one, as
// the session name, then the state. A line without such an ID or without a state after it is no
// row. The text is UTF-8, decoded by the caller from the console's code page; what is not UTF-8
// all the same becomes U+FFFD.
std::vector<UserSessionRow> parse_query_user(std::string_view stdout_bytes);

// The row that stands for the current user when no session could be read. `user_name` is the
// value of USERNAME when it is set and valid Unicode.
UserSessionRow fallback_session_row(const std::optional<std::string>& user_name);

// The parsed rows, or the fallback row when there are none.
std::vector<UserSessionRow> sessions_or_fallback(std::vector<UserSessionRow> rows,
                                                 const std::optional<std::string>& user_name);

}  // namespace sys_backend
