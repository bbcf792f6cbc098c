#pragma once
// Bringing the window back where the placement file says, at the logical size it had, on a
// machine whose monitors may have other scales than the one the window is created on. The
// window system is reached through `PlacementWindow`, which the GUI host implements with
// Win32 and the tests with a fake, so the order of the steps and the arithmetic are tested
// natively; what a real cross-monitor move does can only be reviewed.
#include <optional>

#include "platform/window_placement.h"

namespace platform {

struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct MonitorArea {
    ScreenRect bounds;  // the whole monitor, screen coordinates
    ScreenRect work;    // without the taskbar and other docked bars, screen coordinates
    int dpi = kBaseDpi;
};

// Whether the window takes the rectangle the system suggests with a change of its DPI
// (WM_DPICHANGED). While a placement is being restored it does not: the restore sizes the
// window for the monitor it lands on, and the suggestion would scale it a second time.
class SuggestedRectangles {
public:
    bool taken() const { return !restoring_; }

private:
    friend class RestoringPlacement;
    bool restoring_ = false;
};

// What the restore needs of the window system.
class PlacementWindow {
public:
    virtual ~PlacementWindow() = default;
    // The monitor a rectangle in screen coordinates overlaps most; none when it touches none.
    virtual std::optional<MonitorArea> monitor_of(const ScreenRect& rect) const = 0;
    // How far the window's frame reaches beyond its client area at `dpi`.
    virtual FrameInsets frame_at(int dpi) const = 0;
    // The smallest outer size the window takes at `dpi`.
    virtual PixelSize minimum_size(int dpi) const = 0;
    // The window's own DPI now.
    virtual int window_dpi() const = 0;
    // Gives the window this placement (its rectangle in workspace coordinates, as the system
    // hands placements out); the system may change the window's DPI from inside the call.
    virtual void set_placement(const WindowPlacement& placement) = 0;
};

// The offset from workspace coordinates (which leave out the taskbar and docked bars) to
// screen coordinates on `monitor`.
PixelSize workspace_offset(const MonitorArea& monitor);

// `rect` moved (never resized, unless it is larger) so that it lies inside `area`.
ScreenRect moved_inside(const ScreenRect& rect, const ScreenRect& area);

// Restores `saved` (workspace coordinates, taken at `saved.dpi`): the monitor it lands on in
// screen coordinates, the client area's logical size at that monitor's scale, the rectangle
// no larger than that monitor's work area (yet never below the window's minimum size) and kept
// inside it, and once more at the window's DPI if that differs
// afterwards; `suggested` is held off meanwhile. False, with nothing done, when the rectangle
// lies on no monitor any more.
bool restore_placement(const WindowPlacement& saved, SuggestedRectangles& suggested, PlacementWindow& window);

}  // namespace platform
