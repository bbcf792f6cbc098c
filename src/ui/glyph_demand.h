#pragma once
// Glyphs on demand. The atlas starts with a fixed set of characters; the texts about to be
// drawn are noted here, and a character that the atlas lacks but a loaded face has is added by
// building the atlas again between two frames. The toolkit tells nobody when it draws a
// missing glyph, so the texts are scanned: every character is looked at once, and one that no
// face has is remembered, so it never asks for a build again.
#include <cstdint>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "ui/widgets/fonts.h"

namespace ui {

class GlyphDemand {
public:
    // Notes the characters of a UTF-8 text (what does not decode counts as U+FFFD).
    void note(std::string_view text, const FontSet& fonts);
    // True when a noted character waits for the next build.
    bool pending() const { return !pending_.empty(); }
    // Builds the atlas again with the waiting characters added, at the set's scale, and replaces
    // `fonts`. Outside a frame only; the caller uploads the texture again. False, and nothing
    // done, when nothing waits.
    bool apply(ImFontAtlas& atlas, FontSet& fonts);

private:
    bool known(char32_t c) const { return (known_[c / 64] >> (c % 64)) & 1u; }
    void mark(char32_t c) { known_[c / 64] |= std::uint64_t{1} << (c % 64); }

    // One bit per code point: in the atlas, waiting, or in no face.
    std::vector<std::uint64_t> known_ = std::vector<std::uint64_t>((IM_UNICODE_CODEPOINT_MAX + 64) / 64, 0);
    std::vector<char32_t> pending_;
};

}  // namespace ui
