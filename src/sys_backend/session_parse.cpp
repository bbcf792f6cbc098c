#include "sys_backend/session_parse.h"

#include <optional>
#include <utility>

#include "platform/console_text.h"
#include "platform/text.h"

namespace sys_backend {

namespace {

// A piece of a line between runs of (Unicode) white space: its bytes, and the display column it
// starts at.
struct Piece {
    std::size_t begin;
    std::size_t end;
    std::size_t column;
};

std::vector<Piece> pieces(std::string_view line) {
    std::vector<Piece> out;
    std::size_t pos = 0;
    std::size_t column = 0;
    bool inside = false;
    while (pos < line.size()) {
        const std::size_t at = pos;
        const char32_t cp = platform::decode_utf8_at(line, pos);
        const bool blank = platform::is_white_space(cp);
        if (!blank && !inside) out.push_back({at, at, column});
        if (!blank) out.back().end = pos;
        inside = !blank;
        column += static_cast<std::size_t>(platform::console_columns(cp));
    }
    return out;
}

std::string text_of(std::string_view line, const Piece& first, const Piece& last) {
    return std::string(line.substr(first.begin, last.end - first.begin));
}

bool all_digits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool is_id(std::string_view line, const Piece& p) { return all_digits(line.substr(p.begin, p.end - p.begin)); }

// Every leading ">" (the current session's mark) removed, and the blanks after it.
std::string without_mark(std::string user) {
    const std::size_t marks = user.find_first_not_of('>');
    return platform::trim_white_space(std::string_view(user).substr(marks == std::string::npos ? user.size() : marks));
}

// The pieces before `user_end` are the user, those from there to the ID the session name.
UserSessionRow make_row(std::string_view line, const std::vector<Piece>& p, std::size_t user_end, std::size_t id) {
    std::string session_name = user_end < id ? text_of(line, p[user_end], p[id - 1]) : std::string();
    return UserSessionRow{without_mark(text_of(line, p[0], p[user_end - 1])), text_of(line, p[id], p[id]),
                          text_of(line, p[id + 1], p[id + 1]), std::move(session_name)};
}

// `query` pads its fields into the columns of its header, so a user name may hold blanks: the ID
// is the first all-digit piece at or past the session-name column, a piece just before it that
// starts in that column is the session name (a disconnected session has none), everything before
// them is the user, and the state follows the ID.
std::optional<UserSessionRow> row_by_columns(std::string_view line, const std::vector<Piece>& p,
                                             std::size_t session_column) {
    std::size_t id = 1;
    while (id + 1 < p.size() && !(p[id].column >= session_column && is_id(line, p[id]))) ++id;
    if (id + 1 >= p.size()) return std::nullopt;
    const bool named = id >= 2 && p[id - 1].column >= session_column;
    return make_row(line, p, named ? id - 1 : id, id);
}

// Without the header's columns, the pieces are the columns: the ID is the first all-digit one
// after the user (the second or the third), with the piece between the two, if there is one, as
// the session name, and the state follows the ID.
std::optional<UserSessionRow> row_by_pieces(std::string_view line, const std::vector<Piece>& p) {
    std::size_t id = 1;
    while (id < p.size() && id <= 2 && !is_id(line, p[id])) ++id;
    if (id > 2 || id + 1 >= p.size()) return std::nullopt;
    return make_row(line, p, 1, id);
}

// The display column where the header's second field (the session name) starts; none when the
// header does not name the four fields a row is read into.
std::optional<std::size_t> session_column(std::string_view header) {
    const std::vector<Piece> p = pieces(header);
    if (p.size() < 4) return std::nullopt;
    return p[1].column;
}

std::optional<UserSessionRow> session_row(std::string_view line, std::optional<std::size_t> column) {
    const std::vector<Piece> p = pieces(line);
    std::optional<UserSessionRow> row = column ? row_by_columns(line, p, *column) : std::nullopt;
    return row ? row : row_by_pieces(line, p);
}

}  // namespace

std::vector<UserSessionRow> parse_query_user(std::string_view stdout_bytes) {
    const std::string text = platform::sanitize_utf8(stdout_bytes);
    std::vector<UserSessionRow> rows;
    std::size_t start = 0;
    bool header = true;
    std::optional<std::size_t> column;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        start = end + 1;
        if (std::exchange(header, false)) {
            column = session_column(line);
            continue;
        }
        if (std::optional<UserSessionRow> row = session_row(line, column)) rows.push_back(std::move(*row));
    }
    return rows;
}

UserSessionRow fallback_session_row(const std::optional<std::string>& user_name) {
    return UserSessionRow{user_name.value_or("User"), "1", "アクティブ", "Console"};
}

std::vector<UserSessionRow> sessions_or_fallback(std::vector<UserSessionRow> rows,
                                                 const std::optional<std::string>& user_name) {
    if (rows.empty()) rows.push_back(fallback_session_row(user_name));
    return rows;
}

}  // namespace sys_backend
