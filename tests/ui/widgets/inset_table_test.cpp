// The sunken table of the PerfMonitor and Networking views drawn headless: at a width smaller
// than its columns, header and rows scroll sideways together, and stay at their end when the
// width changes there.
#include "ui/widgets/inset_table.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/widgets/headless_imgui.h"

#include <imgui_internal.h>

namespace {

using test_ui::HeadlessImGui;
using test_ui::window_containing;

class InsetTable : public ::testing::Test {
protected:
    void SetUp() override {
        imgui.frame([] {});
    }

    void frame() {
        imgui.frame([&] {
            ui::inset_table(
                "t_box", "t_rows", 100, palette, fonts,
                [&] {
                    ui::table_header(kColumns, 1, palette, fonts);
                    header_x = ImGui::GetItemRectMin().x;
                },
                [&] {
                    for (int i = 0; i < rows; ++i) {
                        for (const ui::HeaderCell& column : kColumns) {
                            if (&column != kColumns) ImGui::SameLine();
                            ui::cell_text(std::to_string(i), column.width_pt, ui::CellStyle{}, fonts);
                        }
                        cell_x = ImGui::GetItemRectMin().x;
                    }
                });
        });
    }
    static ImGuiWindow* box() { return window_containing("/t_box_"); }

    static constexpr ui::HeaderCell kColumns[] = {{"名前", 90}, {"値", 60}, {"最後", 70}};
    HeadlessImGui imgui;
    ui::FontSet fonts;
    ui::ThemePalette palette = ui::theme_palette(4);
    int rows = 60;
    float header_x = 0;  // the last column's left edge: its title, a row's cell
    float cell_x = 0;
};

TEST_F(InsetTable, HeaderAndRowsScrollSidewaysTogether) {
    for (const int count : {60, 0}) {
        rows = count;
        ImGui::GetIO().DisplaySize = ImVec2(140, 400);
        frame();
        frame();
        ASSERT_NE(box(), nullptr);
        EXPECT_EQ(box()->Scroll.x, 0.0f) << count;  // narrowed from a width with nothing to scroll
        imgui.mouse_to(60, 200);
        for (int i = 0; i < 10; ++i) {
            ImGui::GetIO().AddMouseWheelEvent(-5.0f, 0.0f);
            frame();
        }
        ASSERT_NE(box(), nullptr);
        EXPECT_GT(box()->Scroll.x, 0.0f) << count;
        EXPECT_EQ(box()->Scroll.x, box()->ScrollMax.x) << count;
        if (count > 0) {
            EXPECT_FLOAT_EQ(header_x, cell_x);
        }

        // At its end it stays there when it narrows (a scroll bar appearing beside it).
        const float end = box()->Scroll.x;
        ImGui::GetIO().DisplaySize = ImVec2(126, 400);
        frame();
        EXPECT_EQ(box()->Scroll.x, box()->ScrollMax.x) << count;
        EXPECT_GT(box()->Scroll.x, end) << count;

        ImGui::GetIO().DisplaySize = ImVec2(1024, 400);
        frame();
        frame();
        EXPECT_EQ(box()->Scroll.x, 0.0f) << count;
        if (count > 0) {
            EXPECT_FLOAT_EQ(header_x, cell_x);
        }
    }
}

// At a width of fractional pixels (the lists' boxes at 125 % and 175 %) a box at its end still
// scrolls back by the wheel: the toolkit sizes it in whole pixels, which is no change of width.
TEST(SideScrollBox, AtItsEndItScrollsBackAtAFractionalWidth) {
    HeadlessImGui imgui;
    ui::FontSet fonts;
    ImGui::GetIO().DisplaySize = ImVec2(400, 300);
    const auto frame = [&] {
        imgui.frame([&] {
            ui::side_scroll_box_begin("frac_box", ImVec2(100.5f, 200));
            ImGui::Dummy(ImVec2(300, 20));  // the header, wider than the box
            const ui::SideScrollRows rows = ui::side_scroll_rows_begin("rows", 6, fonts, 0, -1);
            ImGui::Dummy(ImVec2(10, 10));
            ui::side_scroll_rows_end(rows);
            ImGui::EndChild();
        });
    };
    frame();
    imgui.mouse_to(50, 10);
    for (int i = 0; i < 10; ++i) {
        ImGui::GetIO().AddMouseWheelEvent(-5.0f, 0.0f);
        frame();
    }
    ImGuiWindow* box = window_containing("/frac_box_");
    ASSERT_NE(box, nullptr);
    ASSERT_GT(box->ScrollMax.x, 0.0f);
    ASSERT_EQ(box->Scroll.x, box->ScrollMax.x);
    ImGui::GetIO().AddMouseWheelEvent(5.0f, 0.0f);
    frame();
    frame();
    EXPECT_LT(box->Scroll.x, box->ScrollMax.x);
}

}  // namespace
