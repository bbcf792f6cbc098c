#include "ui/glyph_demand.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <utility>

#include "platform/text.h"

namespace ui {

BuiltAtlas build_atlas(std::shared_ptr<const FontFaces> faces, float dpi_scale, const std::vector<char32_t>& added,
                       const platform::TextureLimits& limits, int first_plan) {
    BuiltAtlas built;
    built.atlas = std::make_unique<ImFontAtlas>();
    built.fonts = build_fonts(*built.atlas, std::move(faces), dpi_scale, added, limits, first_plan);
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    built.atlas->GetTexDataAsRGBA32(&pixels, &width, &height);
    return built;
}

GlyphDemand::~GlyphDemand() {
    if (build_.valid()) build_.wait();
}

void GlyphDemand::note(std::string_view text, const FontSet& fonts) {
    const ImFont* atlas_font = fonts.proportional.empty() ? nullptr : fonts.proportional.front().font;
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
        if (c > IM_UNICODE_CODEPOINT_MAX || known(c)) continue;
        mark(c);
        if (atlas_font == nullptr || atlas_font->FindGlyphNoFallback(static_cast<ImWchar>(c)) != nullptr) continue;
        if (fonts.faces && fonts.faces->has_glyph(c)) pending_.push_back(c);
    }
}

void GlyphDemand::start_build(const FontSet& fonts, const platform::TextureLimits& limits) {
    if (building() || pending_.empty()) return;
    in_build_ = std::exchange(pending_, {});
    std::vector<char32_t> added = fonts.added;
    added.insert(added.end(), in_build_.begin(), in_build_.end());
    try {
        build_ = std::async(std::launch::async, build_atlas, fonts.faces, fonts.dpi_scale, std::move(added), limits,
                            fonts.plan);
    } catch (const std::exception&) {
        // No thread to be had: these characters stay the fallback glyph rather than asking
        // for a build every frame.
        in_build_.clear();
    }
}

void GlyphDemand::look_again() { std::fill(known_.begin(), known_.end(), 0); }

std::optional<BuiltAtlas> GlyphDemand::take_built(const FontSet& current) {
    if (!building() || build_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
    std::vector<char32_t> built_chars = std::exchange(in_build_, {});
    BuiltAtlas built;
    try {
        built = build_.get();
    } catch (const std::exception&) {
        return std::nullopt;  // out of memory on the worker: the current atlas keeps drawing
    }
    if (built.fonts.dpi_scale == current.dpi_scale) return built;
    pending_.insert(pending_.end(), built_chars.begin(), built_chars.end());
    return std::nullopt;
}

}  // namespace ui
