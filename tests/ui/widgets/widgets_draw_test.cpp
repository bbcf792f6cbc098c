// What the drawing widgets hand to the painter, checked on the draw list of a headless frame.
#include "ui/widgets/widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "ui/widgets/headless_imgui.h"
#include "ui/widgets/paint.h"

using monitor::HistoryRing;
using monitor::PerfCounter;

namespace {

using test_ui::HeadlessImGui;
using test_ui::shape_vertices_of;
using test_ui::vertices_of;

constexpr ui::Rgba kLed{0, 255, 102, 255};
constexpr ui::Rgba kPrimary{255, 128, 0, 255};
constexpr ui::Rgba kSecondary{0, 128, 255, 255};

// Values are pushed in order, so the last one listed is the newest.
HistoryRing ring_of(std::initializer_list<float> values) {
    HistoryRing ring;
    for (const float v : values) ring.push(v);
    return ring;
}

// On an empty list it returns INFINITY (and max_x -INFINITY).
float min_x(const std::vector<ImDrawVert>& vs) {
    float x = INFINITY;
    for (const ImDrawVert& v : vs) x = std::min(x, v.pos.x);
    return x;
}
float max_x(const std::vector<ImDrawVert>& vs) {
    float x = -INFINITY;
    for (const ImDrawVert& v : vs) x = std::max(x, v.pos.x);
    return x;
}

class Widgets : public ::testing::Test {
protected:
    void use_theme(std::uint8_t index) {
        palette = ui::theme_palette(index);
        HeadlessImGui::exact_geometry();
    }

    // Draws `body` at (origin) and returns the list; `rect` gets the item's rectangle.
    ImDrawList& draw(const std::function<void()>& body) {
        // The cursor is put at (100, 100), which is why the expected rectangles start there. The
        // item rectangle is read after `body`, so the widget must be the last item it submits.
        return imgui.frame([&] {
            ImGui::SetCursorScreenPos(ImVec2(100, 100));
            body();
            const ImVec2 a = ImGui::GetItemRectMin();
            const ImVec2 b = ImGui::GetItemRectMax();
            rect = ui::Rect{a.x, a.y, b.x, b.y};
        });
    }

    HeadlessImGui imgui;
    ui::FontSet fonts;  // none installed: the toolkit's default font draws the text
    // Theme 0 unless a test calls use_theme.
    ui::ThemePalette palette = ui::theme_palette(0);
    ui::Rect rect;
};

TEST_F(Widgets, BevelEdgesOrOutlineFollowTheTheme) {
    const ui::Rgba fill{1, 2, 3, 255};
    struct Case {
        std::uint8_t theme;
        ui::BevelStyle style;
        ui::Rgba edge_a;  // must be drawn
        ui::Rgba edge_b;
    };
    // Raised uses p11 and p13 as edge colours, sunken p12 and p11.
    const Case cases[] = {
        {0, ui::BevelStyle::Raised, ui::theme_palette(0).p11, ui::theme_palette(0).p13},
        {0, ui::BevelStyle::Sunken, ui::theme_palette(0).p12, ui::theme_palette(0).p11},
    };
    for (const Case& c : cases) {
        use_theme(c.theme);
        ImDrawList& list = imgui.frame([&] {
            ui::draw_bevel(*ImGui::GetWindowDrawList(), ui::Rect{10, 10, 60, 30}, c.style, palette, fill);
        });
        // The fill is one rectangle: four vertices.
        EXPECT_EQ(shape_vertices_of(list, ui::to_u32(fill)).size(), 4u);
        // Two strips of four corners each per colour.
        EXPECT_EQ(shape_vertices_of(list, ui::to_u32(c.edge_a)).size(), 8u);
        EXPECT_EQ(shape_vertices_of(list, ui::to_u32(c.edge_b)).size(), 8u);
    }

    use_theme(3);  // flat: an outline in p12 and no bevel edges
    ImDrawList& flat = imgui.frame([&] {
        ui::draw_bevel(*ImGui::GetWindowDrawList(), ui::Rect{10, 10, 60, 30}, ui::BevelStyle::Raised, palette, fill);
    });
    // Only the colours are checked here, not how many vertices the outline has.
    EXPECT_FALSE(shape_vertices_of(flat, ui::to_u32(palette.p12)).empty());
    EXPECT_TRUE(shape_vertices_of(flat, ui::to_u32(palette.p11)).empty());
    EXPECT_TRUE(shape_vertices_of(flat, ui::to_u32(palette.p13)).empty());
}

// The synthetic bold's second copy is whole pixels to the right, never more than the strokes
// are wide: one pixel up to 199 %, so 150 % looks like 100 % rather than doubled.
TEST_F(Widgets, StrongTextIsTwoCopiesApartByTheWholePixelsOfAPoint) {
    // The offset is the whole part of the scale, at least 1: 2.5 gives 2, while 0.5 and NaN give
    // 1.
    const struct {
        float scale;
        float offset;
    } cases[] = {{1.0f, 1},  {1.25f, 1}, {1.5f, 1},
                 {1.75f, 1}, {2.0f, 2},  {2.5f, 2},
                 {3.0f, 3},  {0.5f, 1},  {std::numeric_limits<float>::quiet_NaN(), 1}};
    const ui::Rgba colour{10, 20, 30, 255};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        // The scale stays on the fixture's fonts for the next case, and strong_offset reads it
        // from there.
        fonts.dpi_scale = c.scale;
        EXPECT_EQ(ui::strong_offset(fonts), c.offset);
        ImDrawList& list = imgui.frame([&] {
            ui::draw_strong_text(*ImGui::GetWindowDrawList(), ui::FontChoice{ImGui::GetFont(), 13.0f},
                                 ui::strong_offset(fonts), ImVec2(100, 100), colour, "H");
        });
        // Four vertices per glyph quad. The first vertex of the second copy is index 4, so its x
        // minus that of index 0 is the offset.
        const std::vector<ImDrawVert> quads = vertices_of(list, ui::to_u32(colour));
        ASSERT_EQ(quads.size(), 8u);  // one glyph, twice
        EXPECT_EQ(quads[4].pos.x - quads[0].pos.x, c.offset);
    }
}

