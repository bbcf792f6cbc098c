/*
 * Tests the Networking view in two ways. Pure functions turn the receive and transmit rings into
 * figures and a caption, and turn an adapter row into its cell texts and status colour. The whole
 * tab is then drawn in headless frames through a fixture that holds the history, adapter list,
 * palette and fonts. Those frames check which status colours reach the draw lists, how far the
 * layout extends, and that broken text, NaN and infinite samples draw without failing.
 */
#include "ui/net_tab/net_tab.h"

#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <cmath>
#include <vector>

#include "ui/widgets/headless_imgui.h"
#include "ui/widgets/paint.h"

using monitor::HistoryRing;
using monitor::MonitorHistory;
using monitor::NetworkRow;
using monitor::monitor_history_new;
using sys_backend::NpuStatus;

namespace {

using test_ui::HeadlessImGui;
using test_ui::vertices_of;

// Values are pushed in order, so the last one in the list is the newest sample, which the figures
// report as the last value.
HistoryRing ring_of(std::initializer_list<float> values) {
    HistoryRing ring;
    for (const float v : values) ring.push(v);
    return ring;
}

TEST(NetworkTraffic, LastValuesPeakAndScale) {
    struct Case {
        const char* name;
        HistoryRing rx, tx;
        float last_rx, last_tx, peak;
    };
    // The peak is the largest sample in either ring, including older ones, and never falls below
    // 64. The last values are each ring's newest sample, or 0 for an empty ring.
    const Case cases[] = {
        {"empty rings", {}, {}, 0, 0, 64},
        {"quiet link keeps the floor", ring_of({3, 12.5f}), ring_of({1}), 12.5f, 1, 64},
        {"peak in the transmit ring", ring_of({900, 5}), ring_of({1000, 20}), 5, 20, 1000},
        {"peak in the past", ring_of({2000, 70}), {}, 70, 0, 2000},
    };
    for (const Case& c : cases) {
        const ui::TrafficFigures f = ui::traffic_figures(c.rx, c.tx);
        EXPECT_EQ(f.last_rx, c.last_rx) << c.name;
        EXPECT_EQ(f.last_tx, c.last_tx) << c.name;
        EXPECT_EQ(f.peak, c.peak) << c.name;
    }
    // The scale leaves headroom over the peak: the empty rings' floor of 64 gives 64 × 1.15 =
    // 73.6, and a peak of 1000 gives 1000 × 1.15 = 1150.
    EXPECT_FLOAT_EQ(ui::traffic_figures({}, {}).scale_max(), 73.6f);
    EXPECT_FLOAT_EQ(ui::traffic_figures({}, ring_of({1000})).scale_max(), 1150);
}

TEST(NetworkTraffic, Caption) {
    EXPECT_EQ(ui::traffic_caption(ui::traffic_figures({}, {})), "Rx 0.0 KB/s | Tx 0.0 KB/s");
    // Both rates are rounded to one decimal (1234.56 → 1234.6, 0.04 → 0.0), and the peak does not
    // appear in the caption.
    EXPECT_EQ(ui::traffic_caption(ui::TrafficFigures{1234.56f, 0.04f, 64}), "Rx 1234.6 KB/s | Tx 0.0 KB/s");
}

TEST(NetworkRows, CellTextsAndStatusColour) {
    NetworkRow row;
    row.name = "イーサネット 2";
    row.link_status = "接続中";
    row.mac_address = "00:1a:2b:3c:4d:5e";
    row.rx_bps = 1536;
    row.tx_bps = 1023;
    row.rx_total = 1'073'741'824;
    row.tx_total = 1'048'576;
    // Rates change unit at 1024: 1536 B/s becomes 1.5 KB/s, while 1023 stays in B/s. Totals show
    // 2^30 bytes as "1.00 GB" with two decimals and 2^20 as "1.0 MB" with one.
    const std::array<std::string, 7> expected = {
        "イーサネット 2", "接続中", "00:1a:2b:3c:4d:5e", "1.5 KB/s", "1023 B/s", "1.00 GB", "1.0 MB"};
    EXPECT_EQ(ui::network_row_texts(row), expected);

    const ui::ThemePalette p = ui::theme_palette(3);
    EXPECT_EQ(ui::link_status_colour("接続中", p), p.p24);
    // Only an exact match of the connected text gets p24. A trailing space, an empty string or a
    // cut-off multibyte sequence all fall back to p7.
    for (const char* other : {"待機中", "", "接続中 ", "\xe6\x8e"}) EXPECT_EQ(ui::link_status_colour(other, p), p.p7);
}

class NetworkView : public ::testing::Test {
protected:
    // Draws the tab in one headless frame and records the furthest cursor position its window
    // reached, which the layout test compares with the display size.
    void frame() {
        imgui.frame([&] {
            ui::draw_networking_tab(history, networks, palette, fonts);
            extent = ImGui::GetCurrentWindow()->DC.CursorMaxPos;
        });
    }

