#include "ui/glyph_demand.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/text.h"

namespace ui {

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

bool GlyphDemand::apply(ImFontAtlas& atlas, FontSet& fonts) {
    if (pending_.empty()) return false;
    std::vector<char32_t> added = fonts.added;
    added.insert(added.end(), pending_.begin(), pending_.end());
    pending_.clear();
    fonts = build_fonts(atlas, fonts.faces, fonts.dpi_scale, std::move(added));
    return true;
}

}  // namespace ui
