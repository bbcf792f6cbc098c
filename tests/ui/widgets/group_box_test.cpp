/*
 * Draws group boxes in a headless toolkit frame and checks the laid-out item rectangles and the
 * draw order in the index buffer. The box wraps the contents passed to it in 8 px margins, with a
 * 4 px gap below the title, and must stack its contents under the title even after SameLine. Its
 * fill and outline must come before the title and the contents, including when one box is nested
 * in another. The corners of the fill must follow the palette's rounding, which is why the fixture
 * turns anti-aliasing off to get exact vertices.
 */
#include "ui/widgets/group_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ui/widgets/headless_imgui.h"
#include "ui/widgets/paint.h"

namespace {

using test_ui::HeadlessImGui;
using test_ui::first_drawn;
using test_ui::shape_vertices_of;
using test_ui::vertices_of;

// Holds an item rectangle in screen pixels as the toolkit reports it.
struct Box {
    ImVec2 min, max;
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
};

// It reads the last submitted item, so it must be called straight after the item it measures, such
// as the whole group box.
Box last_item() { return Box{ImGui::GetItemRectMin(), ImGui::GetItemRectMax()}; }

class GroupBox : public ::testing::Test {
protected:
    void SetUp() override { HeadlessImGui::exact_geometry(); }

    // The title's size as the box lays it out: strong text is one pixel wider, and the
    // toolkit puts the next line on a whole pixel.
    ImVec2 title_size(const char* title) {
        ImVec2 size;
        imgui.frame([&] {
            size = ui::text_size(ui::text_font(fonts, ui::FontFamily::Proportional, ui::kGroupBoxTitlePt), title);
        });
        return ImVec2(size.x + 1, std::floor(size.y));
    }

