/*
 * Checks the pure layout functions behind the LED meter, the history and counter graphs and the
 * bevel by passing in rectangles, values and scales and comparing the results with hand-worked
 * numbers. Most tests are case tables, and each case's name is streamed into its failure message.
 * The NaN and infinity constants test how each function handles input that is not finite. The
 * meter tests always pass the result of led_meter_layout to led_segment_blocks, so block geometry
 * comes from a layout built in the same test.
 */
#include "ui/widgets/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using ui::Line;
using ui::Point;
using ui::Rect;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The segment pitch is 5 px, fitted into the height left after 36 px of margins, with at least one
// segment: (146 - 36) / 5 = 22, and a height of 41, 36, 10, 0 or NaN gives 1. The value is clamped
// to 0..100, and its share of the count is rounded half up: 75 % of 22 is 16.5, so 17 are lit,
// while 74.9 % gives 16.48, so 16.
TEST(LedMeterLayout, SegmentsAndLitCountFollowHeightAndValue) {
    struct Case {
        const char* name;
        float height;
        float value;
        std::uint32_t segments;
        std::uint32_t lit;
        float shown;
    };
    const Case cases[] = {
        {"half of 22", 146, 50, 22, 11, 50},
        {"above 100 is full", 146, 150, 22, 22, 100},
        {"negative is empty", 146, -5, 22, 0, 0},
        {"NaN is empty", 146, kNaN, 22, 0, 0},
        {"exactly 100", 146, 100, 22, 22, 100},
        {"16.5 segments round up", 146, 75, 22, 17, 75},
        {"just below a half segment", 146, 74.9f, 22, 16, 74.9f},
        {"a half of two segments rounds up", 46, 25, 2, 1, 25},
        {"36 high still has one segment", 36, 100, 1, 1, 100},
        {"shorter than the margins", 10, 60, 1, 1, 60},
        {"no height", 0, 40, 1, 0, 40},
        {"NaN height", kNaN, 100, 1, 1, 100},
        {"one pitch more", 41, 100, 1, 1, 100},
        {"two segments", 46, 100, 2, 2, 100},
    };
    for (const Case& c : cases) {
        const ui::LedMeterLayout m = ui::led_meter_layout(Rect{0, 0, 76, c.height}, c.value);
        EXPECT_EQ(m.segment_count, c.segments) << c.name;
        EXPECT_EQ(m.lit_count, c.lit) << c.name;
        EXPECT_FLOAT_EQ(m.value_pct, c.shown) << c.name;
    }
}

TEST(LedMeterLayout, SegmentsStackUpwardsInTwoEqualColumns) {
    const Rect frame{100, 50, 176, 196};  // 76 x 146
    const ui::LedMeterLayout m = ui::led_meter_layout(frame, 50);
    // The label centre sits 8 px below the top and the value centre 10 px above the bottom, both
    // at the frame's middle: 100 + 76 / 2 = 138.
    EXPECT_EQ(m.label_centre, (Point{138, 58}));
    EXPECT_EQ(m.value_centre, (Point{138, 186}));

    // Each segment is two blocks inset 10 px from the sides with a 3 px gap between them, so each
    // block is (76 - 20 - 3) / 2 = 26.5 px wide.
    const auto lowest = ui::led_segment_blocks(m, 0);
    EXPECT_EQ(lowest[0], (Rect{110, 173, 136.5f, 176}));  // 3 lit pixels above B = y1 - 20
    EXPECT_EQ(lowest[1], (Rect{139.5f, 173, 166, 176}));  // 3-pixel gap, same width
    const auto highest = ui::led_segment_blocks(m, m.segment_count - 1);
    // Index 21 lies 21 pitches of 5 px above the lowest block, so its bottom is at 71 and its top
    // at 68, within the limit of 50 + 16 = 66.
    EXPECT_FLOAT_EQ(highest[0].y1, 176 - 5 * 21.0f);
    EXPECT_GE(highest[0].y0, frame.y0 + 16);  // the top limit T is kept
}

TEST(LedMeterLayout, ScaleMultipliesEveryFixedLength) {
    // At scale 2 every length doubles: the margins become 72 px and the pitch 10 px, so (292 - 72)
    // / 10 = 22 segments. The blocks are 6 px tall, end at 292 - 40 = 252, and sit 20 px from the
    // sides with a 6 px gap.
    const ui::LedMeterLayout m = ui::led_meter_layout(Rect{0, 0, 152, 292}, 50, 2.0f);
    EXPECT_EQ(m.segment_count, 22u);
    EXPECT_EQ(m.lit_count, 11u);
    const auto lowest = ui::led_segment_blocks(m, 0);
    EXPECT_EQ(lowest[0], (Rect{20, 246, 73, 252}));
    EXPECT_EQ(lowest[1], (Rect{79, 246, 132, 252}));
    EXPECT_EQ(m.label_centre, (Point{76, 16}));
}

