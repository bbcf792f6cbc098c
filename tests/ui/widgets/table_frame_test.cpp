// The table frame: its geometry rules as plain functions, and the frame drawn headless
// with a small list, scrolled and clicked with the mouse.
#include "ui/widgets/table_frame.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/themes/palette.h"
#include "ui/themes/theme_look.h"
#include "ui/widgets/headless_imgui.h"
#include "ui/widgets/paint.h"

#include <imgui_internal.h>

namespace {

using test_ui::HeadlessImGui;

TEST(TableGeometry, BoxTakesWhatIsLeftDownToItsMinimum) {
    const struct {
        float available, reserve, minimum, height;
    } cases[] = {
        {200, 42, 180, 180},   // Processes
        {200, 122, 160, 160},  // Services
        {200, 42, 160, 160},   // Applications
        {600, 42, 180, 558},  {-50, 42, 180, 180}, {NAN, 42, 180, 180}, {INFINITY, 42, 180, 180},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::table_box_height(c.available, c.reserve, c.minimum), c.height) << c.available;
}

TEST(TableHeader, SortMarkFollowsTheTitle) {
    EXPECT_EQ(ui::sort_header_text("CPU", ui::SortMark::None), "CPU");
    EXPECT_EQ(ui::sort_header_text("CPU", ui::SortMark::Ascending), "CPU \u25B2");
    EXPECT_EQ(ui::sort_header_text("メモリ", ui::SortMark::Descending), "メモリ \u25BC");
}

TEST(TableSelection, FirstItemOfTheWholeListWithTheKey) {
    struct Item {
        int key;
        const char* tag;
    };
    const std::vector<Item> items = {{1, "a"}, {2, "b"}, {2, "c"}};
    const auto key_of = [](const Item& item) { return item.key; };
    EXPECT_EQ(ui::find_selected(items, std::optional<int>(), key_of), nullptr);
    EXPECT_EQ(ui::find_selected(items, std::optional<int>(7), key_of), nullptr);
    EXPECT_EQ(ui::find_selected(items, std::optional<int>(2), key_of), &items[1]);
    EXPECT_EQ(ui::find_selected(std::vector<Item>{}, std::optional<int>(1), key_of), nullptr);
}

// A frame over a list of numbered items; the first cell selects, double-clicks and has a menu
// with one entry; a second cell does nothing.
class TableFrameDraw : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 200; ++i) items.push_back("item " + std::to_string(i));
        imgui.frame([] {});
    }

    void frame() {
        calls.clear();
        rows_drawn.clear();
        clicked.reset();
        double_clicked.reset();
        imgui.frame([&] {
            const std::string count = "件数: " + std::to_string(items.size());
            ui::TableFrameParams params;
            params.scroll_id = "test_table";
            params.count_label = count;
            params.box_reserve = 42;
            params.box_min = 180;
            ui::table_frame(
                params, palette, fonts,
                [&] {
                    calls.push_back("toolbar");
                    ImGui::Button("tool");
                },
                [&] {
                    calls.push_back("entries");
                    return ui::TableEntries(shown, std::exchange(reveal, std::nullopt));
                },
                [&] {
                    calls.push_back("header");
                    ui::plain_header_cell("名前", 120, palette, fonts);
                    ImGui::SameLine();
                    ui::plain_header_cell("値", 80, palette, fonts);
                    header_x = ImGui::GetItemRectMin().x;
                },
                [&](std::size_t i) {
                    rows_drawn.push_back(i);
                    const ui::RowId id(static_cast<std::uint64_t>(i));
                    const ui::CellResponse r =
                        ui::selectable_cell(items[i], selected == i, 120, 19, palette, fonts, [&] {
                            if (ImGui::MenuItem("entry")) menu_chosen = i;
                        });
                    if (r.clicked) clicked = i;
                    if (r.double_clicked) double_clicked = i;
                    ImGui::SameLine();
                    ui::text_cell("x", 80, 19, palette.p6, fonts);
                    cell_x = ImGui::GetItemRectMin().x;
                    cell_right = ImGui::GetItemRectMax().x;
                },
                [&] {
                    calls.push_back("below");
                    below_top = ImGui::GetCursorScreenPos().y;
                });
        });
    }

    static ImGuiWindow* window_containing(std::string_view part) { return test_ui::window_containing(part); }
    static ImGuiWindow* rows() { return window_containing("/rows_"); }
    static ImGuiWindow* box() { return window_containing("/box_"); }

    float pitch() const { return 21 + ImGui::GetStyle().ItemSpacing.y; }
    // The centre of the first cell of display row i, as the rows window stands now.
    ImVec2 row_point(std::size_t i, float x = 20) {
        ImGuiWindow* w = rows();
        return ImVec2(w->Pos.x + x, w->Pos.y - w->Scroll.y + static_cast<float>(i) * pitch() + 10);
    }

    void press(ImGuiMouseButton button, bool down) {
        ImGui::GetIO().AddMouseButtonEvent(button, down);
        frame();
    }
    void click_at(ImVec2 at, ImGuiMouseButton button = ImGuiMouseButton_Left) {
        imgui.mouse_to(at.x, at.y);
        frame();
        press(button, true);
        press(button, false);
    }

    HeadlessImGui imgui;
    ui::FontSet fonts;
    ui::ThemePalette palette = ui::theme_palette(1);
    std::vector<std::string> items;
    std::size_t shown = 200;
    std::optional<std::size_t> reveal;  // handed to the next frame
    std::optional<std::size_t> selected;

    std::vector<std::string> calls;
    std::vector<std::size_t> rows_drawn;
    std::optional<std::size_t> clicked, double_clicked;
    std::optional<std::size_t> menu_chosen;  // kept across frames
    float below_top = 0;
    float header_x = 0;  // the second column's left edge: its title, a row's cell
    float cell_x = 0;
    float cell_right = 0;
};

