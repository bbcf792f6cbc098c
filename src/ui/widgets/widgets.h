#pragma once
// The shared drawing widgets: the bevelled frame, the LED bar meter, the history graphs and
// the PerfMon counter graph. Each draws at once into the current window and keeps nothing
// between frames. Sizes passed in are the toolkit's pixels; the widgets' own fixed lengths
// and text sizes are points, turned into pixels with the FontSet's DPI scale.
#include <string_view>
#include <vector>

#include <imgui.h>

#include "monitor/history_ring.h"
#include "monitor/perfmon.h"
#include "ui/themes/palette.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/geometry.h"

namespace ui {

// Fills the rectangle (corners rounded by the palette's rounding), then edges it: with a
// bevelled palette a light and a dark edge of `scale` pixels (raised: p11 upper-left, p13
// lower-right; sunken: p12 and p11), otherwise a p12 outline of the rounded rectangle.
void draw_bevel(ImDrawList& painter, const Rect& r, BevelStyle style, const ThemePalette& palette, Rgba fill,
                float scale = 1.0f);

// A vertical LED bar meter of 76 pt x `height` as the next layout item: the label at the top,
// two columns of segments lit from the bottom by `value_pct` (clamped to 0..100), the value
// below them in the LED colour.
void led_meter(std::string_view label, float value_pct, Rgba led, const ThemePalette& palette, float height,
               const FontSet& fonts);

// One series as an open line in `plot`: the newest value on the right edge, values scaled by
// `scale_max` and kept inside the plot. Nothing for fewer than two values.
void history_polyline(ImDrawList& painter, const Rect& plot, const monitor::HistoryRing& ring, float scale_max,
                      Rgba colour, float line_width);

// What the user did to a graph this frame.
struct GraphResponse {
    bool hovered = false;
    bool clicked = false;
    bool double_clicked = false;
};

// A history graph of width x height as the next layout item: grid, the primary series with a
// faint fill under it, optionally a secondary series (drawn only when `show_secondary`), the
// title at the top left and the caption at the top right. A scale maximum below 1 counts as 1.
// The item's identity comes from the primary ring's address, so two graphs of different
// rings never share clicks.
GraphResponse history_graph(std::string_view title, const monitor::HistoryRing& primary,
                            const monitor::HistoryRing* secondary, Rgba primary_colour, Rgba secondary_colour,
                            bool show_secondary, float scale_max, const ThemePalette& palette, float width,
                            float height, std::string_view caption, const FontSet& fonts);

// The PerfMon graph of width x height as the next layout item: twelve columns, five bands
// labelled 80% to 20%, every enabled counter against its own scale maximum (at least 1), and
// a vertical line at the pointer while it is over the graph.
void counter_graph(const std::vector<monitor::PerfCounter>& counters, const ThemePalette& palette, float width,
                   float height, const FontSet& fonts);

}  // namespace ui