TEST_F(Widgets, LedMeterReservesItsSizeAndLightsFromTheBottom) {
    use_theme(0);
    ImDrawList& list = draw([&] { ui::led_meter("CPU", 50, kLed, palette, 146, fonts); });
    // The meter reserves its full 146 px height from (100, 100) even before anything is lit.
    EXPECT_EQ(rect, (ui::Rect{100, 100, 176, 246}));
    const std::vector<ImDrawVert> lit = shape_vertices_of(list, ui::to_u32(kLed));
    const std::vector<ImDrawVert> dim = shape_vertices_of(list, ui::to_u32(ui::led_dim_colour(kLed)));
    // 50 lights half of the 22 segments.
    EXPECT_EQ(lit.size(), 11u * 2 * 4);  // 11 of 22 segments, two blocks each
    EXPECT_EQ(dim.size(), 11u * 2 * 4);
    // Lit segments are the lowest: every lit block lies below every dim one.
    float lowest_lit_top = INFINITY;
    float dim_bottom = -INFINITY;
    for (const ImDrawVert& v : lit) lowest_lit_top = std::min(lowest_lit_top, v.pos.y);
    for (const ImDrawVert& v : dim) dim_bottom = std::max(dim_bottom, v.pos.y);
    EXPECT_GT(lowest_lit_top, dim_bottom);
    // The expected top of the lowest lit block works out to 173.
    EXPECT_FLOAT_EQ(lowest_lit_top, 246 - 20 - 5 * 10 - 3);
    // The label and the value are drawn as glyphs (label in p7, value in the LED colour).
    EXPECT_GT(vertices_of(list, ui::to_u32(palette.p7)).size(), 0u);
    // The value text shares the LED colour, so there are more vertices in that colour than the
    // segments alone.
    EXPECT_GT(vertices_of(list, ui::to_u32(kLed)).size(), lit.size());
}

TEST_F(Widgets, LedMeterOutOfRangeValues) {
    use_theme(0);
    // Each pair is a value and the segments it lights: 150 clamps to all 22, while -5 and NaN
    // light none.
    const float values[][2] = {{150, 22}, {-5, 0}, {NAN, 0}};
    for (const auto& c : values) {
        ImDrawList& list = draw([&] { ui::led_meter("", c[0], kLed, palette, 146, fonts); });
        // Eight vertices per segment, as in the test above.
        EXPECT_EQ(shape_vertices_of(list, ui::to_u32(kLed)).size(), static_cast<std::size_t>(c[1]) * 8) << c[0];
    }
}

