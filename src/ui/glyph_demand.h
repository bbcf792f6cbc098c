#pragma once
// Glyphs on demand. The atlas starts with a fixed set of characters; the texts about to be
// drawn are noted here, and a character that the atlas lacks but a loaded face has is added by
// building a new atlas on a worker thread, from the kept faces, while the current one draws;
// between two frames the finished one takes its place (ui/atlas_swap.h). The toolkit tells
// nobody when it draws a missing glyph, so the texts are scanned: every character is looked at
// once, and one that no face has is remembered, so it never asks for a build again.
//
// Once a build has had to leave characters out (the atlas is full at the renderer's largest
// texture), adding more is pointless: the atlas is built again from the characters drawn in the
// last two frames instead, so that what is on screen gets its glyphs. Such a build comes at most
// once per kScreenBuildInterval, and only when a character is drawn that neither the atlas nor
// the last such build had.
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <stop_token>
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
                       const platform::TextureLimits& limits, int first_plan, std::stop_token stop = {});

inline constexpr std::chrono::seconds kScreenBuildInterval{3};
// Builds in a row whose atlas was refused or failed, after which their characters stay the
// fallback glyph: a texture that never uploads must not rebuild for ever.
inline constexpr int kGlyphBuildRetries = 2;

class GlyphDemand {
public:
    using Clock = std::chrono::steady_clock;

    GlyphDemand() = default;
    GlyphDemand(const GlyphDemand&) = delete;
    GlyphDemand& operator=(const GlyphDemand&) = delete;
    ~GlyphDemand();  // stops a build that runs between two bakes and waits for it

    // The characters noted from now on are the next frame's.
    void begin_frame();
    // Notes the characters of a UTF-8 text drawn in this frame (what does not decode counts as
    // U+FFFD).
    void note(std::string_view text, const FontSet& fonts);
    // True when a noted character waits for the next build to start.
    bool pending() const { return !pending_.empty(); }
    // True while a build runs.
    bool building() const { return build_.valid(); }
    // How long from `now` until start_build starts a build (zero: at once); none while one runs
    // or nothing waits.
    std::optional<Clock::duration> next_build_in(Clock::time_point now) const;
    // Starts a build on a worker thread, at the fonts' scale and from their plan, unless one runs
    // or nothing waits: of the fonts' characters and the waiting ones, or, once the atlas is
    // full, of the characters drawn in the last two frames. Characters noted from now on wait
    // for the next build.
    void start_build(const FontSet& fonts, const platform::TextureLimits& limits, Clock::time_point now);
    // Forgets which characters were looked at, so that the texts drawn next are looked at
    // once more: an atlas at another scale holds what fitted there, which can be more or fewer
    // of the characters added so far.
    void look_again();
    // The finished build, once; none while it runs or when none was started. A build for another
    // scale than the current fonts' is dropped, and its characters wait for the next one; the
    // characters of a build that failed are asked for again.
    std::optional<BuiltAtlas> take_built(const FontSet& current);
    // After the upload of the atlas take_built gave: when refused, its characters are asked for
    // again (kGlyphBuildRetries times in a row at most).
    void settled(bool uploaded);

private:
    // One bit per code point.
    class CodePoints {
    public:
        bool has(char32_t c) const { return (bits_[c / 64] >> (c % 64)) & 1u; }
        void add(char32_t c) { bits_[c / 64] |= std::uint64_t{1} << (c % 64); }
        void remove(char32_t c) { bits_[c / 64] &= ~(std::uint64_t{1} << (c % 64)); }
        void clear();

    private:
        std::vector<std::uint64_t> bits_ = std::vector<std::uint64_t>((IM_UNICODE_CODEPOINT_MAX + 64) / 64, 0);
    };
    // The distinct characters of one frame, in the order drawn.
    struct FrameChars {
        CodePoints set;
        std::vector<char32_t> order;
    };

    void noted_new(char32_t c, const FontSet& fonts);
    std::vector<char32_t> drawn_recently() const;
    void start_screen_build(const FontSet& fonts, const platform::TextureLimits& limits, Clock::time_point now);
    void launch(const FontSet& fonts, std::vector<char32_t> added, const platform::TextureLimits& limits);
    // A build lost (it failed, or its atlas was refused) while the current atlas stays: its
    // characters are asked for again, kGlyphBuildRetries times in a row at most.
    void give_back(const std::vector<char32_t>& chars);

    CodePoints known_;  // in the atlas, waiting, in the build, or in no face
    FrameChars frames_[2];
    int frame_ = 0;  // frames_[frame_] is this frame's
    std::vector<char32_t> pending_;
    std::vector<char32_t> in_build_;  // what the running build was asked for beyond the fonts it started from
    bool screen_build_ = false;       // the running build is of the drawn characters alone
    std::vector<char32_t> taken_;     // what the build last taken was asked for, until settled
    bool forget_known_ = false;       // the atlas taken may lack what the one before had: look again once it is up
    bool full_ = false;               // the last build taken left characters out
    bool fresh_ = false;              // while full: a character drawn that the atlas and the last screen build lacked
    std::vector<char32_t> screen_tried_;  // sorted: the last screen build's characters
    Clock::time_point next_screen_build_{};
    int failures_ = 0;  // builds in a row refused or failed
    std::stop_source stop_;
    std::future<BuiltAtlas> build_;
};

}  // namespace ui
