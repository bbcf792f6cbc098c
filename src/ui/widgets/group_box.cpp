#include "ui/widgets/group_box.h"

#include <cmath>
#include <memory>
#include <vector>

#include "ui/widgets/paint.h"

namespace ui {
namespace {

// One splitter per nesting depth, kept for the life of the thread: the frame is painted on a
// layer below the contents, and boxes inside boxes each need a splitter of their own.
// Keeping them means a frame of boxes allocates nothing once the first has been drawn.
struct SplitterPool {
    std::vector<std::unique_ptr<ImDrawListSplitter>> splitters;
    std::size_t depth = 0;
};

SplitterPool& pool() {
    thread_local SplitterPool instance;
    return instance;
}

}  // namespace

GroupBoxScope group_box_begin(std::string_view title, const ThemePalette& palette, const FontSet& fonts) {
    GroupBoxScope scope;
    scope.scale = px_per_pt(fonts);
    scope.margin = kGroupBoxMarginPt * scope.scale;
    scope.palette = &palette;
    scope.painter = ImGui::GetWindowDrawList();

    SplitterPool& layers = pool();
    if (layers.depth == layers.splitters.size()) layers.splitters.push_back(std::make_unique<ImDrawListSplitter>());
    scope.layers = layers.splitters[layers.depth++].get();
    scope.layers->Split(scope.painter, 2);
    scope.layers->SetCurrentChannel(scope.painter, 1);

    scope.origin = ImGui::GetCursorScreenPos();
    ImGui::BeginGroup();  // the whole box, margins included: one item of the caller's layout
    ImGui::SetCursorScreenPos(ImVec2(scope.origin.x + scope.margin, scope.origin.y + scope.margin));
    ImGui::BeginGroup();  // the inner column
    // The gap below the title is the item spacing of the title alone.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing,
                        ImVec2(ImGui::GetStyle().ItemSpacing.x, kGroupBoxTitleGapPt * scope.scale));
    strong_label(fonts, kGroupBoxTitlePt, palette.p8, title);
    ImGui::PopStyleVar();
    return scope;
}

void group_box_end(const GroupBoxScope& scope) {
    ImGui::EndGroup();
    const ImVec2 inner_max = ImGui::GetItemRectMax();
    // Reach the bottom-right margin so that the outer group spans the whole frame.
    ImGui::SetCursorScreenPos(inner_max);
    ImGui::Dummy(ImVec2(scope.margin, scope.margin));
    ImGui::EndGroup();

    const ImVec2 min = scope.origin;
    const ImVec2 max(inner_max.x + scope.margin, inner_max.y + scope.margin);
    const ThemePalette& palette = *scope.palette;
    const float rounding = palette.rounding * scope.scale;
    scope.layers->SetCurrentChannel(scope.painter, 0);
    scope.painter->AddRectFilled(min, max, to_u32(palette.p1), rounding);
    scope.painter->AddRect(min, max, to_u32(palette.p12), rounding, ImDrawFlags_None, scope.scale);
    scope.layers->Merge(scope.painter);
    --pool().depth;
}

}  // namespace ui
