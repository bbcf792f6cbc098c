#pragma once
// The geometry of the drawing widgets as plain values, so that what a meter or a graph shows
// is decided by pure functions and the drawing code only hands the shapes to the painter.
// Coordinates are the toolkit's pixels, y growing downwards. `scale` is the number of pixels
// per point: the fixed lengths of the widgets (margins, segment pitch, grid spacing, line
// widths) are points and are multiplied by it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "monitor/history_ring.h"
#include "ui/themes/palette.h"

namespace ui {

struct Point {
    float x = 0;
    float y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    float x0 = 0;
    float y0 = 0;
    float x1 = 0;
    float y1 = 0;
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Line {
    Point from;
    Point to;
    friend bool operator==(const Line&, const Line&) = default;
};

// Pixels per point as given, or 1 when the value is not a usable scale (not finite, not above 0).
float usable_scale(float scale);

// A value as a fraction of a scale maximum, kept within 0..1; NaN counts as 0.
float scale_fraction(float value, float scale_max);

// ---- Bevel frame ----

enum class BevelStyle : std::uint8_t { Raised = 0, Sunken = 1 };

struct BevelEdges {
    Rgba upper_left;   // left and top edges
    Rgba lower_right;  // right and bottom edges, drawn after the other two
};
BevelEdges bevel_edges(BevelStyle style, const ThemePalette& palette);

// The four edges as filled strips of `width` pixels inside the rectangle, in drawing order:
// left, top (upper-left colour), right, bottom (lower-right colour).
std::array<Rect, 4> bevel_strips(const Rect& r, float width);

// ---- LED bar meter ----

inline constexpr float kLedMeterWidthPt = 76.0f;

struct LedMeterLayout {
    Rect frame;
    Point label_centre;    // the label is centred on it
    Point value_centre;    // the "{v}%" text is centred on it
    float value_pct = 0;   // clamped to 0..100, NaN as 0
    float left = 0;        // L: left edge of the left column
    float right = 0;       // R: right edge of the right column
    float bottom = 0;      // B: bottom edge of segment 0
    float split = 0;       // M: right edge of the left column
    float column_gap = 0;  // between the columns; the right column starts at M + gap
    float pitch = 0;       // from one segment's bottom edge to the next one's
    float lit_height = 0;
    std::uint32_t segment_count = 1;  // n, at least 1
    std::uint32_t lit_count = 0;      // k: segments 0 .. k-1 are lit
};

LedMeterLayout led_meter_layout(const Rect& frame, float value_pct, float scale = 1.0f);

// Segment i (0 = lowest) as its left and right block.
std::array<Rect, 2> led_segment_blocks(const LedMeterLayout& layout, std::uint32_t i);

// An unlit segment: each channel / 5 plus (4, 8, 4), opaque.
Rgba led_dim_colour(Rgba led);

// ---- History graphs ----

// Point i of n values (oldest first): the newest lies on the right edge, a full ring of 180
// spans the width in 179 steps, a shorter one starts further right.
Point history_point(const Rect& plot, std::size_t i, std::size_t n, float value, float scale_max);

// The plot rectangle of history_graph: 2 pt in from the sides, 4 pt from top and bottom.
Rect history_plot_rect(const Rect& frame, float scale = 1.0f);

// The grid of history_graph, anchored at the right and top edges: vertical lines every 14 pt
// leftwards from x1 (while x > x0 + 2 pt), then horizontal lines every 14 pt downwards from y0
// (while y < y1 - 2 pt), each 1 pt short of the frame at both ends. A frame that is not finite
// has no grid; each direction is capped at 4096 lines.
std::vector<Line> history_grid_lines(const Rect& frame, float scale = 1.0f);

// Where history_graph puts its title (top-left corner) and caption (top-right corner): 6 pt in
// from the sides and 5 pt from the top, on one line while 8 pt or more stay between them,
// otherwise the caption on the line under the title, so the two never overlap.
struct GraphLabelPlaces {
    Point title;
    Point caption;
};
GraphLabelPlaces graph_label_places(const Rect& frame, float title_width, float title_height, float caption_width,
                                    float scale = 1.0f);

// The scale maximum history_graph draws against: at least 1 (NaN counts as 1).
float graph_scale_max(float scale_max);

// ---- PerfMon counter graph ----

struct CounterGraphLayout {
    std::array<Line, 11> verticals;      // twelve equal columns
    std::array<Line, 4> horizontals;     // five equal bands, from the top
    std::array<Point, 4> label_anchors;  // bottom-left corners of the labels
    std::array<int, 4> label_pcts;       // 80, 60, 40, 20
    Rect plot;
};

CounterGraphLayout counter_graph_layout(const Rect& frame, float scale = 1.0f);

// The x of the pointer line: when hovered and the pointer lies in the frame, edges included.
std::optional<float> hover_line_x(const Rect& frame, bool hovered, Point pointer);

}  // namespace ui
