/*
 * Computes the widgets' shapes as pure values, keeping no state between calls. Each layout
 * function makes the scale usable, multiplies its point lengths by it, and derives rectangles,
 * points or lines from the frame. led_meter_layout works a meter out once, and led_segment_blocks
 * then reads that record for each segment index. history_point uses scale_fraction for its
 * heights.
 */
#include "ui/widgets/geometry.h"

#include <algorithm>
#include <cmath>

using monitor::HISTORY_LEN;

namespace ui {
namespace {

constexpr float kLedSidePt = 10.0f;
constexpr float kLedBottomPt = 20.0f;
constexpr float kLedTopPt = 16.0f;
constexpr float kLedPitchPt = 5.0f;
constexpr float kLedLitPt = 3.0f;
constexpr float kLedGapPt = 3.0f;
constexpr float kLedLabelDownPt = 8.0f;
constexpr float kLedValueUpPt = 10.0f;
// A meter taller than any screen would otherwise ask for a segment count that no integer holds.
constexpr double kMaxLedSegments = 1'000'000.0;

constexpr float kGridStepPt = 14.0f;
constexpr std::size_t kMaxGridLines = 4096;

bool finite(const Rect& r) {
    return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1);
}

}  // namespace

float usable_scale(float scale) { return std::isfinite(scale) && scale > 0.0f ? scale : 1.0f; }

// 0/0 gives NaN, which std::clamp would pass through unchanged, so it is caught first. x/0 gives
// an infinity that the clamp maps to 0 or 1. For example, 50 of 200 is 0.25 and 300 of 200 is 1.
float scale_fraction(float value, float scale_max) {
    const float t = value / scale_max;
    if (std::isnan(t)) return 0.0f;
    return std::clamp(t, 0.0f, 1.0f);
}

BevelEdges bevel_edges(BevelStyle style, const ThemePalette& palette) {
    if (style == BevelStyle::Raised) return BevelEdges{palette.p11, palette.p13};
    return BevelEdges{palette.p12, palette.p11};
}

std::array<Rect, 4> bevel_strips(const Rect& r, float width) {
    return {{
        {r.x0, r.y0, r.x0 + width, r.y1},
        {r.x0, r.y0, r.x1, r.y0 + width},
        {r.x1 - width, r.y0, r.x1, r.y1},
        {r.x0, r.y1 - width, r.x1, r.y1},
    }};
}

// Example at scale 1 with the frame spanning y 0..200: bottom is 180 and the top limit 16, so
// floor(164 / 5) = 32 segments, and 50 % lights round(16) = 16 of them.
LedMeterLayout led_meter_layout(const Rect& frame, float value_pct, float scale) {
    const float s = usable_scale(scale);
    LedMeterLayout m;
    m.frame = frame;
    const float cx = (frame.x0 + frame.x1) / 2;
    m.label_centre = {cx, frame.y0 + kLedLabelDownPt * s};
    m.value_centre = {cx, frame.y1 - kLedValueUpPt * s};
    m.value_pct = std::isnan(value_pct) ? 0.0f : std::clamp(value_pct, 0.0f, 100.0f);
    m.left = frame.x0 + kLedSidePt * s;
    m.right = frame.x1 - kLedSidePt * s;
    m.bottom = frame.y1 - kLedBottomPt * s;
    m.split = m.left + (m.right - m.left - kLedGapPt * s) / 2;
    m.column_gap = kLedGapPt * s;
    m.pitch = kLedPitchPt * s;
    m.lit_height = kLedLitPt * s;
    const float top_limit = frame.y0 + kLedTopPt * s;
    // The row count is taken in double and clamped before the cast: a frame too short gives 0 rows
    // (then 1 through the max below), NaN gives 0, and a huge one gives the cap, so the cast never
    // overflows.
    const double rows = std::floor(static_cast<double>(m.bottom - top_limit) / m.pitch);
    const double count = std::isnan(rows) ? 0.0 : std::clamp(rows, 0.0, kMaxLedSegments);
    m.segment_count = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(count));
    m.lit_count = static_cast<std::uint32_t>(std::round(static_cast<double>(m.value_pct) / 100.0 * m.segment_count));
    return m;
}

std::array<Rect, 2> led_segment_blocks(const LedMeterLayout& m, std::uint32_t i) {
    const float bottom = m.bottom - m.pitch * static_cast<float>(i);
    const float top = bottom - m.lit_height;
    return {{{m.left, top, m.split, bottom}, {m.split + m.column_gap, top, m.right, bottom}}};
}

