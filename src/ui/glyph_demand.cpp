#include "ui/glyph_demand.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

#include "platform/text.h"

namespace ui {

BuiltAtlas build_atlas(std::shared_ptr<const FontFaces> faces, float dpi_scale, const std::vector<char32_t>& added,
                       const platform::TextureLimits& limits, int first_plan, std::stop_token stop) {
    BuiltAtlas built;
    built.atlas = std::make_unique<ImFontAtlas>();
    built.fonts = build_fonts(*built.atlas, std::move(faces), dpi_scale, added, limits, first_plan, std::move(stop));
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    built.atlas->GetTexDataAsRGBA32(&pixels, &width, &height);
    return built;
}

void GlyphDemand::CodePoints::clear() { std::fill(bits_.begin(), bits_.end(), 0); }

GlyphDemand::~GlyphDemand() {
    stop_.request_stop();
    if (build_.valid()) build_.wait();
}

void GlyphDemand::begin_frame() {
    frame_ ^= 1;
    FrameChars& next = frames_[frame_];
    for (const char32_t c : next.order) next.set.remove(c);
    next.order.clear();
}

void GlyphDemand::note(std::string_view text, const FontSet& fonts) {
    FrameChars& drawn = frames_[frame_];
    std::size_t pos = 0;
    while (pos < text.size()) {
        // ASCII is in every face and always baked; most texts are nothing else, so it is
        // passed over eight bytes at a time (this scan runs over every drawn text each frame).
        std::uint64_t word = 0;
        if (pos + sizeof word <= text.size()) {
            std::memcpy(&word, text.data() + pos, sizeof word);
            if ((word & 0x8080808080808080u) == 0) {
                pos += sizeof word;
                continue;
            }
        }
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const char32_t c = platform::decode_utf8_at(text, pos);
        if (c > IM_UNICODE_CODEPOINT_MAX) continue;
        if (!drawn.set.has(c)) {
            drawn.set.add(c);
            drawn.order.push_back(c);
        }
        if (!known_.has(c)) noted_new(c, fonts);
    }
}

namespace {

// The atlas has the character in one of its families (a character only the monospace face has
// is baked there and nowhere else).
bool in_atlas(const FontSet& fonts, char32_t c) {
    for (const std::vector<BakedFont>* family : {&fonts.proportional, &fonts.monospace})
        if (!family->empty() && family->front().font->FindGlyphNoFallback(static_cast<ImWchar>(c)) != nullptr)
            return true;
    return false;
}

}  // namespace

void GlyphDemand::noted_new(char32_t c, const FontSet& fonts) {
    known_.add(c);
    if (fonts.proportional.empty() || in_atlas(fonts, c)) return;
    if (!fonts.faces || !fonts.faces->has_glyph(c)) return;
    if (!full_)
        pending_.push_back(c);
    else if (!std::binary_search(screen_tried_.begin(), screen_tried_.end(), c))
        fresh_ = true;
}

std::optional<GlyphDemand::Clock::duration> GlyphDemand::next_build_in(Clock::time_point now) const {
    if (building()) return std::nullopt;
    if (full_) {
        if (!fresh_) return std::nullopt;
        return std::max(Clock::duration::zero(), next_screen_build_ - now);
    }
    if (pending_.empty()) return std::nullopt;
    return Clock::duration::zero();
}

void GlyphDemand::start_build(const FontSet& fonts, const platform::TextureLimits& limits, Clock::time_point now) {
    if (building()) return;
    if (full_) {
        if (fresh_ && now >= next_screen_build_) start_screen_build(fonts, limits, now);
        return;
    }
    if (pending_.empty()) return;
    in_build_ = std::exchange(pending_, {});
    std::vector<char32_t> added = fonts.added;
    added.insert(added.end(), in_build_.begin(), in_build_.end());
    launch(fonts, std::move(added), limits);
}

// This frame's characters, then those only the frame before drew.
std::vector<char32_t> GlyphDemand::drawn_recently() const {
    const FrameChars& now = frames_[frame_];
    std::vector<char32_t> out = now.order;
    for (const char32_t c : frames_[frame_ ^ 1].order)
        if (!now.set.has(c)) out.push_back(c);
    return out;
}

void GlyphDemand::start_screen_build(const FontSet& fonts, const platform::TextureLimits& limits,
                                     Clock::time_point now) {
    in_build_ = drawn_recently();
    screen_tried_ = in_build_;
    std::sort(screen_tried_.begin(), screen_tried_.end());
    pending_.clear();
    fresh_ = false;
    next_screen_build_ = now + kScreenBuildInterval;
    screen_build_ = true;
    launch(fonts, in_build_, limits);
}

void GlyphDemand::launch(const FontSet& fonts, std::vector<char32_t> added, const platform::TextureLimits& limits) {
    try {
        build_ = std::async(std::launch::async, build_atlas, fonts.faces, fonts.dpi_scale, std::move(added), limits,
                            fonts.plan, stop_.get_token());
    } catch (const std::exception&) {
        // No thread to be had: these characters stay the fallback glyph rather than asking
        // for a build every frame.
        in_build_.clear();
        screen_build_ = false;
    }
}

void GlyphDemand::look_again() {
    known_.clear();
    full_ = false;
    fresh_ = false;
    screen_tried_.clear();
}

void GlyphDemand::give_back(const std::vector<char32_t>& chars) {
    // The current atlas keeps drawing: what made the lost one full or fresh is no longer known.
    full_ = false;
    fresh_ = false;
    screen_tried_.clear();
    forget_known_ = false;
    if (failures_++ >= kGlyphBuildRetries) return;
    for (const char32_t c : chars) known_.remove(c);
}

std::optional<BuiltAtlas> GlyphDemand::take_built(const FontSet& current) {
    if (!building() || build_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
    const bool screen = std::exchange(screen_build_, false);
    std::vector<char32_t> asked = std::exchange(in_build_, {});
    BuiltAtlas built;
    try {
        built = build_.get();
    } catch (const std::exception&) {
        give_back(asked);  // out of memory on the worker
        return std::nullopt;
    }
    if (built.fonts.dpi_scale != current.dpi_scale) {
        if (!screen) pending_.insert(pending_.end(), asked.begin(), asked.end());
        return std::nullopt;
    }
    // A build from the screen, or in another plan, may lack characters the atlas before had:
    // once it is on screen, every character drawn is looked at again.
    forget_known_ = screen || built.fonts.plan != current.plan;
    full_ = built.fonts.left_out > 0;
    fresh_ = full_ && !screen;  // characters left out of an addition: the screen's turn
    taken_ = std::move(asked);
    return built;
}

void GlyphDemand::settled(bool uploaded) {
    std::vector<char32_t> taken = std::exchange(taken_, {});
    if (uploaded) {
        failures_ = 0;
        if (std::exchange(forget_known_, false)) known_.clear();
        return;
    }
    give_back(taken);  // the atlas before is back
}

}  // namespace ui
