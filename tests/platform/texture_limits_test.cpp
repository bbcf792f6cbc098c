// What a texture may be on a context, from the context's own answers, and the icon resampled to
// fit where it is beyond them.
#include "platform/texture_limits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(TextureLimits, PowerOfTwoSidesOnlyBefore20WithoutTheExtension) {
    const struct {
        const char* version;
        const char* extensions;
        int max_size;
        int want_max;
        bool want_power_of_two;
    } cases[] = {
        {"1.1.0", "GL_WIN_swap_hint GL_EXT_bgra GL_EXT_paletted_texture", 1024, 1024, true},  // Windows' own
        {"1.4 Mesa 22.3.6", "GL_ARB_multitexture GL_ARB_texture_non_power_of_two GL_EXT_bgra", 16384, 16384, false},
        {"1.4 Mesa 22.3.6", "GL_ARB_multitexture GL_EXT_bgra", 16384, 16384, true},
        {"1.4", "GL_ARB_texture_non_power_of_two", 8192, 8192, false},  // alone in the list
        {"1.4", "GL_ARB_texture_non_power_of_two_extra GL_XGL_ARB_texture_non_power_of_two", 8192, 8192, true},
        {"2.1 Mesa 22.3.6", "", 16384, 16384, false},
        {"4.5 (Core Profile) Mesa 22.3.6", "", 16384, 16384, false},
        {"1.1.0", "", 0, 64, true},  // no answer: the least every context takes
        {"", "", 2048, 2048, true},  // no version: assume the oldest
    };
    for (const auto& c : cases) {
        const platform::TextureLimits limits = platform::texture_limits_for(c.version, c.extensions, c.max_size);
        EXPECT_EQ(limits.max_side, c.want_max) << c.version << " / " << c.extensions;
        EXPECT_EQ(limits.power_of_two_sides, c.want_power_of_two) << c.version << " / " << c.extensions;
    }
}

TEST(TextureLimits, FitsAndPowerOfTwoFloor) {
    const platform::TextureLimits gdi{1024, true};
    const platform::TextureLimits mesa{16384, false};
    EXPECT_TRUE(platform::fits(gdi, 1024, 1024));
    EXPECT_TRUE(platform::fits(gdi, 256, 64));
    EXPECT_FALSE(platform::fits(gdi, 1024, 1194));
    EXPECT_FALSE(platform::fits(gdi, 2048, 512));
    EXPECT_FALSE(platform::fits(gdi, 1000, 512));
    EXPECT_TRUE(platform::fits(mesa, 1024, 1194));
    EXPECT_FALSE(platform::fits(mesa, 0, 16));
    for (const auto& [n, want] : {std::pair{1, 1}, {2, 2}, {3, 2}, {1023, 512}, {1024, 1024}, {16383, 8192}})
        EXPECT_EQ(platform::power_of_two_floor(n), want) << n;
}

// Each pixel's colour says where it came from: red its column, green its row.
platform::RgbaImage gradient(int width, int height) {
    platform::RgbaImage image{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels.insert(image.pixels.end(),
                                {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7, 255});
    return image;
}

TEST(TextureLimits, AnImageBeyondTheLimitsIsResampledToTheLargestThatFits) {
    const struct {
        int width, height;
        platform::TextureLimits limits;
        int want_width, want_height;
    } cases[] = {
        {256, 256, {1024, true}, 256, 256},  // the icon, as it is
        {200, 100, {16384, false}, 200, 100}, {200, 100, {1024, true}, 128, 64},
        {200, 100, {64, false}, 64, 64},      {3, 1, {1024, true}, 2, 1},
    };
    for (const auto& c : cases) {
        const platform::RgbaImage fitted = platform::fit_texture(gradient(c.width, c.height), c.limits);
        EXPECT_EQ(fitted.width, c.want_width) << c.width << "x" << c.height;
        EXPECT_EQ(fitted.height, c.want_height) << c.width << "x" << c.height;
        ASSERT_EQ(fitted.pixels.size(), static_cast<std::size_t>(fitted.width) * fitted.height * 4);
        // The nearest source pixel: the last one of a row and a column comes from near the end.
        const std::size_t last = fitted.pixels.size() - 4;
        EXPECT_GE(fitted.pixels[last], (c.width - 1) * (fitted.width - 1) / fitted.width);
        EXPECT_GE(fitted.pixels[last + 1], (c.height - 1) * (fitted.height - 1) / fitted.height);
        EXPECT_EQ(fitted.pixels[last + 2], 7);
    }
}

}  // namespace
