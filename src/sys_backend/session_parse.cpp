#include "sys_backend/session_parse.h"

#include <optional>
#include <utility>

#include "platform/text.h"

namespace sys_backend {

namespace {

// The pieces between runs of (Unicode) white space, at most `limit` of them.
std::vector<std::string> columns(std::string_view line, std::size_t limit) {
    std::vector<std::string> out;
    std::string current;
    std::size_t pos = 0;
    while (pos < line.size() && out.size() < limit) {
        const std::size_t start = pos;
        const char32_t cp = platform::decode_utf8_at(line, pos);
        if (platform::is_white_space(cp)) {
            if (!current.empty()) out.push_back(std::exchange(current, {}));
        } else {
            current.append(line.substr(start, pos - start));
        }
    }
    if (!current.empty() && out.size() < limit) out.push_back(std::move(current));
    return out;
}

bool all_digits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A disconnected session has no session name, so the columns cannot be taken by position: the
// ID is the first all-digit column after the user, a column between the two is the session
// name, and the state follows the ID.
std::optional<UserSessionRow> session_row(std::vector<std::string> c) {
    std::size_t id = 1;
    while (id < c.size() && id <= 2 && !all_digits(c[id])) ++id;
    if (id > 2 || id + 1 >= c.size()) return std::nullopt;
    const std::size_t marks = c[0].find_first_not_of('>');
    c[0].erase(0, marks == std::string::npos ? c[0].size() : marks);
    std::string session_name = id == 2 ? std::move(c[1]) : std::string();
    return UserSessionRow{std::move(c[0]), std::move(c[id]), std::move(c[id + 1]), std::move(session_name)};
}

}  // namespace

std::vector<UserSessionRow> parse_query_user(std::string_view stdout_bytes) {
    const std::string text = platform::sanitize_utf8(stdout_bytes);
    std::vector<UserSessionRow> rows;
    std::size_t start = 0;
    bool header = true;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        start = end + 1;
        if (std::exchange(header, false)) continue;
        if (std::optional<UserSessionRow> row = session_row(columns(line, 4))) rows.push_back(std::move(*row));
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
