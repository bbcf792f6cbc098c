#pragma once
// What the tests of the three list views share: the view drawn headless once per frame, the
// last action it returned, and items pressed or clicked by identity or position.
#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "ui/base/ui_action.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/headless_imgui.h"

namespace test_ui {

class TableViewFixture : public ::testing::Test {
protected:
    // `row_height`: the view's row height without the item spacing.
    explicit TableViewFixture(float row_height) : row_height_(row_height) {}

    // Draws the view once and returns its action.
    virtual ui::UiAction draw() = 0;

    // One frame; the action it returned is kept when it is not none.
    void frame() {
        last = &imgui.frame([&] {
            const ui::UiAction action = draw();
            if (!action.is_none()) got = action;
        });
    }
    ui::UiAction take() { return std::exchange(got, ui::UiAction{}); }

    static ImGuiID view_id(std::initializer_list<std::string_view> path) {
        return id_in(ImGui::FindWindowByName("test_window")->ID, path);
    }
    static ImGuiID header_id(std::string_view title) {
        return id_in(window_containing("/box_")->ID, {title, "##sort"});
    }
    static ImGuiWindow* open_menu() {
        return GImGui->OpenPopupStack.empty() ? nullptr : GImGui->OpenPopupStack.back().Window;
    }

    // Presses an item by identity: it reacts in the next frame.
    void press(ImGuiID id) {
        ImGui::ActivateItemByID(id);
        frame();
        frame();
    }

    // The point in display row i at x within the row, halfway down it.
    ImVec2 row_point(std::size_t i, float x = 30) const {
        ImGuiWindow* w = window_containing("/rows_");
        const float pitch = row_height_ + ImGui::GetStyle().ItemSpacing.y;
        return ImVec2(w->Pos.x + x, w->Pos.y + static_cast<float>(i) * pitch + row_height_ / 2);
    }
    // Moves there, then `clicks` presses and releases of `button`, a frame each.
    void mouse(ImGuiMouseButton button, ImVec2 at, int clicks = 1) {
        imgui.mouse_to(at.x, at.y);
        frame();
        for (int i = 0; i < clicks; ++i) {
            ImGui::GetIO().AddMouseButtonEvent(button, true);
            frame();
            ImGui::GetIO().AddMouseButtonEvent(button, false);
            frame();
        }
        frame();
    }

    HeadlessImGui imgui;
    ui::FontSet fonts;
    ui::UiAction got;
    ImDrawList* last = nullptr;  // the view window's draw list of the latest frame

private:
    float row_height_;
};

}  // namespace test_ui
