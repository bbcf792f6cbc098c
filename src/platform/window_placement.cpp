#include "platform/window_placement.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace platform {

std::string format_window_placement(const WindowPlacement& p) {
    char buf[112];
    std::snprintf(buf, sizeof buf, "%d %d %d %d %d %d\n", p.left, p.top, p.right, p.bottom, p.maximized ? 1 : 0, p.dpi);
    return buf;
}

std::optional<WindowPlacement> parse_window_placement(std::string_view text) {
    int v[6];
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int& x : v) {
        while (at < end && *at == ' ') ++at;
        auto [next, ec] = std::from_chars(at, end, x);
        if (ec != std::errc{}) return std::nullopt;
        at = next;
    }
    while (at < end && (*at == '\n' || *at == '\r' || *at == ' ')) ++at;
    if (at != end || (v[4] != 0 && v[4] != 1) || v[5] <= 0) return std::nullopt;
    WindowPlacement p{v[0], v[1], v[2], v[3], v[4] == 1, v[5]};
    if (p.right <= p.left || p.bottom <= p.top) return std::nullopt;
    return p;
}

int physical_pixels(float logical, int dpi) {
    return static_cast<int>(std::lround(static_cast<double>(logical) * dpi / kBaseDpi));
}

PixelSize outer_size(float inner_width, float inner_height, int dpi, const FrameInsets& frame) {
    return {physical_pixels(inner_width, dpi) + frame.left + frame.right,
            physical_pixels(inner_height, dpi) + frame.top + frame.bottom};
}

WindowPlacement rescale_placement(const WindowPlacement& saved, const FrameInsets& saved_frame, int dpi,
                                  const FrameInsets& frame) {
    const double to_logical = static_cast<double>(kBaseDpi) / saved.dpi;
    const int client_w = std::max(saved.right - saved.left - saved_frame.left - saved_frame.right, 0);
    const int client_h = std::max(saved.bottom - saved.top - saved_frame.top - saved_frame.bottom, 0);
    const PixelSize outer =
        outer_size(static_cast<float>(client_w * to_logical), static_cast<float>(client_h * to_logical), dpi, frame);
    return {saved.left, saved.top, saved.left + outer.width, saved.top + outer.height, saved.maximized, dpi};
}

}  // namespace platform