    static NetworkRow adapter(const char* name, std::uint64_t rx_total, std::uint64_t tx_total) {
        NetworkRow row;
        row.name = name;
        row.rx_total = rx_total;
        row.tx_total = tx_total;
        // The status follows the traffic, so each test picks the colour it expects: any nonzero
        // total counts as connected.
        row.link_status = rx_total + tx_total > 0 ? "接続中" : "待機中";
        return row;
    }

    HeadlessImGui imgui;
    ui::FontSet fonts;
    ui::ThemePalette palette = ui::theme_palette(3);
    MonitorHistory history = monitor_history_new(NpuStatus{}, {}, std::nullopt);
    std::vector<NetworkRow> networks;
    ImVec2 extent;
};

TEST_F(NetworkView, StatusTextsTakeTheirColours) {
    const ImU32 connected = ui::to_u32(palette.p24);
    const ImU32 idle = ui::to_u32(palette.p7);

    networks = {adapter("Wi-Fi", 5000, 100)};
    frame();
    // The rows are drawn in the scroll area's own window.
    auto drawn = [&](ImU32 colour) {
        // Every active window is searched because the rows are drawn in a child window. Windows
        // that were not used in this frame are skipped, so the previous frame's adapter cannot
        // count.
        for (ImGuiWindow* w : imgui.context().Windows) {
            if (w->Active && !vertices_of(*w->DrawList, colour).empty()) return true;
        }
        return false;
    };
    EXPECT_TRUE(drawn(connected));
    EXPECT_FALSE(drawn(idle));

    // Replacing the adapter with an idle one in the next frame must remove the connected colour
    // completely.
    networks = {adapter("vEthernet", 0, 0)};
    frame();
    EXPECT_FALSE(drawn(connected));
    EXPECT_TRUE(drawn(idle));
}

TEST_F(NetworkView, FillsTheWidthAndTheRestOfTheHeight) {
    const ImGuiStyle& style = ImGui::GetStyle();
    for (const float height : {768.0f, 300.0f}) {
        ImGui::GetIO().DisplaySize = ImVec2(1024, height);
        frame();
        EXPECT_FLOAT_EQ(extent.x, 1024 - style.WindowPadding.x) << height;
        // Short window: the table keeps its 140 px and the view runs on below the window.
        const float graph_card_bottom = style.WindowPadding.y + 185;
        // At 300 px the second bound is the larger one, so the view may overflow the window. At
        // 768 px the first bound wins, and the check below shows the view then ends exactly at the
        // padding.
        EXPECT_GE(extent.y, std::max(height - style.WindowPadding.y, graph_card_bottom + 140)) << height;
        if (height == 768.0f) {
            EXPECT_FLOAT_EQ(extent.y, height - style.WindowPadding.y);
        }
    }
}

// The first frame runs with no adapters. The next frames use invalid UTF-8 names and MAC text, an
// empty name, and NaN and infinite samples. The second of those frames runs with state kept from
// the first, and the test passes if drawing completes.
TEST_F(NetworkView, DrawsEmptyAndOddInput) {
    frame();
    networks = {adapter("\xff\xfe\xe3", 1, 0), adapter("", 0, 0)};
    networks[0].mac_address.assign(1, '\xc0');  // a lone lead byte
    history.net_rx_hist.push(NAN);
    history.net_tx_hist.push(INFINITY);
    frame();
    frame();
}

}  // namespace
