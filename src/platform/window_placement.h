#pragma once
// The window's last normal rectangle, maximised state and the DPI they were taken at, kept
// between runs in a small text file of the host's own beside the toolkit's ini file, and the
// arithmetic that carries a rectangle from one scale to another.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int kBaseDpi = 96;  // 100 %
// The DPI of a placement read from the earlier version's file, which held none (five fields):
// it was taken at the DPI of the monitor it lands on, and is applied there as it stands.
inline constexpr int kDpiOfLandingMonitor = 0;

struct WindowPlacement {
    int left = 0;  // physical pixels, as the window had them at `dpi`
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool maximized = false;
    int dpi = kBaseDpi;  // or kDpiOfLandingMonitor
};

std::string format_window_placement(const WindowPlacement& placement);
// The DPIs a placement may have been taken at: 50 % to 1000 %.
inline constexpr int kMinSavedDpi = 48;
inline constexpr int kMaxSavedDpi = 960;

// None for text that is not a placement, describes an empty rectangle, a coordinate outside
// ±32767 or a width or height above 32767, or has a DPI outside kMinSavedDpi..kMaxSavedDpi.
// Five fields (no DPI) give a placement at kDpiOfLandingMonitor.
std::optional<WindowPlacement> parse_window_placement(std::string_view text);

inline constexpr char kPlacementFileName[] = "window_placement.txt";

// The placement saved in the folder `dir`; when it holds no placement file, the one in
// `earlier_dir` (where an earlier version kept it; empty for none), read until the next save
// writes `dir`'s. None when the file read cannot be had or is no placement.
std::optional<WindowPlacement> load_window_placement(const std::filesystem::path& dir,
                                                     const std::filesystem::path& earlier_dir);

// How far the window's frame reaches beyond its client area on each side at one DPI.
struct FrameInsets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct PixelSize {
    int width = 0;
    int height = 0;
};

// Physical pixels of a length in logical pixels at `dpi`, rounded to the nearest.
int physical_pixels(float logical, int dpi);

// The outer size of a window whose client area is `inner_width` x `inner_height` logical pixels
// at `dpi`, with that DPI's frame.
PixelSize outer_size(float inner_width, float inner_height, int dpi, const FrameInsets& frame);

// `saved` carried to `dpi`: the same top-left corner and a client area of the same logical size,
// framed by `frame` (the frame at `dpi`); `saved_frame` is the frame at the saved DPI. A
// placement at kDpiOfLandingMonitor keeps its rectangle.
WindowPlacement rescale_placement(const WindowPlacement& saved, const FrameInsets& saved_frame, int dpi,
                                  const FrameInsets& frame);

}  // namespace platform
