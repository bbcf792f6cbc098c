/*
 * Draws the shared widgets straight into the current ImGui window's draw list each frame. Each
 * public widget first reserves its layout item with Dummy or InvisibleButton. It returns early
 * when the size is unusable or the item is not visible. Otherwise it reads the item's rectangle,
 * turns points into pixels with px_per_pt, and paints through a ClippedPainter so nothing spills
 * past the item. The geometry comes from layout helpers such as led_meter_layout,
 * history_plot_rect and counter_graph_layout, while this file only issues draw calls.
 */
#include "ui/widgets/widgets.h"

#include <cmath>

#include "ui/widgets/format.h"
#include "ui/widgets/paint.h"

using monitor::HistoryRing;
using monitor::PerfCounter;

namespace ui {
namespace {

// Text sizes and stroke widths are in points and are multiplied by the px-per-pt scale at draw
// time. For example, at a scale of 1.5 the 1.6 pt primary stroke becomes 2.4 px.
constexpr float kLedLabelPt = 10.5f;
constexpr float kLedValuePt = 12.0f;
constexpr float kGraphTitlePt = 11.0f;
constexpr float kGraphCaptionPt = 11.0f;
constexpr float kGraphLabelPt = 9.5f;
constexpr float kPrimaryWidthPt = 1.6f;
constexpr float kSecondaryWidthPt = 1.4f;
constexpr float kCounterWidthPt = 1.8f;
// Replaces the series colour's own alpha for the fill under the primary series, giving 32 of 255
// whatever the series colour's alpha is.
constexpr std::uint8_t kAreaAlpha = 32;
constexpr Rgba kGraphTitleColour{235, 245, 235, 220};
constexpr Rgba kPointerLineColour{255, 255, 255, 110};

// Rejects NaN, infinities, zero and negative sizes, so a width of 0 already counts as nothing to
// draw.
bool drawable_size(float width, float height) {
    return std::isfinite(width) && std::isfinite(height) && width > 0.0f && height > 0.0f;
}

// Reads the rectangle of the last submitted item, so it must run right after that item is reserved
// and before any other item is added.
Rect item_rect() {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return Rect{min.x, min.y, max.x, max.y};
}

// Reserves width x height that senses only the pointer's presence. False when nothing of it
// is visible (or the size is unusable), so the caller draws nothing.
bool reserve_hover_area(float width, float height) {
    // An unusable size still submits a zero-size item, so the call adds one item to the layout
    // either way.
    if (!drawable_size(width, height)) {
        ImGui::Dummy(ImVec2(0, 0));
        return false;
    }
    ImGui::Dummy(ImVec2(width, height));
    // Refers to the Dummy just added; it is false when that item is scrolled or clipped out, and
    // the callers then skip all painting.
    return ImGui::IsItemVisible();
}

void add_line(ImDrawList& painter, const Line& line, Rgba colour, float width) {
    painter.AddLine(to_vec(line.from), to_vec(line.to), to_u32(colour), width);
}

// The painter of the current window, clipped to the item for the life of this object.
class ClippedPainter {
public:
    // The pushed clip rectangle is intersected with the current one (third argument true), so
    // drawing stays inside both the item and the window's clip region. The destructor pops it,
    // which keeps push and pop paired on every return path.
    explicit ClippedPainter(const Rect& r) : painter_(*ImGui::GetWindowDrawList()) {
        painter_.PushClipRect(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), true);
    }
    ~ClippedPainter() { painter_.PopClipRect(); }
    // Copies are deleted so that the clip rectangle is popped exactly once per push.
    ClippedPainter(const ClippedPainter&) = delete;
    ClippedPainter& operator=(const ClippedPainter&) = delete;
    ImDrawList& operator*() { return painter_; }
    ImDrawList* operator->() { return &painter_; }

private:
    ImDrawList& painter_;
};

// The points of a series as the painter takes them; empty for fewer than two values.
std::vector<ImVec2> series_path(const Rect& plot, const HistoryRing& ring, float scale_max) {
    std::vector<ImVec2> path;
    const std::size_t n = ring.size();
    // With fewer than two values the path is empty. stroke_path then returns at once and
    // fill_under's loop runs zero times, so nothing is drawn.
    if (n < 2) return path;
    path.reserve(n);
    // Value i of n is placed by history_point inside the plot against scale_max; ImGui takes the
    // points as ImVec2, hence to_vec.
    for (std::size_t i = 0; i < n; ++i) path.push_back(to_vec(history_point(plot, i, n, ring[i], scale_max)));
    return path;
}

void stroke_path(ImDrawList& painter, const std::vector<ImVec2>& path, Rgba colour, float line_width) {
    if (path.size() < 2) return;
    painter.AddPolyline(path.data(), static_cast<int>(path.size()), to_u32(colour), ImDrawFlags_None, line_width);
}

// One quadrilateral per pair of neighbours, down to the plot's bottom edge, as two plain
// triangles: anti-aliased fringes would overlap between neighbours and stripe the
// translucent fill.
void fill_under(ImDrawList& painter, const std::vector<ImVec2>& path, float bottom, Rgba colour) {
    // Each quad in the loop uses the white pixel of the font texture for all four UVs, so the fill
    // is the flat translucent colour.
    const ImU32 col = to_u32(with_alpha(colour, kAreaAlpha));
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const ImVec2 a = path[i];
        const ImVec2 b = path[i + 1];
        // Reserves exactly six indices and four vertices, which is what one PrimQuadUV writes. For
        // example, a path of 3 points gives 2 quads, 12 indices and 8 vertices.
        painter.PrimReserve(6, 4);
        // The corners go bottom-left, a, b, bottom-right, running along the line and back down to
        // `bottom` (the plot's lower edge).
        painter.PrimQuadUV(ImVec2(a.x, bottom), a, b, ImVec2(b.x, bottom), uv, uv, uv, uv, col);
    }
}

}  // namespace