TEST_F(TableFrameDraw, PiecesRunInOrderAndOnlyVisibleRowsAreLaidOut) {
    frame();
    frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"toolbar", "entries", "header", "below"}));
    ASSERT_FALSE(rows_drawn.empty());
    EXPECT_EQ(rows_drawn.front(), 0u);
    EXPECT_LT(rows_drawn.size(), 40u);  // a 768 px window shows a few dozen of the 200
    for (std::size_t k = 1; k < rows_drawn.size(); ++k) EXPECT_EQ(rows_drawn[k], rows_drawn[k - 1] + 1);

    // The content is the pitch times the rows, less one spacing; scrolling to the end lays out
    // the last rows only.
    ImGuiWindow* w = rows();
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(w->ContentSize.y, 200 * pitch() - ImGui::GetStyle().ItemSpacing.y);
    ImGui::SetScrollY(w, w->ScrollMax.y);
    frame();
    frame();
    ASSERT_FALSE(rows_drawn.empty());
    EXPECT_EQ(rows_drawn.back(), 199u);
    EXPECT_GT(rows_drawn.front(), 150u);
}

TEST_F(TableFrameDraw, HeaderAndRowsScrollSidewaysTogether) {
    ImGui::GetIO().DisplaySize = ImVec2(150, 768);  // narrower than the two cells
    frame();
    frame();
    EXPECT_EQ(box()->Scroll.x, 0.0f);
    EXPECT_FLOAT_EQ(header_x, cell_x);
    imgui.mouse_to(row_point(2).x, row_point(2).y);
    for (int i = 0; i < 10; ++i) {
        ImGui::GetIO().AddMouseWheelEvent(-5.0f, 0.0f);  // a sideways swipe over the rows
        frame();
    }
    // The box went to its right end: the last column stands whole in view, left of the rows'
    // own scroll bar, under its title; the rows area itself never scrolls sideways.
    EXPECT_GT(box()->Scroll.x, 0.0f);
    EXPECT_EQ(box()->Scroll.x, box()->ScrollMax.x);
    EXPECT_EQ(rows()->Scroll.x, 0.0f);
    EXPECT_FLOAT_EQ(header_x, cell_x);
    ASSERT_TRUE(rows()->ScrollbarY);
    EXPECT_FLOAT_EQ(cell_right, rows()->InnerRect.Max.x);
    EXPECT_EQ(rows()->Pos.x, box()->Pos.x);

    // Up and down still moves the rows alone (once the mouse moves, the toolkit lets go of the
    // box it was wheeling).
    imgui.mouse_to(row_point(5).x, row_point(5).y);
    frame();
    ImGui::GetIO().AddMouseWheelEvent(0.0f, -3.0f);
    frame();
    frame();
    EXPECT_GT(rows()->Scroll.y, 0.0f);
    EXPECT_EQ(box()->Scroll.y, 0.0f);

    // Wide enough again: nothing to scroll, the columns back at the left edge.
    ImGui::GetIO().DisplaySize = ImVec2(1024, 768);
    frame();
    frame();
    EXPECT_EQ(box()->Scroll.x, 0.0f);
    EXPECT_FLOAT_EQ(header_x, cell_x);
}

