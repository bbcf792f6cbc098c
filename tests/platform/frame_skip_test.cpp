// Which finished frames the host presents: the hash of their draw data and the decision.
#include "platform/frame_skip.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "ui/widgets/headless_imgui.h"

using platform::PresentGate;

namespace {

constexpr std::array<float, 4> kClear = {0.9f, 0.9f, 0.9f, 1.0f};

// A frame's draw data in plain vectors, so that a case can change one field of a copy.
struct Scene {
    std::vector<ImDrawVert> vertices = {
        {{0, 0}, {0, 0}, 0xFF0000FF},
        {{10, 0}, {1, 0}, 0xFF0000FF},
        {{10, 10}, {1, 1}, 0xFF0000FF},
        {{0, 10}, {0, 1}, 0xFF00FF00},
    };
    std::vector<ImDrawIdx> indices = {0, 1, 2, 0, 2, 3};
    std::vector<ImDrawCmd> commands = {command({0, 0, 800, 600}, 1, 0, 3), command({0, 0, 400, 300}, 2, 3, 3)};
    ImVec2 display_size{800, 600};
    std::array<float, 4> clear = kClear;

    static ImDrawCmd command(ImVec4 clip, std::uintptr_t texture, unsigned first, unsigned count) {
        ImDrawCmd cmd;
        cmd.ClipRect = clip;
        cmd.TextureId = reinterpret_cast<ImTextureID>(texture);
        cmd.IdxOffset = first;
        cmd.ElemCount = count;
        return cmd;
    }

    std::uint64_t hash() const {
        ImDrawList list(nullptr);
        for (const ImDrawVert& v : vertices) list.VtxBuffer.push_back(v);
        for (ImDrawIdx i : indices) list.IdxBuffer.push_back(i);
        for (const ImDrawCmd& c : commands) list.CmdBuffer.push_back(c);
        ImDrawData data;
        data.Valid = true;
        data.CmdLists.push_back(&list);
        data.CmdListsCount = 1;
        data.DisplaySize = display_size;
        data.FramebufferScale = ImVec2(1, 1);
        return platform::frame_hash(data, clear);
    }
};

}  // namespace

TEST(FrameHash, EveryPartOfTheDrawDataChangesIt) {
    const Scene base;
    EXPECT_EQ(base.hash(), Scene{}.hash());
    const struct {
        const char* name;
        std::function<void(Scene&)> change;
    } cases[] = {
        {"vertex position", [](Scene& s) { s.vertices[2].pos.x = 11; }},
        {"vertex uv", [](Scene& s) { s.vertices[1].uv.y = 0.5f; }},
        {"vertex colour", [](Scene& s) { s.vertices[3].col = 0xFF00FF01; }},
        {"one vertex more", [](Scene& s) { s.vertices.push_back(s.vertices.back()); }},
        {"index", [](Scene& s) { s.indices[5] = 1; }},
        {"one index less", [](Scene& s) { s.indices.pop_back(); }},
        {"clip rectangle", [](Scene& s) { s.commands[1].ClipRect.w = 301; }},
        {"texture", [](Scene& s) { s.commands[0].TextureId = reinterpret_cast<ImTextureID>(std::uintptr_t{3}); }},
        {"element count", [](Scene& s) { s.commands[1].ElemCount = 0; }},
        {"index offset", [](Scene& s) { s.commands[1].IdxOffset = 0; }},
        {"an empty command more", [](Scene& s) { s.commands.push_back(Scene::command({}, 1, 6, 0)); }},
        {"commands swapped", [](Scene& s) { std::swap(s.commands[0], s.commands[1]); }},
        {"display size", [](Scene& s) { s.display_size.y = 601; }},
        {"clear colour", [](Scene& s) { s.clear[2] = 0.8f; }},
    };
    for (const auto& c : cases) {
        Scene changed;
        c.change(changed);
        EXPECT_NE(changed.hash(), base.hash()) << c.name;
    }
}

// Real frames: the same widgets give the same hash frame after frame, so an idle window is
// recognised, and a changed figure gives another one.
TEST(FrameHash, RepeatedFramesOfTheToolkitAgreeUntilATextChanges) {
    test_ui::HeadlessImGui imgui;
    const auto frame = [&](const char* figure) {
        imgui.frame([&] {
            ImGui::TextUnformatted("CPU");
            ImGui::SameLine();
            ImGui::TextUnformatted(figure);
            ImGui::Button("OK");
        });
        return platform::frame_hash(*ImGui::GetDrawData(), kClear);
    };
    const std::uint64_t first = frame("12%");
    EXPECT_EQ(frame("12%"), first);
    EXPECT_EQ(frame("12%"), first);
    EXPECT_NE(frame("13%"), first);
}

TEST(PresentGate, PresentsTheFirstFrameChangedFramesAndAnyFrameAfterAReason) {
    const struct Step {
        std::uint64_t hash;
        bool invalidate;
        bool presented;
    } steps[] = {
        {7, false, true},                     // nothing on screen yet
        {7, false, false},                    // same as on screen
        {7, false, false}, {8, false, true},  // changed
        {7, false, true},                     // back to the earlier frame: still differs from the one on screen
        {7, true, true},                      // uncovered, resized, texture or atlas: drawn although unchanged
        {7, false, false},                    // the reason is used up
        {9, true, true},   {9, false, false},
    };
    PresentGate gate;
    int i = 0;
    for (const Step& s : steps) {
        if (s.invalidate) gate.invalidate();
        EXPECT_EQ(gate.should_present(s.hash), s.presented) << "step " << i;
        ++i;
    }
}