void draw_bevel(ImDrawList& painter, const Rect& r, BevelStyle style, const ThemePalette& palette, Rgba fill,
                float scale) {
    const float s = usable_scale(scale);
    // The corner rounding scales with the same pixel scale as the edge strips, so rounded corners
    // keep their look at any DPI.
    const float rounding = palette.rounding * s;
    painter.AddRectFilled(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), to_u32(fill), rounding);
    // Only a value of exactly 1 selects the edge strips; any other value of `bevelled` draws the
    // rounded outline instead.
    if (palette.bevelled == 1) {
        const BevelEdges edges = bevel_edges(style, palette);
        const std::array<Rect, 4> strips = bevel_strips(r, s);
        for (std::size_t i = 0; i < strips.size(); ++i) {
            // The first two strips from bevel_strips take the upper-left colour and the last two
            // take the lower-right colour.
            const Rgba colour = i < 2 ? edges.upper_left : edges.lower_right;
            painter.AddRectFilled(ImVec2(strips[i].x0, strips[i].y0), ImVec2(strips[i].x1, strips[i].y1),
                                  to_u32(colour));
        }
    } else {
        // The outline is `s` pixels thick and uses the same rounding as the fill beneath it.
        painter.AddRect(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), to_u32(palette.p12), rounding, ImDrawFlags_None, s);
    }
}

void led_meter(std::string_view label, float value_pct, Rgba led, const ThemePalette& palette, float height,
               const FontSet& fonts) {
    const float s = px_per_pt(fonts);
    // The width is fixed in points and turned into pixels, while `height` is already in pixels.
    if (!reserve_hover_area(kLedMeterWidthPt * s, height)) return;
    const LedMeterLayout m = led_meter_layout(item_rect(), value_pct, s);
    // The clip uses the layout's frame rather than the whole item rectangle.
    ClippedPainter painter(m.frame);
    draw_bevel(*painter, m.frame, BevelStyle::Sunken, palette, palette.p14, s);
    draw_text(*painter, fonts, FontFamily::Proportional, kLedLabelPt, m.label_centre, TextAnchor::Centre, palette.p7,
              label);
    const ImU32 lit = to_u32(led);
    const ImU32 dim = to_u32(led_dim_colour(led));
    for (std::uint32_t i = 0; i < m.segment_count; ++i) {
        // Segments below lit_count are drawn in the LED colour and the rest in its dim shade. For
        // example, with 10 segments and lit_count 3, segments 0 to 2 are lit.
        const ImU32 colour = i < m.lit_count ? lit : dim;
        // One segment index can give several blocks, one per column of the meter.
        for (const Rect& block : led_segment_blocks(m, i)) {
            painter->AddRectFilled(ImVec2(block.x0, block.y0), ImVec2(block.x1, block.y1), colour);
        }
    }
    // Prints the layout's value_pct, not the raw argument, with no decimals, so the text agrees
    // with the lit segments.
    const std::string value = format_fixed(m.value_pct, 0) + "%";
    draw_text(*painter, fonts, FontFamily::Monospace, kLedValuePt, m.value_centre, TextAnchor::Centre, led, value);
}

void history_polyline(ImDrawList& painter, const Rect& plot, const HistoryRing& ring, float scale_max, Rgba colour,
                      float line_width) {
    stroke_path(painter, series_path(plot, ring, scale_max), colour, line_width);
}