TEST_F(TableFrameDraw, RevealedRowIsInViewOnTheSameFrame) {
    frame();
    for (const std::size_t target : {std::size_t{150}, std::size_t{199}, std::size_t{0}, std::size_t{120}}) {
        reveal = target;
        frame();
        ASSERT_FALSE(rows_drawn.empty());
        EXPECT_LE(rows_drawn.front(), target);
        EXPECT_GE(rows_drawn.back(), target);
        const float top = rows()->Pos.y + static_cast<float>(target) * pitch() - rows()->Scroll.y;
        EXPECT_GE(top, rows()->Pos.y) << target;
        EXPECT_LE(top + 21, rows()->Pos.y + rows()->Size.y) << target;
    }
    // An index past the list leaves the rows where they are.
    const float before = rows()->Scroll.y;
    reveal = 500;
    frame();
    EXPECT_EQ(rows()->Scroll.y, before);
}

// The selected row looks the same at rest and under the mouse: its fill, and every glyph of its
// text in the one colour the palette gives.
TEST_F(TableFrameDraw, SelectedRowLooksTheSameAtRestAndUnderTheMouse) {
    const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
    for (std::uint8_t theme = 0; theme < ui::kThemeCount; ++theme) {
        palette = ui::theme_palette(theme);
        selected = 3;
        for (const bool hovered : {false, true}) {
            SCOPED_TRACE(testing::Message() << "theme " << int{theme} << (hovered ? " under the mouse" : " at rest"));
            const ImVec2 at = hovered ? row_point(3) : ImVec2(-FLT_MAX, -FLT_MAX);
            imgui.mouse_to(at.x, at.y);
            frame();
            frame();
            ImDrawList* list = rows()->DrawList;
            EXPECT_FALSE(test_ui::shape_vertices_of(*list, ui::to_u32(palette.p9)).empty());
            const ImU32 text = ui::to_u32(ui::selected_cell_colours(palette).text);
            const ImVec2 cell = row_point(3, 0);
            int glyph_corners = 0;
            for (const ImDrawVert& v : list->VtxBuffer) {
                const bool in_cell = v.pos.x >= cell.x && v.pos.x <= cell.x + 120 && std::fabs(v.pos.y - cell.y) < 9;
                if (!in_cell || (v.uv.x == white.x && v.uv.y == white.y)) continue;
                ++glyph_corners;
                EXPECT_EQ(v.col, text);
            }
            EXPECT_GT(glyph_corners, 0);
        }
    }
}

