// The atlas within the renderer's largest texture, with the faces of the Wine test prefix: power
// of two sides where the context needs them, the small starting set where the whole one does not
// fit, a later plan for characters on demand that the first does not hold, and characters past
// every plan's room left out one by one, never the atlas.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/texture_limits.h"
#include "support/wine_fonts.h"
#include "ui/widgets/fonts.h"

namespace {

const std::shared_ptr<const ui::FontFaces>& prefix_faces() {
    static const auto faces =
        std::make_shared<const ui::FontFaces>(ui::load_font_faces(test_fonts::wine_prefix_reader(PELLORA_SOURCE_DIR)));
    return faces;
}

// Windows' own software OpenGL, as it reports itself.
constexpr platform::TextureLimits kGdiGeneric{1024, true};

std::vector<const ImFont*> baked_fonts(const ui::FontSet& fonts) {
    std::vector<const ImFont*> out;
    for (const auto* family : {&fonts.proportional, &fonts.monospace})
        for (const ui::BakedFont& baked : *family) out.push_back(baked.font);
    return out;
}

// Characters of the set that a face has but a baked font lacks.
std::vector<char32_t> missing(const ui::FontSet& fonts, const std::vector<char32_t>& chars) {
    std::vector<char32_t> out;
    for (const char32_t c : chars) {
        if (!prefix_faces()->has_glyph(c)) continue;
        for (const ImFont* font : baked_fonts(fonts)) {
            if (font->FindGlyphNoFallback(static_cast<ImWchar>(c)) == nullptr) {
                out.push_back(c);
                break;
            }
        }
    }
    return out;
}

std::vector<char32_t> chars_of(const std::vector<ImWchar>& ranges) {
    std::vector<char32_t> out;
    for (std::size_t k = 0; k + 1 < ranges.size() && ranges[k] != 0; k += 2)
        for (char32_t c = ranges[k]; c <= ranges[k + 1]; ++c) out.push_back(c);
    return out;
}

// Kanji beyond both starting sets, in code point order.
std::vector<char32_t> rare_kanji(std::size_t count) {
    const std::vector<char32_t> whole = chars_of(ui::glyph_ranges());
    std::vector<char32_t> out;
    for (char32_t c = 0x4E00; c <= 0x9FFF && out.size() < count; ++c)
        if (prefix_faces()->has_glyph(c) && std::find(whole.begin(), whole.end(), c) == whole.end()) out.push_back(c);
    return out;
}

TEST(AtlasPlan, TheAtlasFitsTheLargestTextureAtEveryScale) {
    ASSERT_TRUE(prefix_faces()->jp) << "a face of scripts/wine-fonts is missing: run scripts/setup";
    const std::vector<char32_t> small = chars_of(ui::small_glyph_ranges());
    const std::vector<char32_t> whole = chars_of(ui::glyph_ranges());
    struct Case {
        float scale;
        platform::TextureLimits limits;
        int plan;  // 0 whole start; 1 small start; 2 and no heading size; 3 and no monospace family
    };
    const Case cases[] = {
        {1.0f, {}, 0},          {1.0f, kGdiGeneric, 1},  {1.5f, kGdiGeneric, 1},
        {2.0f, kGdiGeneric, 1}, {2.0f, {2048, true}, 1}, {3.0f, kGdiGeneric, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale * 100 << " %, limit " << c.limits.max_side
                                        << (c.limits.power_of_two_sides ? " power of two" : ""));
        ImFontAtlas atlas;
        const ui::FontSet fonts = ui::build_fonts(atlas, prefix_faces(), c.scale, {}, c.limits);
        EXPECT_TRUE(platform::fits(c.limits, atlas.TexWidth, atlas.TexHeight))
            << atlas.TexWidth << "x" << atlas.TexHeight;
        EXPECT_EQ(fonts.plan, c.plan) << atlas.TexWidth << "x" << atlas.TexHeight;
        EXPECT_EQ(fonts.jp_font_path, prefix_faces()->jp->path);
        EXPECT_EQ(missing(fonts, c.plan == 0 ? whole : small), std::vector<char32_t>{});
    }
}

// Characters asked for after the start, at scales where the plan that fitted the start has no
// room for them all: a later plan that holds them all is taken, else the one that holds the
// most, which leaves out the latest asked; the starting set, with the program's texts, stays.
TEST(AtlasPlan, CharactersAskedForLaterMoveTheAtlasToThePlanThatHoldsThem) {
    ASSERT_TRUE(prefix_faces()->jp) << "a face of scripts/wine-fonts is missing: run scripts/setup";
    const std::vector<char32_t> wanted = rare_kanji(2000);
    ASSERT_EQ(wanted.size(), 2000u);
    constexpr int kLastPlan = 3;
    struct Case {
        float scale;
        bool all_fit;
    };
    for (const Case& c : {Case{1.5f, true}, Case{2.0f, true}, Case{2.5f, false}, Case{3.0f, false}}) {
        SCOPED_TRACE(testing::Message() << c.scale * 100 << " %");
        ImFontAtlas atlas;
        const ui::FontSet start = ui::build_fonts(atlas, prefix_faces(), c.scale, {}, kGdiGeneric);
        const ui::FontSet fonts = ui::build_fonts(atlas, prefix_faces(), c.scale, wanted, kGdiGeneric, start.plan);
        EXPECT_TRUE(platform::fits(kGdiGeneric, atlas.TexWidth, atlas.TexHeight))
            << atlas.TexWidth << "x" << atlas.TexHeight;
        EXPECT_GT(fonts.plan, start.plan);
        EXPECT_EQ(missing(fonts, chars_of(ui::small_glyph_ranges())), std::vector<char32_t>{});
        EXPECT_EQ(fonts.added.size() == wanted.size(), c.all_fit) << fonts.added.size();
        EXPECT_EQ(fonts.added, std::vector<char32_t>(wanted.begin(),
                                                     wanted.begin() + static_cast<std::ptrdiff_t>(fonts.added.size())));
        EXPECT_EQ(missing(fonts, fonts.added), std::vector<char32_t>{});
        if (c.all_fit) continue;
        // None of the plans holds them all: the last, which bakes the fewest sizes, holds the most.
        EXPECT_EQ(fonts.plan, kLastPlan);
        const std::vector<char32_t> left_out(wanted.begin() + static_cast<std::ptrdiff_t>(fonts.added.size()),
                                             wanted.end());
        EXPECT_EQ(missing(fonts, left_out), left_out);
    }
}

}  // namespace
