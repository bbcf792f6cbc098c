#pragma once
// The window's last normal rectangle and maximised state, kept between runs in a small
// text file of the host's own beside the toolkit's ini file.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct WindowPlacement {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool maximized = false;
};

std::string format_window_placement(const WindowPlacement& placement);
// None for text that is not a placement or describes an empty rectangle.
std::optional<WindowPlacement> parse_window_placement(std::string_view text);

}  // namespace platform
