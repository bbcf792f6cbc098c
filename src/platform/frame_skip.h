#pragma once
// Whether a finished frame has to reach the screen. The toolkit runs every frame the repaint
// schedule asks for, but a frame whose draw data equals that of the frame on screen would
// draw the same pixels again; the host renders and swaps only frames that differ, or when the
// window has a reason to repaint whatever the frame holds.
#include <array>
#include <cstdint>
#include <optional>

struct ImDrawData;

namespace platform {

// A 64-bit hash of what decides a frame's pixels, texture contents aside: the clear colour,
// the display rectangle and scale, and for each draw list its vertices, indices and commands
// (clip rectangle, texture, offsets, element count, callback).
std::uint64_t frame_hash(const ImDrawData& data, const std::array<float, 4>& clear_rgba);

class PresentGate {
public:
    // The window must show the next frame whatever it holds: it was uncovered (WM_PAINT),
    // resized or moved to another scale, or a texture was uploaded or the font atlas rebuilt,
    // so what is on screen or in a texture no longer matches the last frame presented.
    void invalidate() { must_present_ = true; }

    // Called once per finished frame: whether to render and swap it. True for the first
    // frame, after invalidate(), and when the hash differs from the last presented frame's;
    // a frame presented becomes the one the next frames are compared with.
    bool should_present(std::uint64_t hash);

private:
    std::optional<std::uint64_t> presented_;
    bool must_present_ = true;
};

}  // namespace platform
