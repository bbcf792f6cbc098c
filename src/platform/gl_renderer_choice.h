#pragma once
// Which of the toolkit's two OpenGL renderers suits a context, from the context's own version
// texts. Kept apart from the GUI host so the rule is tested natively.
#include <cstdint>
#include <string_view>

namespace platform {

enum class GlRenderer {
    OpenGL3,  // shaders in GLSL 3.30: needs a 3.3 context
    OpenGL2,  // fixed function: draws on any context down to 1.1
};

// A version as major * 100 + minor, read from the start of a GL_VERSION text ("4.6.0 NVIDIA",
// "1.1.0") or a GL_SHADING_LANGUAGE_VERSION text ("1.20", "4.60 Mesa"); the minor part counts
// in hundredths, so "3.3" and "3.30" are both 330. Text before the first digit is skipped.
// 0 for a text with no version (a 1.x context has no shading language at all).
int gl_version_number(std::string_view text);

// The OpenGL 3 renderer where the context offers 3.3 and GLSL 3.30, else the OpenGL 2 one.
GlRenderer choose_gl_renderer(std::string_view gl_version, std::string_view glsl_version);

// Whether an address from wglGetProcAddress is an entry point: some drivers answer 1, 2, 3 or
// -1 instead of null for a function they do not offer.
bool wgl_entry_offered(std::intptr_t address);

}  // namespace platform
