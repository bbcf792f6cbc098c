#include "platform/placement_restore.h"

#include <algorithm>

namespace platform {

// Holds off the system's suggested rectangles for as long as a restore runs.
class RestoringPlacement {
public:
    explicit RestoringPlacement(SuggestedRectangles& suggested) : suggested_(suggested) {
        suggested_.restoring_ = true;
    }
    ~RestoringPlacement() { suggested_.restoring_ = false; }
    RestoringPlacement(const RestoringPlacement&) = delete;
    RestoringPlacement& operator=(const RestoringPlacement&) = delete;

private:
    SuggestedRectangles& suggested_;
};

namespace {

ScreenRect offset_by(const ScreenRect& r, int dx, int dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

ScreenRect rect_of(const WindowPlacement& p) { return {p.left, p.top, p.right, p.bottom}; }

// How far a span [low, high) moves to lie inside [area_low, area_high); a longer one starts at
// area_low.
int shift_inside(int low, int high, int area_low, int area_high) {
    if (high - low >= area_high - area_low || low < area_low) return area_low - low;
    return high > area_high ? area_high - high : 0;
}

// A span from `low` no longer than `area`, yet at least `minimum`.
int end_within(int low, int high, int area, int minimum) { return low + std::max(std::min(high - low, area), minimum); }

// `saved` at `dpi`, placed inside the work area of `monitor`, in workspace coordinates. A window
// larger than the work area (saved on a larger monitor) is cut to it, so that its edges and its
// status bar stay in reach.
WindowPlacement placed_at(const WindowPlacement& saved, int dpi, const MonitorArea& monitor,
                          const PlacementWindow& window) {
    WindowPlacement p = rescale_placement(saved, window.frame_at(saved.dpi), dpi, window.frame_at(dpi));
    const PixelSize minimum = window.minimum_size(dpi);
    p.right = end_within(p.left, p.right, monitor.work.right - monitor.work.left, minimum.width);
    p.bottom = end_within(p.top, p.bottom, monitor.work.bottom - monitor.work.top, minimum.height);
    const PixelSize offset = workspace_offset(monitor);
    const ScreenRect screen = moved_inside(offset_by(rect_of(p), offset.width, offset.height), monitor.work);
    const ScreenRect workspace = offset_by(screen, -offset.width, -offset.height);
    p.left = workspace.left;
    p.top = workspace.top;
    p.right = workspace.right;
    p.bottom = workspace.bottom;
    return p;
}

}  // namespace

PixelSize workspace_offset(const MonitorArea& monitor) {
    return {monitor.work.left - monitor.bounds.left, monitor.work.top - monitor.bounds.top};
}

ScreenRect moved_inside(const ScreenRect& rect, const ScreenRect& area) {
    return offset_by(rect, shift_inside(rect.left, rect.right, area.left, area.right),
                     shift_inside(rect.top, rect.bottom, area.top, area.bottom));
}

bool restore_placement(const WindowPlacement& saved, SuggestedRectangles& suggested, PlacementWindow& window) {
    // The offset to screen coordinates belongs to the monitor, which the rectangle itself finds:
    // workspace and screen coordinates differ by no more than the docked bars.
    const std::optional<MonitorArea> near = window.monitor_of(rect_of(saved));
    const std::optional<MonitorArea> found =
        near ? window.monitor_of(offset_by(rect_of(saved), workspace_offset(*near).width,
                                           workspace_offset(*near).height))
             : std::nullopt;
    const std::optional<MonitorArea> monitor = found ? found : near;
    if (!monitor) return false;
    RestoringPlacement restoring(suggested);
    window.set_placement(placed_at(saved, monitor->dpi, *monitor, window));
    // The system may have put the window at another scale than the monitor's (a move that
    // ended elsewhere): the logical size then follows the scale it has.
    const int dpi = window.window_dpi();
    if (dpi != monitor->dpi) window.set_placement(placed_at(saved, dpi, *monitor, window));
    return true;
}

}  // namespace platform