TEST_F(Widgets, HistoryGraphNeedsTwoValuesAndPutsTheNewestOnTheRight) {
    use_theme(0);
    const ImU32 line = ui::to_u32(kPrimary);
    // The fill is the primary colour at alpha 32.
    const ImU32 fill = ui::to_u32(ui::with_alpha(kPrimary, 32));

    const HistoryRing one = ring_of({50});
    ImDrawList& single = draw([&] {
        ui::history_graph("", one, nullptr, kPrimary, kSecondary, false, 100, palette, 181, 60, "", fonts);
    });
    // With one value the space is still reserved, but neither line nor fill is drawn.
    EXPECT_EQ(rect, (ui::Rect{100, 100, 281, 160}));
    EXPECT_TRUE(vertices_of(single, line).empty());
    EXPECT_TRUE(vertices_of(single, fill).empty());

    const HistoryRing two = ring_of({50, 50});
    ImDrawList& pair = draw([&] {
        ui::history_graph("", two, nullptr, kPrimary, kSecondary, false, 100, palette, 183, 60, "", fonts);
    });
    // Plot: x from 102 to 281 (179 wide), y from 104 to 156; slots 178 and 179.
    const std::vector<ImDrawVert> fill_vs = vertices_of(pair, fill);
    ASSERT_EQ(fill_vs.size(), 4u);
    EXPECT_FLOAT_EQ(min_x(fill_vs), 280.0f);
    EXPECT_FLOAT_EQ(max_x(fill_vs), 281.0f);
    // 130 is half way down the 52 px plot for 50 of 100: 156 - 26.
    for (const ImDrawVert& v : fill_vs) EXPECT_TRUE(v.pos.y == 156.0f || v.pos.y == 130.0f) << v.pos.y;
    const std::vector<ImDrawVert> line_vs = vertices_of(pair, line);
    ASSERT_FALSE(line_vs.empty());
    // The line reaches the right edge, so the newest value is drawn there.
    EXPECT_NEAR(max_x(line_vs), 281.0f, 1.0f);
}

TEST_F(Widgets, HistoryGraphClampsToThePlotAndScalesAgainstAtLeastOne) {
    use_theme(0);
    const ImU32 fill = ui::to_u32(ui::with_alpha(kPrimary, 32));
    // Maximum 0 counts as 1: the value 0.5 lies half way; 7 is on the top edge, -2 on the bottom.
    const HistoryRing ring = ring_of({0.5f, 7, -2});
    ImDrawList& list = draw([&] {
        ui::history_graph("", ring, nullptr, kPrimary, kSecondary, false, 0, palette, 183, 60, "", fonts);
    });
    std::vector<float> ys;
    for (const ImDrawVert& v : vertices_of(list, fill)) ys.push_back(v.pos.y);
    std::sort(ys.begin(), ys.end());
    // Only the distinct heights are compared, not how often each appears.
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    EXPECT_EQ(ys, (std::vector<float>{104, 130, 156}));
}

TEST_F(Widgets, HistoryGraphDrawsTheSecondarySeriesOnlyWhenAsked) {
    use_theme(0);
    const HistoryRing a = ring_of({10, 20, 30});
    const HistoryRing b = ring_of({30, 20, 10});
    // Series b is passed in both cases; only the flag decides whether it is drawn.
    for (const bool shown : {false, true}) {
        ImDrawList& list =
            draw([&] { ui::history_graph("t", a, &b, kPrimary, kSecondary, shown, 100, palette, 200, 60, "", fonts); });
        EXPECT_EQ(!vertices_of(list, ui::to_u32(kSecondary)).empty(), shown);
    }
}

TEST_F(Widgets, HistoryGraphReportsDoubleClicksOfItsOwnArea) {
    use_theme(0);
    const HistoryRing left_ring = ring_of({1, 2});
    const HistoryRing right_ring = ring_of({1, 2});
    ui::GraphResponse left;
    ui::GraphResponse right;
    const auto frame = [&] {
        imgui.frame([&] {
            // Both graphs are 100 px wide from x = 0, side by side, so x = 150 lies only inside
            // the right one.
            ImGui::SetCursorScreenPos(ImVec2(0, 0));
            left = ui::history_graph("", left_ring, nullptr, kPrimary, kSecondary, false, 100, palette, 100, 50, "",
                                     fonts);
            ImGui::SameLine();
            right = ui::history_graph("", right_ring, nullptr, kPrimary, kSecondary, false, 100, palette, 100, 50, "",
                                      fonts);
        });
    };
    imgui.mouse_to(150, 25);  // over the right graph
    // A frame with the mouse already in place lets hover register before the first press.
    frame();
    bool clicked = false;
    bool double_clicked = false;
    for (int press = 0; press < 2; ++press) {
        imgui.mouse_button(true);
        frame();
        // Each frame overwrites both responses, so the flags are collected as they come: the
        // double click shows on the second press, the click on a release.
        double_clicked |= right.double_clicked;
        EXPECT_FALSE(left.clicked || left.double_clicked);
        imgui.mouse_button(false);
        frame();
        clicked |= right.clicked;
        EXPECT_FALSE(left.clicked);
    }
    EXPECT_TRUE(right.hovered);
    EXPECT_FALSE(left.hovered);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(double_clicked);
}

