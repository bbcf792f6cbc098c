#include "platform/window_placement.h"

#include <charconv>
#include <cstdio>

namespace platform {

std::string format_window_placement(const WindowPlacement& p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d %d %d %d %d\n", p.left, p.top, p.right, p.bottom, p.maximized ? 1 : 0);
    return buf;
}

std::optional<WindowPlacement> parse_window_placement(std::string_view text) {
    int v[5];
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int& x : v) {
        while (at < end && *at == ' ') ++at;
        auto [next, ec] = std::from_chars(at, end, x);
        if (ec != std::errc{}) return std::nullopt;
        at = next;
    }
    while (at < end && (*at == '\n' || *at == '\r' || *at == ' ')) ++at;
    if (at != end || (v[4] != 0 && v[4] != 1)) return std::nullopt;
    WindowPlacement p{v[0], v[1], v[2], v[3], v[4] == 1};
    if (p.right <= p.left || p.bottom <= p.top) return std::nullopt;
    return p;
}

}  // namespace platform