TEST_F(TableFrameDraw, BoxHeightIsWhatRemainsLessTheReserveAndThePartBelowFollowsIt) {
    frame();
    ImGuiWindow* b = box();
    ASSERT_NE(b, nullptr);
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    const float box_top = b->Pos.y - 3;
    const float box_h = b->Size.y + 6;
    const float available = 768 - ImGui::GetStyle().WindowPadding.y - box_top;
    EXPECT_FLOAT_EQ(box_h, std::max(available - 42, 180.0f));
    EXPECT_FLOAT_EQ(below_top, box_top + box_h + spacing + 6);

    // A short window: the box keeps its minimum and pushes the part below down.
    ImGui::GetIO().DisplaySize = ImVec2(1024, 200);
    frame();
    EXPECT_FLOAT_EQ(box()->Size.y + 6, 180);
}

TEST_F(TableFrameDraw, EmptyListShowsTheBoxWithNoRows) {
    shown = 0;
    frame();
    frame();
    EXPECT_TRUE(rows_drawn.empty());
    EXPECT_EQ(calls, (std::vector<std::string>{"toolbar", "entries", "header", "below"}));
    EXPECT_FLOAT_EQ(rows()->ContentSize.y, 0);
}

TEST_F(TableFrameDraw, FirstCellClicksDoubleClicksAndOpensItsMenuTheOthersDoNot) {
    frame();
    click_at(row_point(3));
    EXPECT_EQ(clicked, std::optional<std::size_t>(3));

    // A second press soon after the first is a double click.
    const ImVec2 at = row_point(5);
    imgui.mouse_to(at.x, at.y);
    frame();
    press(ImGuiMouseButton_Left, true);
    press(ImGuiMouseButton_Left, false);
    EXPECT_EQ(clicked, std::optional<std::size_t>(5));
    EXPECT_FALSE(double_clicked);
    press(ImGuiMouseButton_Left, true);
    EXPECT_EQ(double_clicked, std::optional<std::size_t>(5));
    press(ImGuiMouseButton_Left, false);
    for (int i = 0; i < 30; ++i) frame();  // past the double-click time

    // The second cell: neither a click nor a menu.
    click_at(row_point(4, 120 + 8 + 20));
    EXPECT_FALSE(clicked);
    click_at(row_point(4, 120 + 8 + 20), ImGuiMouseButton_Right);
    frame();
    EXPECT_TRUE(GImGui->OpenPopupStack.empty());

    // A secondary click on the first cell opens the menu of that row; its entry closes it.
    click_at(row_point(7), ImGuiMouseButton_Right);
    frame();
    ASSERT_EQ(GImGui->OpenPopupStack.Size, 1);
    ImGuiWindow* menu = GImGui->OpenPopupStack.back().Window;
    ASSERT_NE(menu, nullptr);
    ImGui::ActivateItemByID(ImHashStr("entry", 0, menu->ID));
    frame();
    frame();
    EXPECT_EQ(menu_chosen, std::optional<std::size_t>(7));
    frame();
    EXPECT_TRUE(GImGui->OpenPopupStack.empty());
}

TEST_F(TableFrameDraw, CountLabelEndsAtTheRightEdgeOfTheToolbar) {
    frame();
    // The last text drawn into the view's own window before the box is the count label.
    ImGuiWindow* w = ImGui::FindWindowByName("test_window");
    const std::string count = "件数: 200";
    const float width = ImGui::CalcTextSize(count.c_str()).x;
    const float right = w->Pos.x + w->Size.x - ImGui::GetStyle().WindowPadding.x;
    const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
    float max_x = 0;
    for (const ImDrawVert& v : w->DrawList->VtxBuffer) {
        if (v.col == ui::to_u32(palette.p7) && (v.uv.x != white.x || v.uv.y != white.y))
            max_x = std::max(max_x, v.pos.x);
    }
    EXPECT_NEAR(max_x, right, 2.0f);
    EXPECT_GT(width, 0);
}

}  // namespace