TEST(LedMeterLayout, UnlitSegmentsAreADimmedLedColour) {
    // In every case the result's alpha is 255, including for the input whose alpha is 40.
    EXPECT_EQ(ui::led_dim_colour(ui::Rgba{0, 255, 102, 255}), (ui::Rgba{4, 59, 24, 255}));
    EXPECT_EQ(ui::led_dim_colour(ui::Rgba{255, 255, 255, 40}), (ui::Rgba{55, 59, 55, 255}));
    EXPECT_EQ(ui::led_dim_colour(ui::Rgba{4, 9, 0, 255}), (ui::Rgba{4, 9, 4, 255}));
}

// Sample i of n goes to slot 180 - n + i, so the newest sample is at the right edge: with n = 2
// and i = 0, x = 10 + 178 = 188. With n = 200 the oldest sample is still at x = 10.
TEST(HistoryPoint, NewestValueIsOnTheRightEdge) {
    const Rect plot{10, 20, 189, 120};  // 179 wide: one pixel per step
    struct Case {
        const char* name;
        std::size_t i;
        std::size_t n;
        float value;
        float scale;
        Point expected;
    };
    // The height is value / scale clamped to 0..1, measured up from the bottom: 50 / 100 gives y =
    // 120 - 0.5 * 100 = 70. NaN, negative values and an infinite scale give the bottom; over a
    // zero scale, a positive value goes to the top.
    const Case cases[] = {
        {"two values: the older at slot 178", 0, 2, 50, 100, {188, 70}},
        {"two values: the newer at slot 179", 1, 2, 50, 100, {189, 70}},
        {"full ring starts at the left edge", 0, 180, 0, 100, {10, 120}},
        {"full ring ends at the right edge", 179, 180, 100, 100, {189, 20}},
        {"above the maximum is on the top edge", 179, 180, 250, 100, {189, 20}},
        {"negative is on the bottom edge", 179, 180, -3, 100, {189, 120}},
        {"NaN is on the bottom edge", 179, 180, kNaN, 100, {189, 120}},
        {"zero over a zero maximum", 179, 180, 0, 0, {189, 120}},
        {"a value over a zero maximum is at the top", 179, 180, 1, 0, {189, 20}},
        {"infinite maximum", 179, 180, 1e30f, kInf, {189, 120}},
        {"more than 180 values start at the left edge", 0, 200, 0, 100, {10, 120}},
    };
    for (const Case& c : cases) {
        const Point p = ui::history_point(plot, c.i, c.n, c.value, c.scale);
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.name;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.name;
    }
}

TEST(HistoryGraphGeometry, PlotRectAndScaleMaximum) {
    // The plot is the frame inset 2 px sideways and 4 px vertically, and both insets are
    // multiplied by the scale: at 1.5 they become 3 and 6.
    EXPECT_EQ(ui::history_plot_rect(Rect{0, 0, 200, 100}), (Rect{2, 4, 198, 96}));
    EXPECT_EQ(ui::history_plot_rect(Rect{0, 0, 200, 100}, 1.5f), (Rect{3, 6, 197, 94}));
    // Anything up to 1, as well as negative values and NaN, gives a maximum of 1; larger values
    // come back unchanged.
    const float cases[][2] = {{0, 1}, {0.5f, 1}, {-7, 1}, {kNaN, 1}, {1, 1}, {51200, 51200}};
    for (const auto& c : cases) EXPECT_EQ(ui::graph_scale_max(c[0]), c[1]) << c[0];
}

TEST(HistoryGraphGeometry, GridIsAnchoredAtTheRightAndTopEdges) {
    // Verticals step left from x1 in 14 px steps and horizontals step down from y0 in 14 px steps;
    // each line stops 1 px short of the frame's edges.
    const std::vector<Line> lines = ui::history_grid_lines(Rect{0, 0, 100, 50});
    const std::vector<Line> expected = {
        {{86, 1}, {86, 49}}, {{72, 1}, {72, 49}}, {{58, 1}, {58, 49}},
        {{44, 1}, {44, 49}}, {{30, 1}, {30, 49}}, {{16, 1}, {16, 49}},  // 2 is not right of x0 + 2
        {{1, 14}, {99, 14}}, {{1, 28}, {99, 28}}, {{1, 42}, {99, 42}},
    };
    EXPECT_EQ(lines, expected);

    // Moving the left edge (a wider graph) keeps the lines where they are relative to x1.
    const std::vector<Line> wider = ui::history_grid_lines(Rect{-100, 0, 100, 50});
    ASSERT_GE(wider.size(), 6u);
    EXPECT_EQ(wider[0], lines[0]);

    EXPECT_TRUE(ui::history_grid_lines(Rect{0, 0, 16, 16}).empty());
    EXPECT_TRUE(ui::history_grid_lines(Rect{0, 0, kInf, 50}).empty());
    EXPECT_TRUE(ui::history_grid_lines(Rect{0, kNaN, 100, 50}).empty());
}