TEST_F(Widgets, UnusableSizesReserveNothingAndDrawNothing) {
    use_theme(0);
    const HistoryRing ring = ring_of({1, 2, 3});
    // Zero width, negative height, NaN width and infinite width.
    const float sizes[][2] = {{0, 50}, {100, -1}, {NAN, 50}, {INFINITY, 50}};
    for (const auto& s : sizes) {
        ImDrawList& list = draw([&] {
            const ui::GraphResponse r =
                ui::history_graph("", ring, nullptr, kPrimary, kSecondary, false, 100, palette, s[0], s[1], "", fonts);
            // A graph that reserves nothing also reports no click.
            EXPECT_FALSE(r.clicked);
        });
        EXPECT_TRUE(vertices_of(list, ui::to_u32(kPrimary)).empty()) << s[0] << "x" << s[1];
        // These two widgets are only drawn with the same sizes; nothing is checked about them.
        draw([&] { ui::counter_graph({}, palette, s[0], s[1], fonts); });
        draw([&] { ui::led_meter("x", 50, kLed, palette, s[1], fonts); });
    }
}

TEST_F(Widgets, CounterGraphDrawsEnabledCountersAndThePointerLine) {
    use_theme(0);
    const ui::Rgba on_colour{200, 10, 10, 255};
    const ui::Rgba off_colour{10, 200, 10, 255};
    std::vector<PerfCounter> counters(2);
    counters[0].colour = on_colour;
    counters[0].enabled = true;
    // With the maximum raised to 1, 0.5 lies half way: 160 in the plot from 106 to 214.
    counters[0].scale_max = 0;  // raised to 1
    counters[1].colour = off_colour;
    counters[1].enabled = false;
    for (PerfCounter& c : counters) {
        c.history.push(0.5f);
        c.history.push(0.5f);
    }
    // The pointer line is white at alpha 110. It is drawn only while the mouse is over the graph.
    const ImU32 pointer = ui::to_u32(ui::Rgba{255, 255, 255, 110});

    imgui.mouse_to(10, 10);  // away from the graph
    ImDrawList& away = draw([&] { ui::counter_graph(counters, palette, 240, 120, fonts); });
    EXPECT_EQ(rect, (ui::Rect{100, 100, 340, 220}));
    const std::vector<ImDrawVert> on = vertices_of(away, ui::to_u32(on_colour));
    ASSERT_FALSE(on.empty());
    for (const ImDrawVert& v : on) EXPECT_NEAR(v.pos.y, 160.0f, 1.0f);  // half of the plot (106..214)
    // A disabled counter draws nothing, although it has a history.
    EXPECT_TRUE(vertices_of(away, ui::to_u32(off_colour)).empty());
    EXPECT_TRUE(vertices_of(away, pointer).empty());
    EXPECT_FALSE(vertices_of(away, ui::to_u32(palette.p7)).empty());  // the percent labels

    imgui.mouse_to(200, 150);
    ImDrawList& over = draw([&] { ui::counter_graph(counters, palette, 240, 120, fonts); });
    const std::vector<ImDrawVert> line = vertices_of(over, pointer);
    ASSERT_FALSE(line.empty());
    // The line is one pixel wide at the mouse x, 200 to 201.
    EXPECT_NEAR(min_x(line), 200.0f, 1.0f);
    EXPECT_NEAR(max_x(line), 201.0f, 1.0f);
}

TEST_F(Widgets, CounterGraphWithoutEnabledCountersHasFrameGridAndLabelsOnly) {
    use_theme(0);
    std::vector<PerfCounter> counters(1);
    counters[0].enabled = false;
    counters[0].colour = ui::Rgba{1, 2, 3, 255};
    counters[0].history.push(1);
    counters[0].history.push(2);
    ImDrawList& list = draw([&] { ui::counter_graph(counters, palette, 240, 120, fonts); });
    EXPECT_TRUE(vertices_of(list, ui::to_u32(counters[0].colour)).empty());
    EXPECT_EQ(shape_vertices_of(list, ui::to_u32(palette.p14)).size(), 4u);       // the frame's fill
    // Each grid line is one rectangle of four vertices.
    EXPECT_EQ(shape_vertices_of(list, ui::to_u32(palette.p15)).size(), 15u * 4);  // 11 + 4 grid lines
}

}  // namespace
