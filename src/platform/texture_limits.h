#pragma once
// What a texture may be on the current OpenGL context, from the context's own answers: before
// OpenGL 2.0 its sides must be powers of two unless the driver offers
// GL_ARB_texture_non_power_of_two (Windows' own software OpenGL does not), and no side may
// exceed GL_MAX_TEXTURE_SIZE (1024 there). A texture beyond either is refused without a word
// and draws as a filled rectangle. Kept apart from the GUI host so the rules are tested natively.
#include <string_view>

#include "platform/gui_host.h"

namespace platform {

// gl_version is GL_VERSION's text, extensions GL_EXTENSIONS' (read only before 2.0, where the
// extension matters), max_texture_size GL_MAX_TEXTURE_SIZE (0 or less: unknown; 64 is the least
// every context must take).
TextureLimits texture_limits_for(std::string_view gl_version, std::string_view extensions, int max_texture_size);

// True when a texture of this size may be made.
bool fits(const TextureLimits& limits, int width, int height);

// The largest power of two that is at most n (n >= 1).
int power_of_two_floor(int n);

// The image as it may be uploaded: itself when it fits, else resampled (nearest pixel) to the
// largest size within the limits, with power-of-two sides where they are required. Drawn
// through texture coordinates 0 to 1, it shows the same picture.
RgbaImage fit_texture(const RgbaImage& image, const TextureLimits& limits);

}  // namespace platform