GraphResponse history_graph(std::string_view title, const HistoryRing& primary, const HistoryRing* secondary,
                            Rgba primary_colour, Rgba secondary_colour, bool show_secondary, float scale_max,
                            const ThemePalette& palette, float width, float height, std::string_view caption,
                            const FontSet& fonts) {
    GraphResponse response;
    if (!drawable_size(width, height)) {
        ImGui::Dummy(ImVec2(0, 0));
        return response;
    }
    // The ID is pushed only around the button, which makes the fixed label "history_graph" unique
    // per primary ring without touching any later items.
    ImGui::PushID(&primary);
    response.clicked = ImGui::InvisibleButton("history_graph", ImVec2(width, height));
    ImGui::PopID();
    // Hover and clicks are read before the visibility check, so the response is filled in even
    // when the graph is scrolled out of view.
    response.hovered = ImGui::IsItemHovered();
    // A double click counts only while the pointer is over this graph in the same frame.
    response.double_clicked = response.hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
    if (!ImGui::IsItemVisible()) return response;

    const float s = px_per_pt(fonts);
    const Rect frame = item_rect();
    ClippedPainter painter(frame);
    draw_bevel(*painter, frame, BevelStyle::Sunken, palette, palette.p14, s);
    for (const Line& line : history_grid_lines(frame, s)) add_line(*painter, line, palette.p15, s);

    const Rect plot = history_plot_rect(frame, s);
    // The adjusted maximum is computed once and shared by both series, so the primary and
    // secondary lines use the same scale.
    const float m = graph_scale_max(scale_max);
    const std::vector<ImVec2> primary_path = series_path(plot, primary, m);
    // The fill is drawn before the stroke so that the line lies on top of its own translucent
    // area. The single path is reused for both.
    fill_under(*painter, primary_path, plot.y1, primary_colour);
    stroke_path(*painter, primary_path, primary_colour, kPrimaryWidthPt * s);
    if (secondary != nullptr && show_secondary) {
        history_polyline(*painter, plot, *secondary, m, secondary_colour, kSecondaryWidthPt * s);
    }
    // Both texts are measured before they are placed, so graph_label_places can keep the title and
    // the right-anchored caption inside the frame.
    const ImVec2 title_size = text_size(text_font(fonts, FontFamily::Proportional, kGraphTitlePt), title);
    const ImVec2 caption_size = text_size(text_font(fonts, FontFamily::Monospace, kGraphCaptionPt), caption);
    const GraphLabelPlaces places = graph_label_places(frame, title_size.x, title_size.y, caption_size.x, s);
    draw_text(*painter, fonts, FontFamily::Proportional, kGraphTitlePt, places.title, TextAnchor::TopLeft,
              kGraphTitleColour, title);
    draw_text(*painter, fonts, FontFamily::Monospace, kGraphCaptionPt, places.caption, TextAnchor::TopRight,
              primary_colour, caption);
    return response;
}

void counter_graph(const std::vector<PerfCounter>& counters, const ThemePalette& palette, float width, float height,
                   const FontSet& fonts) {
    // The area comes from a Dummy, so this graph only senses the pointer and reports no clicks.
    if (!reserve_hover_area(width, height)) return;
    const float s = px_per_pt(fonts);
    const Rect frame = item_rect();
    const CounterGraphLayout g = counter_graph_layout(frame, s);
    ClippedPainter painter(frame);
    draw_bevel(*painter, frame, BevelStyle::Sunken, palette, palette.p14, s);
    for (const Line& line : g.verticals) add_line(*painter, line, palette.p15, s);
    // horizontals, label_pcts and label_anchors are indexed together, so the layout must give them
    // the same length.
    for (std::size_t i = 0; i < g.horizontals.size(); ++i) {
        add_line(*painter, g.horizontals[i], palette.p15, s);
        const std::string label = std::to_string(g.label_pcts[i]) + "%";
        draw_text(*painter, fonts, FontFamily::Monospace, kGraphLabelPt, g.label_anchors[i], TextAnchor::BottomLeft,
                  palette.p7, label);
    }
    for (const PerfCounter& counter : counters) {
        // Disabled counters are skipped. Each enabled counter is scaled by its own maximum, so the
        // heights of two lines compare shares, not raw values.
        if (!counter.enabled) continue;
        history_polyline(*painter, g.plot, counter.history, graph_scale_max(counter.scale_max), counter.colour,
                         kCounterWidthPt * s);
    }
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // hover_line_x receives the hover state of the Dummy and the pointer position, and it yields
    // an x only when there is a line to draw. That line runs from the frame's top to its bottom.
    if (const std::optional<float> x = hover_line_x(frame, ImGui::IsItemHovered(), Point{mouse.x, mouse.y})) {
        add_line(*painter, Line{{*x, frame.y0}, {*x, frame.y1}}, kPointerLineColour, s);
    }
}

}  // namespace ui
