#pragma once
// Glyphs on demand. The atlas starts with a fixed set of characters; the texts about to be
// drawn are noted here, and a character that the atlas lacks but a loaded face has is added by
// building a new atlas on a worker thread, from the kept faces, while the current one draws;
// between two frames the finished one takes its place (ui/atlas_swap.h). The toolkit tells
// nobody when it draws a missing glyph, so the texts are scanned: every character is looked at
// once, and one that no face has is remembered, so it never asks for a build again.
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "platform/gui_host.h"
#include "ui/widgets/fonts.h"

namespace ui {

// A built atlas with its RGBA pixels made, ready to be uploaded, and the fonts baked into it.
struct BuiltAtlas {
    std::unique_ptr<ImFontAtlas> atlas;
    FontSet fonts;
};

// Builds a new atlas (build_fonts) and makes its RGBA pixels. Touches no toolkit context, so it
// runs on any thread.
BuiltAtlas build_atlas(std::shared_ptr<const FontFaces> faces, float dpi_scale, const std::vector<char32_t>& added,
                       const platform::TextureLimits& limits, int first_plan);

class GlyphDemand {
public:
    GlyphDemand() = default;
    GlyphDemand(const GlyphDemand&) = delete;
    GlyphDemand& operator=(const GlyphDemand&) = delete;
    ~GlyphDemand();  // waits for a build that runs

    // Notes the characters of a UTF-8 text (what does not decode counts as U+FFFD).
    void note(std::string_view text, const FontSet& fonts);
    // True when a noted character waits for the next build to start.
    bool pending() const { return !pending_.empty(); }
    // True while a build runs.
    bool building() const { return build_.valid(); }
    // Starts a build of the fonts' characters and the waiting ones on a worker thread, at the
    // fonts' scale and from their plan, unless one runs or nothing waits. Characters noted from
    // now on wait for the next build.
    void start_build(const FontSet& fonts, const platform::TextureLimits& limits);
    // Forgets which characters were looked at, so that the texts drawn next are looked at
    // once more: an atlas at another scale holds what fitted there, which can be more or fewer
    // of the characters added so far.
    void look_again();
    // The finished build, once; none while it runs or when none was started. A build for another
    // scale than the current fonts' is dropped, and its characters wait for the next one.
    std::optional<BuiltAtlas> take_built(const FontSet& current);

private:
    bool known(char32_t c) const { return (known_[c / 64] >> (c % 64)) & 1u; }
    void mark(char32_t c) { known_[c / 64] |= std::uint64_t{1} << (c % 64); }

    // One bit per code point: in the atlas, waiting, in the build, or in no face.
    std::vector<std::uint64_t> known_ = std::vector<std::uint64_t>((IM_UNICODE_CODEPOINT_MAX + 64) / 64, 0);
    std::vector<char32_t> pending_;
    std::vector<char32_t> in_build_;
    std::future<BuiltAtlas> build_;
};

}  // namespace ui
