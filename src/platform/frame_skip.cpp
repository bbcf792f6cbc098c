/*
 * Hashes a frame's draw data and decides from it whether to present: frame_hash runs the clear
 * colour, the display rectangle and scale, then each draw list's vertex and index bytes and
 * commands through one Hasher, and PresentGate compares that hash with the last presented frame's.
 */
#include "platform/frame_skip.h"

#include <imgui.h>

#include <cstring>

namespace platform {
namespace {

// Word at a time: a frame holds up to megabytes of vertices and is hashed several times a
// second, so the mix is one 64 x 64 -> 128-bit multiply per eight bytes.
class Hasher {
public:
    void word(std::uint64_t w) {
        // The word is mixed with the state and the offset, multiplied out to 128 bits, and the two
        // halves are folded back into 64 by xor.
        const unsigned __int128 product = static_cast<unsigned __int128>(state_ ^ w ^ kOffset) * kPrime;
        state_ = static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
    }

    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        // The length goes in first: 3 bytes and 4 bytes whose extra byte is zero fill the same
        // last word, but their lengths differ.
        word(size);
        for (; size >= 8; p += 8, size -= 8) {
            std::uint64_t w = 0;
            std::memcpy(&w, p, 8);
            word(w);
        }
        if (size > 0) {
            std::uint64_t w = 0;
            std::memcpy(&w, p, size);
            word(w);
        }
    }

    void number(float f) {
        // The float's bit pattern is hashed, so 0.0 and -0.0 count as different.
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        word(bits);
    }
    void vec2(const ImVec2& v) {
        number(v.x);
        number(v.y);
    }

    std::uint64_t value() const { return state_; }

private:
    static constexpr std::uint64_t kOffset = 0xa0761d6478bd642full;
    static constexpr std::uint64_t kPrime = 0xe7037ed1a0b428dbull;
    std::uint64_t state_ = 0x8ebc6af09c88c6e3ull;
};

void hash_command(Hasher& h, const ImDrawCmd& cmd) {
    for (float edge : {cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z, cmd.ClipRect.w}) h.number(edge);
    // Handles and pointers go in as values: which texture is bound counts, not what it holds.
    h.word(reinterpret_cast<std::uintptr_t>(cmd.TextureId));
    h.word(cmd.VtxOffset);
    h.word(cmd.IdxOffset);
    h.word(cmd.ElemCount);
    h.word(reinterpret_cast<std::uintptr_t>(cmd.UserCallback));
    h.word(reinterpret_cast<std::uintptr_t>(cmd.UserCallbackData));
}

}  // namespace

std::uint64_t frame_hash(const ImDrawData& data, const std::array<float, 4>& clear_rgba) {
    Hasher h;
    for (float channel : clear_rgba) h.number(channel);
    h.vec2(data.DisplayPos);
    h.vec2(data.DisplaySize);
    h.vec2(data.FramebufferScale);
    // List and command counts are hashed too, so the same bytes split differently across lists
    // give another hash.
    h.word(static_cast<std::uint64_t>(data.CmdLists.Size));
    for (const ImDrawList* list : data.CmdLists) {
        // ImDrawVert (two positions and a colour) and the indices have no padding bytes.
        h.bytes(list->VtxBuffer.Data, static_cast<std::size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
        h.bytes(list->IdxBuffer.Data, static_cast<std::size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
        h.word(static_cast<std::uint64_t>(list->CmdBuffer.Size));
        for (const ImDrawCmd& cmd : list->CmdBuffer) hash_command(h, cmd);
    }
    return h.value();
}

bool PresentGate::should_present(std::uint64_t hash) {
    // presented_ starts empty and must_present_ starts true, so the first frame passes either
    // test.
    if (!must_present_ && presented_ == hash) return false;
    must_present_ = false;
    presented_ = hash;
    return true;
}

}  // namespace platform
