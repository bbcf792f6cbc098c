/*
 * Turns an OpenGL context's answers into TextureLimits and makes images fit them.
 * texture_limits_for builds the limits from the version text, the extension list and the reported
 * maximum side. fits checks a size against them. fit_texture returns the image unchanged when it
 * fits; otherwise it resamples by nearest pixel to sides capped at max_side and, where required,
 * lowered to a power of two.
 */
#include "platform/texture_limits.h"

#include <algorithm>
#include <cstddef>

#include "platform/gl_renderer_choice.h"

namespace platform {
namespace {

// The least cap ever used, so a reported size of 0 or less still gives a usable limit.
constexpr int kLeastMaxTextureSize = 64;
constexpr std::string_view kNonPowerOfTwoExtension = "GL_ARB_texture_non_power_of_two";

// The extension list is names separated by spaces: a name that only begins like this one counts not.
bool has_extension(std::string_view extensions, std::string_view name) {
    std::size_t at = 0;
    while ((at = extensions.find(name, at)) != std::string_view::npos) {
        const std::size_t end = at + name.size();
        const bool starts = at == 0 || extensions[at - 1] == ' ';
        const bool ends = end == extensions.size() || extensions[end] == ' ';
        if (starts && ends) return true;
        // Resuming after the match skips a longer name that merely starts with this one, such as
        // the name followed by "_x".
        at = end;
    }
    return false;
}

bool is_power_of_two(int n) { return n > 0 && (n & (n - 1)) == 0; }

// The side an image's side becomes: capped, and lowered to a power of two where required.
int fitted_side(int side, const TextureLimits& limits) {
    int fitted = std::min(side, limits.max_side);
    if (limits.power_of_two_sides) fitted = power_of_two_floor(fitted);
    // Keeps a side of 0 or less from giving an empty texture: with power-of-two sides off, 0
    // becomes 1.
    return std::max(fitted, 1);
}

}  // namespace

TextureLimits texture_limits_for(std::string_view gl_version, std::string_view extensions, int max_texture_size) {
    TextureLimits limits;
    limits.max_side = std::max(max_texture_size, kLeastMaxTextureSize);
    limits.power_of_two_sides =
        gl_version_number(gl_version) < 200 && !has_extension(extensions, kNonPowerOfTwoExtension);
    return limits;
}

bool fits(const TextureLimits& limits, int width, int height) {
    if (width <= 0 || height <= 0 || width > limits.max_side || height > limits.max_side) return false;
    return !limits.power_of_two_sides || (is_power_of_two(width) && is_power_of_two(height));
}

int power_of_two_floor(int n) {
    // Comparing with n / 2 stops doubling before p could overflow; for n = 100, p stops at 64.
    int p = 1;
    while (p <= n / 2) p *= 2;
    return p;
}

RgbaImage fit_texture(const RgbaImage& image, const TextureLimits& limits) {
    if (fits(limits, image.width, image.height)) return image;
    RgbaImage out;
    out.width = fitted_side(image.width, limits);
    out.height = fitted_side(image.height, limits);
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    for (int y = 0; y < out.height; ++y) {
        // Nearest source row, taken in long long so the product cannot overflow int; 1500 rows to
        // 1024 maps row 1023 to row 1498.
        const auto sy = static_cast<std::size_t>(static_cast<long long>(y) * image.height / out.height);
        for (int x = 0; x < out.width; ++x) {
            const auto sx = static_cast<std::size_t>(static_cast<long long>(x) * image.width / out.width);
            const std::size_t from = (sy * static_cast<std::size_t>(image.width) + sx) * 4;
            const std::size_t to =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(x)) * 4;
            std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(from), 4,
                        out.pixels.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }
    return out;
}

}  // namespace platform
