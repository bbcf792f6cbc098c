#include "main/icon.h"

#include <climits>
#include <cstddef>
#include <utility>

// The icon is the only image the program decodes, and only from memory.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
// Far above any icon, and low enough that a forged header cannot ask for gigabytes.
#define STBI_MAX_DIMENSIONS 4096
#include <stb/stb_image.h>

extern const std::uint8_t icon_png[];
extern const std::size_t icon_png_size;

namespace app {

std::span<const std::uint8_t> embedded_icon_png() { return {icon_png, icon_png_size}; }

std::optional<platform::RgbaImage> try_decode_icon(std::span<const std::uint8_t> png) {
    if (png.empty() || png.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    int width = 0;
    int height = 0;
    int channels_in_file = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels_in_file, 4);
    if (pixels == nullptr) return std::nullopt;
    platform::RgbaImage image;
    image.width = width;
    image.height = height;
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    image.pixels.assign(pixels, pixels + bytes);
    stbi_image_free(pixels);
    return image;
}

platform::RgbaImage decode_icon(std::span<const std::uint8_t> png) {
    if (auto image = try_decode_icon(png)) return std::move(*image);
    return platform::RgbaImage{1, 1, {0, 255, 102, 255}};
}

}  // namespace app
