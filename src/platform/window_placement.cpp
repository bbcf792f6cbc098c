/*
 * Keeps the window placement as one text line of six integers. format_window_placement writes that
 * line, and parse_window_placement rejects any field a window could not have had.
 * load_window_placement falls back to the earlier folder only when the current file is missing.
 * The pixel functions carry a saved rectangle to another DPI through logical pixels at kBaseDpi.
 */
#include "platform/window_placement.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <variant>

#include "platform/file_read.h"

namespace platform {

std::string format_window_placement(const WindowPlacement& p) {
    // Six ints of at most 11 characters each, with separators, the line feed and the terminator,
    // need at most 73 bytes, so the text is never cut.
    char buf[112];
    std::snprintf(buf, sizeof buf, "%d %d %d %d %d %d\n", p.left, p.top, p.right, p.bottom, p.maximized ? 1 : 0, p.dpi);
    return buf;
}

namespace {

bool only_line_ends(const char* at, const char* end) {
    return std::all_of(at, end, [](char c) { return c == '\n' || c == '\r' || c == ' '; });
}

// The bounds of what a window system can have made, within which the restore's arithmetic
// cannot overflow.
constexpr int kLongestSpan = 32767;
bool coordinate_in_range(int v) { return v >= -kLongestSpan && v <= kLongestSpan; }
bool size_in_range(int low, int high) { return high > low && high - low <= kLongestSpan; }
bool dpi_in_range(int dpi) { return dpi >= kMinSavedDpi && dpi <= kMaxSavedDpi; }

// The file holds one line of six numbers; anything much larger is not ours and not worth reading.
constexpr std::uint64_t kMaxPlacementFileBytes = 4096;

std::variant<std::string, FileReadError> read_placement_file(const std::filesystem::path& dir) {
    const std::u8string path = (dir / kPlacementFileName).u8string();
    return read_whole_file(std::string(path.begin(), path.end()), kMaxPlacementFileBytes);
}

bool missing(const std::variant<std::string, FileReadError>& read) {
    const FileReadError* error = std::get_if<FileReadError>(&read);
    return error && error->fault == FileFault::Missing;
}

}  // namespace

std::optional<WindowPlacement> parse_window_placement(std::string_view text) {
    // The DPI slot starts at kDpiOfLandingMonitor, so a five-field line such as "10 20 810 620 1"
    // keeps dpi 0.
    int v[6] = {0, 0, 0, 0, 0, kDpiOfLandingMonitor};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    int fields = 0;
    for (int& x : v) {
        if (fields == 5 && only_line_ends(at, end)) break;  // the earlier version's file: no DPI
        while (at < end && *at == ' ') ++at;
        auto [next, ec] = std::from_chars(at, end, x);
        if (ec != std::errc{}) return std::nullopt;
        at = next;
        ++fields;
    }
    // The DPI range is checked only when six fields were read, since the landing-monitor value 0
    // lies outside it.
    if (!only_line_ends(at, end) || (v[4] != 0 && v[4] != 1) || (fields == 6 && !dpi_in_range(v[5])))
        return std::nullopt;
    // Bounding the coordinates first keeps high - low within 65534, so size_in_range cannot
    // overflow.
    if (!std::all_of(v, v + 4, coordinate_in_range)) return std::nullopt;
    WindowPlacement p{v[0], v[1], v[2], v[3], v[4] == 1, v[5]};
    if (!size_in_range(p.left, p.right) || !size_in_range(p.top, p.bottom)) return std::nullopt;
    return p;
}

std::optional<WindowPlacement> load_window_placement(const std::filesystem::path& dir,
                                                     const std::filesystem::path& earlier_dir) {
    std::variant<std::string, FileReadError> read = read_placement_file(dir);
    // Only a missing file falls back; any other read failure gives none without trying the earlier
    // folder.
    if (missing(read) && !earlier_dir.empty()) read = read_placement_file(earlier_dir);
    const std::string* text = std::get_if<std::string>(&read);
    return text ? parse_window_placement(*text) : std::nullopt;
}

int physical_pixels(float logical, int dpi) {
    // Halves round away from zero: 10 logical pixels at 120 DPI give 12.5, which becomes 13.
    return static_cast<int>(std::lround(static_cast<double>(logical) * dpi / kBaseDpi));
}

PixelSize outer_size(float inner_width, float inner_height, int dpi, const FrameInsets& frame) {
    return {physical_pixels(inner_width, dpi) + frame.left + frame.right,
            physical_pixels(inner_height, dpi) + frame.top + frame.bottom};
}

WindowPlacement rescale_placement(const WindowPlacement& saved, const FrameInsets& saved_frame, int dpi,
                                  const FrameInsets& frame) {
    if (saved.dpi == kDpiOfLandingMonitor)
        return {saved.left, saved.top, saved.right, saved.bottom, saved.maximized, dpi};
    // The zero DPI returned above, so this never divides by zero. Example: a window 1616 pixels
    // wide at 192 DPI with 8-pixel side frames has a 1600-pixel client, which is 800 logical
    // pixels, so it is 808 wide at 96 DPI with 4-pixel sides.
    const double to_logical = static_cast<double>(kBaseDpi) / saved.dpi;
    const int client_w = std::max(saved.right - saved.left - saved_frame.left - saved_frame.right, 0);
    const int client_h = std::max(saved.bottom - saved.top - saved_frame.top - saved_frame.bottom, 0);
    const PixelSize outer =
        outer_size(static_cast<float>(client_w * to_logical), static_cast<float>(client_h * to_logical), dpi, frame);
    return {saved.left, saved.top, saved.left + outer.width, saved.top + outer.height, saved.maximized, dpi};
}

}  // namespace platform