// (255, 0, 0) becomes (55, 8, 4); the largest possible channel, 255 / 5 + 8 = 59, fits in a byte.
Rgba led_dim_colour(Rgba led) {
    return Rgba{static_cast<std::uint8_t>(led.r / 5 + 4), static_cast<std::uint8_t>(led.g / 5 + 8),
                static_cast<std::uint8_t>(led.b / 5 + 4), 255};
}

// The offset right-aligns a short history: with n = 90 the points take slots 90..179 of the 180,
// so the newest, i = 89, sits on x1. More values than slots give offset 0.
Point history_point(const Rect& plot, std::size_t i, std::size_t n, float value, float scale_max) {
    const std::size_t offset = n > HISTORY_LEN ? 0 : HISTORY_LEN - n;
    const float step = plot.width() / static_cast<float>(HISTORY_LEN - 1);
    const float t = scale_fraction(value, scale_max);
    return Point{plot.x0 + step * static_cast<float>(i + offset), plot.y1 - t * plot.height()};
}

Rect history_plot_rect(const Rect& frame, float scale) {
    const float s = usable_scale(scale);
    return Rect{frame.x0 + 2 * s, frame.y0 + 4 * s, frame.x1 - 2 * s, frame.y1 - 4 * s};
}

// For example, with the frame spanning x 0..200 at scale 1, the title starts at 6 and the
// caption's right edge is at 194. A title 100 wide and a caption 90 wide give 114 > 104, so the
// caption moves down.
GraphLabelPlaces graph_label_places(const Rect& frame, float title_width, float title_height, float caption_width,
                                    float scale) {
    const float s = usable_scale(scale);
    GraphLabelPlaces places{Point{frame.x0 + 6 * s, frame.y0 + 5 * s}, Point{frame.x1 - 6 * s, frame.y0 + 5 * s}};
    const bool meet = places.title.x + title_width + 8 * s > places.caption.x - caption_width;
    if (meet) places.caption.y += title_height + 1 * s;
    return places;
}

std::vector<Line> history_grid_lines(const Rect& frame, float scale) {
    std::vector<Line> lines;
    if (!finite(frame)) return lines;
    const float s = usable_scale(scale);
    const float step = kGridStepPt * s;
    for (std::size_t k = 1; k <= kMaxGridLines; ++k) {
        const float x = frame.x1 - step * static_cast<float>(k);
        if (!(x > frame.x0 + 2 * s)) break;
        lines.push_back({{x, frame.y0 + s}, {x, frame.y1 - s}});
    }
    for (std::size_t k = 1; k <= kMaxGridLines; ++k) {
        const float y = frame.y0 + step * static_cast<float>(k);
        if (!(y < frame.y1 - 2 * s)) break;
        lines.push_back({{frame.x0 + s, y}, {frame.x1 - s, y}});
    }
    return lines;
}

// NaN fails the test, so NaN and anything below 1 give 1, and scale_fraction never divides by 0.
float graph_scale_max(float scale_max) { return scale_max >= 1.0f ? scale_max : 1.0f; }

// Horizontal i lies i/5 of the height from the top, so its label reads 100 - 20 i and is anchored
// 2 pt above the line.
CounterGraphLayout counter_graph_layout(const Rect& frame, float scale) {
    const float s = usable_scale(scale);
    CounterGraphLayout g;
    for (std::size_t i = 1; i <= g.verticals.size(); ++i) {
        const float x = frame.x0 + frame.width() * static_cast<float>(i) / 12.0f;
        g.verticals[i - 1] = {{x, frame.y0 + s}, {x, frame.y1 - s}};
    }
    for (std::size_t i = 1; i <= g.horizontals.size(); ++i) {
        const float y = frame.y0 + frame.height() * static_cast<float>(i) / 5.0f;
        g.horizontals[i - 1] = {{frame.x0 + s, y}, {frame.x1 - s, y}};
        g.label_anchors[i - 1] = {frame.x0 + 4 * s, y - 2 * s};
        g.label_pcts[i - 1] = 100 - 20 * static_cast<int>(i);
    }
    g.plot = Rect{frame.x0 + 2 * s, frame.y0 + 6 * s, frame.x1 - 2 * s, frame.y1 - 6 * s};
    return g;
}

std::optional<float> hover_line_x(const Rect& frame, bool hovered, Point pointer) {
    if (!hovered) return std::nullopt;
    const bool inside =
        pointer.x >= frame.x0 && pointer.x <= frame.x1 && pointer.y >= frame.y0 && pointer.y <= frame.y1;
    if (!inside) return std::nullopt;
    return pointer.x;
}

}  // namespace ui
