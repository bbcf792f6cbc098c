// Restoring the window placement through a fake window system whose placement call moves the
// window between monitors and, like Windows, reports a DPI change from inside that call with a
// suggested rectangle scaled once more.
#include "platform/placement_restore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using platform::FrameInsets;
using platform::MonitorArea;
using platform::ScreenRect;
using platform::SuggestedRectangles;
using platform::WindowPlacement;

FrameInsets frame_for(int dpi) { return {dpi / 12, dpi / 3, dpi / 12, dpi / 12}; }  // 8, 32, 8, 8 at 96

long overlap(const ScreenRect& a, const ScreenRect& b) {
    const long w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

class FakeMonitors final : public platform::PlacementWindow {
public:
    FakeMonitors(std::vector<MonitorArea> monitors, int dpi) : dpi(dpi), monitors_(std::move(monitors)) {}

    std::optional<MonitorArea> monitor_of(const ScreenRect& rect) const override {
        looked_up.push_back(rect);
        const MonitorArea* best = nullptr;
        for (const MonitorArea& m : monitors_) {
            if (overlap(rect, m.bounds) > (best ? overlap(rect, best->bounds) : 0)) best = &m;
        }
        return best ? std::optional<MonitorArea>(*best) : std::nullopt;
    }

    FrameInsets frame_at(int at) const override { return frame_for(at); }
    platform::PixelSize minimum_size(int at) const override {
        return {minimum.width * at / 96, minimum.height * at / 96};
    }
    int window_dpi() const override { return dpi; }

    // The window takes the rectangle; when that puts it on a monitor of another scale, the
    // system tells it so before the call returns, suggesting its size scaled by the change.
    void set_placement(const WindowPlacement& p) override {
        ++placements;
        const MonitorArea target = *monitor_of(screen_of(p));
        window = {p.left, p.top, p.right, p.bottom};
        if (target.dpi == dpi || !reports_dpi_changes) return;
        const ScreenRect offered{window.left, window.top, window.left + (window.right - window.left) * target.dpi / dpi,
                                 window.top + (window.bottom - window.top) * target.dpi / dpi};
        // What the host does on WM_DPICHANGED.
        dpi = target.dpi;
        if (suggested.taken()) window = offered;
    }

    ScreenRect screen_of(const WindowPlacement& p) const {
        const MonitorArea m = *monitor_of({p.left, p.top, p.right, p.bottom});
        const platform::PixelSize offset = platform::workspace_offset(m);
        return {p.left + offset.width, p.top + offset.height, p.right + offset.width, p.bottom + offset.height};
    }

    ScreenRect window{};  // workspace coordinates, as placements give it
    int dpi;
    bool reports_dpi_changes = true;  // Wine, with one monitor, never does
    SuggestedRectangles suggested;
    int placements = 0;
    platform::PixelSize minimum{636, 452};  // at 96 DPI
    mutable std::vector<ScreenRect> looked_up;

private:
    std::vector<MonitorArea> monitors_;
};

// A 100 % primary with its taskbar at the bottom and a 200 % monitor to its right with the
// taskbar at its top.
const MonitorArea kPrimary{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96};
const MonitorArea kHigh{{1920, 0, 5760, 2160}, {1920, 80, 5760, 2160}, 192};

// The client area in logical pixels of a window rectangle at `dpi`.
std::pair<int, int> logical_client(const ScreenRect& r, int dpi) {
    const FrameInsets f = frame_for(dpi);
    return {(r.right - r.left - f.left - f.right) * 96 / dpi, (r.bottom - r.top - f.top - f.bottom) * 96 / dpi};
}

TEST(PlacementRestore, OnAMonitorOfAnotherScaleTheLogicalSizeIsKept) {
    // Saved on the 200 % monitor: a 1080 x 740 client area is 2160 x 1480 there.
    const FrameInsets f192 = frame_for(192);
    const WindowPlacement saved{2000,  100, 2000 + 2160 + f192.left + f192.right, 100 + 1480 + f192.top + f192.bottom,
                                false, 192};
    FakeMonitors monitors({kPrimary, kHigh}, 96);  // created on the primary
    ASSERT_TRUE(platform::restore_placement(saved, monitors.suggested, monitors));
    EXPECT_EQ(monitors.dpi, 192);
    EXPECT_EQ(logical_client(monitors.window, 192), std::make_pair(1080, 740));
    EXPECT_EQ(monitors.window.left, 2000);
    EXPECT_EQ(monitors.window.top, 100);
    EXPECT_EQ(monitors.placements, 1);

    // Outside a restore the system's suggestion is taken as it is.
    EXPECT_TRUE(monitors.suggested.taken());
}

// Where the window keeps its scale after the move, it is placed once more at that scale.
TEST(PlacementRestore, AWindowLeftAtItsOwnScaleIsPlacedAgainAtIt) {
    const FrameInsets f192 = frame_for(192);
    const WindowPlacement saved{2000,  100, 2000 + 2160 + f192.left + f192.right, 100 + 1480 + f192.top + f192.bottom,
                                false, 192};
    FakeMonitors monitors({kPrimary, kHigh}, 96);
    monitors.reports_dpi_changes = false;
    ASSERT_TRUE(platform::restore_placement(saved, monitors.suggested, monitors));
    EXPECT_EQ(monitors.placements, 2);
    EXPECT_EQ(logical_client(monitors.window, 96), std::make_pair(1080, 740));
}

TEST(PlacementRestore, SavedAt100OnThePrimaryComesBackAtItsPlace) {
    const WindowPlacement saved{100, 50, 1196, 829, false, 96};
    FakeMonitors monitors({kPrimary, kHigh}, 96);
    ASSERT_TRUE(platform::restore_placement(saved, monitors.suggested, monitors));
    EXPECT_EQ(monitors.window.left, 100);
    EXPECT_EQ(monitors.window.top, 50);
    EXPECT_EQ(monitors.window.right, 1196);
    EXPECT_EQ(monitors.window.bottom, 829);
}

// Placements are in workspace coordinates: on the monitor whose taskbar is at its top, a
// window at the top of the work area has workspace top 0 and screen top 80. Taken for screen
// coordinates, it would be moved down by the taskbar at every start.
TEST(PlacementRestore, WorkspaceCoordinatesAreTurnedIntoScreenCoordinates) {
    const WindowPlacement saved{2000, 0, 2000 + 2192, 0 + 1558, false, 192};
    FakeMonitors monitors({kPrimary, kHigh}, 192);
    ASSERT_TRUE(platform::restore_placement(saved, monitors.suggested, monitors));
    EXPECT_EQ(monitors.window.top, 0);
    EXPECT_EQ(monitors.window.bottom, 1558);
    ASSERT_FALSE(monitors.looked_up.empty());
    EXPECT_EQ(monitors.looked_up[1].top, 80);  // the monitor asked for with screen coordinates
}

// A small monitor of 100 % with no taskbar: its work area is below the window's minimum size.
const MonitorArea kSmall{{0, 0, 600, 400}, {0, 0, 600, 400}, 96};

TEST(PlacementRestore, ARectangleIsFittedIntoItsMonitorsWorkArea) {
    const struct {
        const char* what;
        MonitorArea monitor;
        WindowPlacement saved;
        ScreenRect want;  // workspace coordinates
    } cases[] = {
        {"past the right edge", kPrimary, {1500, 100, 2596, 879, false, 96}, {824, 100, 1920, 879}},
        {"above the top and past the left edge", kPrimary, {-300, -200, 796, 579, false, 96}, {0, 0, 1096, 779}},
        {"under the taskbar", kPrimary, {100, 600, 1196, 1379, false, 96}, {100, 261, 1196, 1040}},
        {"taller than the work area: as tall as it", kPrimary, {100, 100, 900, 1200, false, 96}, {100, 0, 900, 1040}},
        {"wider and taller: the work area", kPrimary, {-50, 0, 2560, 1600, false, 96}, {0, 0, 1920, 1040}},
        {"wider, off the right edge", kPrimary, {1000, 10, 3200, 500, false, 96}, {0, 10, 1920, 500}},
        {"as large as the work area: unchanged", kPrimary, {0, 0, 1920, 1040, false, 96}, {0, 0, 1920, 1040}},
        {"a work area below the minimum size: the minimum", kSmall, {0, 0, 1096, 779, false, 96}, {0, 0, 636, 452}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeMonitors monitors({c.monitor}, 96);
        ASSERT_TRUE(platform::restore_placement(c.saved, monitors.suggested, monitors));
        EXPECT_EQ(monitors.window.left, c.want.left);
        EXPECT_EQ(monitors.window.top, c.want.top);
        EXPECT_EQ(monitors.window.right, c.want.right);
        EXPECT_EQ(monitors.window.bottom, c.want.bottom);
    }
}

// Saved on a 2560 x 1600 monitor at 200 % (a 1240 x 740 client area, 2480 x 1480 there) and
// restored on the 1920 x 1080 one at 200 %: cut to the work area, whose top is below the taskbar.
TEST(PlacementRestore, AWindowFromALargerMonitorIsCutToTheWorkArea) {
    const FrameInsets f192 = frame_for(192);
    const MonitorArea small_high{{0, 0, 1920, 1080}, {0, 80, 1920, 1080}, 192};
    const WindowPlacement saved{40,    40, 40 + 2480 + f192.left + f192.right, 40 + 1480 + f192.top + f192.bottom,
                                false, 192};
    FakeMonitors monitors({small_high}, 192);
    ASSERT_TRUE(platform::restore_placement(saved, monitors.suggested, monitors));
    EXPECT_EQ(monitors.window.left, 0);
    EXPECT_EQ(monitors.window.top, 0);  // workspace coordinates: screen top 80
    EXPECT_EQ(monitors.window.right, 1920);
    EXPECT_EQ(monitors.window.bottom, 1000);
}

TEST(PlacementRestore, NothingIsDoneWhenTheMonitorIsGone) {
    const WindowPlacement saved{2000, 100, 3096, 879, false, 96};
    FakeMonitors monitors({kPrimary}, 96);
    EXPECT_FALSE(platform::restore_placement(saved, monitors.suggested, monitors));
    EXPECT_EQ(monitors.placements, 0);
}

}  // namespace
