#pragma once
// A toolkit context without a window or renderer, for tests that draw a few frames and look
// at what reached the draw lists.
#include <imgui.h>
#include <imgui_internal.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace test_ui {

class HeadlessImGui {
public:
    HeadlessImGui() : ctx_(ImGui::CreateContext()) {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1024, 768);
        io.DeltaTime = 1.0f / 60.0f;
        io.IniFilename = nullptr;
        io.Fonts->AddFontDefault();
        unsigned char* pixels = nullptr;
        int w = 0;
        int h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    ~HeadlessImGui() { ImGui::DestroyContext(ctx_); }
    HeadlessImGui(const HeadlessImGui&) = delete;
    HeadlessImGui& operator=(const HeadlessImGui&) = delete;

    ImGuiContext& context() { return *ctx_; }

    // One frame with `body` inside a full-size, undecorated window at (0, 0). Returns that
    // window's draw list, valid until the next frame.
    ImDrawList& frame(const std::function<void()>& body) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("test_window", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        list_ = ImGui::GetWindowDrawList();
        body();
        ImGui::End();
        ImGui::Render();
        return *list_;
    }

    void mouse_to(float x, float y) { ImGui::GetIO().AddMousePosEvent(x, y); }
    void mouse_button(bool down) { ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Left, down); }

    // A left click at `at`: move, press and release in frames of their own, then one frame
    // more, since a closed popup is gone only from the next frame on.
    template <class Frame>
    void click(ImVec2 at, Frame frame) {
        mouse_to(at.x, at.y);
        frame();
        mouse_button(true);
        frame();
        mouse_button(false);
        frame();
        frame();
    }

    // Exact vertex positions: no anti-aliasing fringes.
    static void exact_geometry() {
        ImGui::GetStyle().AntiAliasedLines = false;
        ImGui::GetStyle().AntiAliasedLinesUseTex = false;
        ImGui::GetStyle().AntiAliasedFill = false;
    }

private:
    ImGuiContext* ctx_;
    ImDrawList* list_ = nullptr;
};

// The vertices of one colour in the order the list draws them (by index buffer).
inline std::vector<ImDrawVert> vertices_of(const ImDrawList& list, ImU32 colour) {
    std::vector<ImDrawVert> out;
    std::vector<bool> seen(static_cast<std::size_t>(list.VtxBuffer.Size), false);
    for (const ImDrawIdx index : list.IdxBuffer) {
        const ImDrawVert& v = list.VtxBuffer[index];
        if (v.col == colour && !seen[index]) {
            seen[index] = true;
            out.push_back(v);
        }
    }
    return out;
}

// Vertices drawn without the font texture: shapes, not glyphs.
inline std::vector<ImDrawVert> shape_vertices_of(const ImDrawList& list, ImU32 colour) {
    const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
    std::vector<ImDrawVert> out;
    for (const ImDrawVert& v : vertices_of(list, colour)) {
        if (v.uv.x == white.x && v.uv.y == white.y) out.push_back(v);
    }
    return out;
}

// Vertices drawn with the font texture: glyphs.
inline std::vector<ImDrawVert> glyph_vertices_of(const ImDrawList& list, ImU32 colour) {
    const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
    std::vector<ImDrawVert> out;
    for (const ImDrawVert& v : vertices_of(list, colour)) {
        if (v.uv.x != white.x || v.uv.y != white.y) out.push_back(v);
    }
    return out;
}

// Position in the index buffer of the first triangle corner drawn in `colour`; -1 when none.
inline long first_drawn(const ImDrawList& list, ImU32 colour) {
    for (int i = 0; i < list.IdxBuffer.Size; ++i) {
        if (list.VtxBuffer[list.IdxBuffer[i]].col == colour) return i;
    }
    return -1;
}

// The identity of an item reached from `seed` through the pushed identities and label in `path`,
// for tests that activate an item by its identity.
inline ImGuiID id_in(ImGuiID seed, std::initializer_list<std::string_view> path) {
    ImGuiID id = seed;
    for (std::string_view part : path) id = ImHashStr(part.data(), part.size(), id);
    return id;
}

// The first active window whose name holds `part` (child windows are named after their parents).
inline ImGuiWindow* window_containing(std::string_view part) {
    for (ImGuiWindow* w : GImGui->Windows) {
        if (w->Active && std::string_view(w->Name).find(part) != std::string_view::npos) return w;
    }
    return nullptr;
}

}  // namespace test_ui