// The title starts 6 px in and 5 px down, and the caption ends 6 px before the right edge. They
// share one line when 6 + 150 + 8 + 120 + 6 = 290 px fit. Otherwise the caption moves to the
// title's y plus the 14 px height plus 1 px, all margins scaled: at 200 %, 310 px are needed, so
// 300 gives 20 + 14 + 2 = 36.
TEST(HistoryGraphGeometry, TitleAndCaptionShareALineOnlyWhileTheyStayApart) {
    const struct {
        const char* what;
        float width;
        float scale;
        float caption_y;
    } cases[] = {
        {"room to spare", 400, 1, 15},
        {"exactly 8 pt apart", 6 + 150 + 8 + 120 + 6, 1, 15},
        {"one pixel short", 6 + 150 + 8 + 120 + 6 - 1, 1, 15 + 14 + 1},
        {"narrow", 200, 1, 15 + 14 + 1},
        {"narrow at 200 %", 300, 2, 20 + 14 + 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ui::Rect frame{10, 10, 10 + c.width, 150};
        // The text sizes are passed in already measured, so only the margins and the gaps grow
        // with the scale.
        const ui::GraphLabelPlaces places = ui::graph_label_places(frame, 150, 14, 120, c.scale);
        EXPECT_FLOAT_EQ(places.title.x, 10 + 6 * c.scale);
        EXPECT_FLOAT_EQ(places.title.y, 10 + 5 * c.scale);
        EXPECT_FLOAT_EQ(places.caption.x, frame.x1 - 6 * c.scale);  // right-aligned in both places
        EXPECT_FLOAT_EQ(places.caption.y, c.caption_y);
    }
}

// A 120 x 100 frame gives verticals every 10 px and horizontals every 20 px, each 1 px short of
// the frame. The top horizontal, at y = 20, carries the 80 % label, 4 px in from the left and 2 px
// above the line.
TEST(CounterGraphGeometry, TwelveColumnsFiveLabelledBands) {
    const ui::CounterGraphLayout g = ui::counter_graph_layout(Rect{0, 0, 120, 100});
    for (std::size_t i = 0; i < g.verticals.size(); ++i) {
        const float x = 10.0f * static_cast<float>(i + 1);
        EXPECT_EQ(g.verticals[i], (Line{{x, 1}, {x, 99}})) << i;
    }
    const int pcts[] = {80, 60, 40, 20};
    for (std::size_t i = 0; i < g.horizontals.size(); ++i) {
        const float y = 20.0f * static_cast<float>(i + 1);
        EXPECT_EQ(g.horizontals[i], (Line{{1, y}, {119, y}})) << i;
        EXPECT_EQ(g.label_anchors[i], (Point{4, y - 2})) << i;
        EXPECT_EQ(g.label_pcts[i], pcts[i]) << i;
    }
    EXPECT_EQ(g.plot, (Rect{2, 6, 118, 94}));
}

// All four edges count as inside, so x = 110 gives a line and 110.5 does not.
TEST(CounterGraphGeometry, PointerLineOnlyInsideTheFrame) {
    const Rect frame{10, 10, 110, 60};
    struct Case {
        const char* name;
        bool hovered;
        Point pointer;
        std::optional<float> x;
    };
    const Case cases[] = {
        {"inside", true, {50, 30}, 50.0f},
        {"on the left edge", true, {10, 30}, 10.0f},
        {"on the bottom-right corner", true, {110, 60}, 110.0f},
        {"right of the frame", true, {110.5f, 30}, std::nullopt},
        {"above the frame", true, {50, 9}, std::nullopt},
        {"not hovered", false, {50, 30}, std::nullopt},
        {"pointer unknown", true, {kNaN, kNaN}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::hover_line_x(frame, c.hovered, c.pointer), c.x) << c.name;
}

TEST(Bevel, EdgeColoursAndStrips) {
    ui::ThemePalette p;
    p.p11 = {1, 1, 1, 255};
    p.p12 = {2, 2, 2, 255};
    p.p13 = {3, 3, 3, 255};
    const ui::BevelEdges raised = ui::bevel_edges(ui::BevelStyle::Raised, p);
    EXPECT_EQ(raised.upper_left, p.p11);
    EXPECT_EQ(raised.lower_right, p.p13);
    const ui::BevelEdges sunken = ui::bevel_edges(ui::BevelStyle::Sunken, p);
    EXPECT_EQ(sunken.upper_left, p.p12);
    EXPECT_EQ(sunken.lower_right, p.p11);

    // Each strip is as thick as the given width and lies inside the rectangle, in the order left,
    // top, right, bottom.
    const auto strips = ui::bevel_strips(Rect{0, 0, 50, 20}, 1);
    EXPECT_EQ(strips[0], (Rect{0, 0, 1, 20}));    // left
    EXPECT_EQ(strips[1], (Rect{0, 0, 50, 1}));    // top
    EXPECT_EQ(strips[2], (Rect{49, 0, 50, 20}));  // right, inside the rectangle
    EXPECT_EQ(strips[3], (Rect{0, 19, 50, 20}));  // bottom
}

}  // namespace
