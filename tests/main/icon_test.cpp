#include "main/icon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(Icon, EmbeddedIconDecodesToFullSizeRgba) {
    const auto image = app::try_decode_icon(app::embedded_icon_png());
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 256);
    EXPECT_EQ(image->height, 256);
    ASSERT_EQ(image->pixels.size(), 256u * 256u * 4u);
    // The corners are transparent so the frame's rounded outline shows on any background.
    EXPECT_EQ(image->pixels[3], 0);
    // The centre of the screen is opaque.
    EXPECT_EQ(image->pixels[(128 * 256 + 128) * 4 + 3], 255);
}

TEST(Icon, UndecodableBytesGiveTheGreenPixel) {
    const auto png = app::embedded_icon_png();
    const std::vector<std::uint8_t> truncated(png.begin(), png.begin() + png.size() / 2);
    const std::vector<std::uint8_t> garbage = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    // A PNG signature and header that claims an image far too large to allocate.
    const std::vector<std::uint8_t> huge = {0x89, 'P',  'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0,    0,    0,
                                            13,   'I',  'H', 'D', 'R',  0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF,
                                            0xFF, 0xFF, 8,   6,   0,    0,    0,    0,    0,    0,    0};
    const std::vector<std::vector<std::uint8_t>> cases = {{}, garbage, truncated, huge};
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        EXPECT_FALSE(app::try_decode_icon(bytes).has_value());
        const auto image = app::decode_icon(bytes);
        EXPECT_EQ(image.width, 1);
        EXPECT_EQ(image.height, 1);
        EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{0, 255, 102, 255}));
    }
}

}  // namespace
