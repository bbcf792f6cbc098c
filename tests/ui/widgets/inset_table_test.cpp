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

}  // namespace