    HeadlessImGui imgui;
    ui::FontSet fonts;
    ui::ThemePalette palette = ui::theme_palette(3);
};

// Contents of 300 x 40 give a frame 316 px wide, with the contents starting at (58, 60 + 8 + title
// height + 4). With no contents, the frame is the title plus 8 px on each side, and the 4 px gap
// is left out.
TEST_F(GroupBox, FrameIsTitleAndContentsWithMarginsAndTheGapBelowTheTitle) {
    struct Case {
        const char* name;
        const char* title;
        float contents_w;
        float contents_h;  // 0: no contents at all
    };
    const Case cases[] = {
        {"contents wider than the title", "メモリ", 300, 40},
        {"title wider than the contents", "ネットワーク トラフィック履歴 (合計 Rx / Tx)", 20, 10},
        {"empty contents", "合計", 0, 0},
    };
    for (const Case& c : cases) {
        const ImVec2 title = title_size(c.title);
        Box frame;
        Box contents;
        imgui.frame([&] {
            ImGui::SetCursorScreenPos(ImVec2(50, 60));
            ui::group_box(c.title, palette, fonts, [&] {
                // Without this return no item is submitted at all, which is what the empty case
                // measures.
                if (c.contents_h == 0) return;
                ImGui::Dummy(ImVec2(c.contents_w, c.contents_h));
                contents = last_item();
            });
            frame = last_item();
        });
        EXPECT_EQ(frame.min.x, 50) << c.name;
        EXPECT_EQ(frame.min.y, 60) << c.name;
        if (c.contents_h == 0) {
            EXPECT_FLOAT_EQ(frame.width(), title.x + 16) << c.name;
            EXPECT_FLOAT_EQ(frame.height(), title.y + 16) << c.name;
            continue;
        }
        EXPECT_FLOAT_EQ(frame.width(), std::max(title.x, c.contents_w) + 16) << c.name;
        EXPECT_FLOAT_EQ(contents.min.x, 58) << c.name;
        EXPECT_FLOAT_EQ(contents.min.y, 60 + 8 + title.y + 4) << c.name;
        EXPECT_FLOAT_EQ(frame.max.y, contents.max.y + 8) << c.name;
    }
}

TEST_F(GroupBox, BoxesSideBySideKeepAColumnInside) {
    Box first;
    Box second;
    Box contents;
    imgui.frame([&] {
        ImGui::SetCursorScreenPos(ImVec2(20, 20));
        // The first box holds a 76 x 146 meter-sized contents, and SameLine then places the second
        // box at the same top.
        ui::group_box("CPU 使用率", palette, fonts, [] { ImGui::Dummy(ImVec2(76, 146)); });
        first = last_item();
        ImGui::SameLine();
        ui::group_box("CPU 使用率の履歴", palette, fonts, [&] {
            ImGui::Dummy(ImVec2(400, 146));
            contents = last_item();
        });
        second = last_item();
    });
    EXPECT_GT(second.min.x, first.max.x);
    EXPECT_EQ(second.min.y, first.min.y);
    EXPECT_FLOAT_EQ(contents.min.x, second.min.x + 8);  // below the title, not beside it
    EXPECT_GT(contents.min.y, second.min.y + 8);
    // The contents are wider than the title here, so the width is 400 + 16.
    EXPECT_FLOAT_EQ(second.width(), 416);
}

TEST_F(GroupBox, FrameIsPaintedBehindTitleAndContents) {
    const ui::Rgba marker{9, 99, 199, 255};
    // The contents draw a marker rectangle of their own, so their first vertex can be found in the
    // index buffer.
    ImDrawList& list = imgui.frame([&] {
        ui::group_box("ディスク負荷", palette, fonts, [&] {
            ImGui::Dummy(ImVec2(50, 20));
            ImGui::GetWindowDrawList()->AddRectFilled(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
                                                      ui::to_u32(marker));
        });
    });
    const long fill = first_drawn(list, ui::to_u32(palette.p1));
    const long outline = first_drawn(list, ui::to_u32(palette.p12));
    const long title = first_drawn(list, ui::to_u32(palette.p8));
    const long contents = first_drawn(list, ui::to_u32(marker));
    ASSERT_GE(fill, 0);
    ASSERT_GE(outline, 0);
    ASSERT_GE(title, 0);
    ASSERT_GE(contents, 0);
    // The frame's size is known only after the contents have run, yet its fill and outline come
    // before the title and the contents in the index buffer.
    EXPECT_LT(fill, title);
    EXPECT_LT(outline, title);
    EXPECT_LT(fill, contents);
    EXPECT_LT(title, contents);
}

// Themes 0 and 5 must differ in p1 and p8 so that first_drawn can tell each box's fill and title
// apart.
TEST_F(GroupBox, NestedBoxesEachPaintBehindTheirOwnContents) {
    const ui::ThemePalette outer = ui::theme_palette(0);
    const ui::ThemePalette inner = ui::theme_palette(5);
    ImDrawList& list = imgui.frame([&] {
        ui::group_box("外", outer, fonts,
                      [&] { ui::group_box("内", inner, fonts, [] { ImGui::Dummy(ImVec2(30, 30)); }); });
        ui::group_box("次", outer, fonts, [] {});  // the pooled splitters are reused
    });
    const long outer_fill = first_drawn(list, ui::to_u32(outer.p1));
    const long outer_title = first_drawn(list, ui::to_u32(outer.p8));
    const long inner_fill = first_drawn(list, ui::to_u32(inner.p1));
    const long inner_title = first_drawn(list, ui::to_u32(inner.p8));
    EXPECT_LT(outer_fill, outer_title);
    EXPECT_LT(outer_title, inner_fill);
    EXPECT_LT(inner_fill, inner_title);
}

TEST_F(GroupBox, CornersFollowThePaletteRounding) {
    for (const std::uint8_t theme : {std::uint8_t{0}, std::uint8_t{3}}) {
        const ui::ThemePalette p = ui::theme_palette(theme);
        Box frame;
        ImDrawList& list = imgui.frame([&] {
            ui::group_box("角", p, fonts, [] { ImGui::Dummy(ImVec2(100, 50)); });
            frame = last_item();
        });
        const std::vector<ImDrawVert> fill = shape_vertices_of(list, ui::to_u32(p.p1));
        bool corner = false;
        // Tracks the leftmost fill vertex on the frame's top line; with rounding, this is where
        // the arc reaches the top edge.
        float top_left_x = INFINITY;
        for (const ImDrawVert& v : fill) {
            if (v.pos.x == frame.min.x && v.pos.y == frame.min.y) corner = true;
            if (v.pos.y == frame.min.y) top_left_x = std::min(top_left_x, v.pos.x);
        }
        // A square fill is exactly four vertices, one of them on the top-left corner; a rounded
        // fill has no vertex there.
        if (p.rounding == 0) {
            EXPECT_EQ(fill.size(), 4u);
            EXPECT_TRUE(corner);
        } else {
            EXPECT_FALSE(corner);
            EXPECT_FLOAT_EQ(top_left_x, frame.min.x + 6);  // the arc meets the top edge 6 px in
        }
    }
}

}  // namespace
