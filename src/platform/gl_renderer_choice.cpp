/*
 * Reads OpenGL version texts as major * 100 + minor and picks a renderer from them;
 * choose_gl_renderer needs 330 from both the GL and the GLSL text.
 */
#include "platform/gl_renderer_choice.h"

namespace platform {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int gl_version_number(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && !is_digit(text[at])) ++at;
    int major = 0;
    int major_digits = 0;
    for (; at < text.size() && is_digit(text[at]) && major_digits < 3; ++at, ++major_digits)
        major = major * 10 + (text[at] - '0');
    // A dot must follow the major part: "4" alone or "4a" gives 0.
    if (major_digits == 0 || at >= text.size() || text[at] != '.') return 0;
    ++at;
    // Two digits of the minor part, as hundredths: "3.3" reads as 3.30.
    int minor = 0;
    int minor_digits = 0;
    for (; at < text.size() && is_digit(text[at]) && minor_digits < 2; ++at, ++minor_digits)
        minor = minor * 10 + (text[at] - '0');
    if (minor_digits == 0) return 0;
    // A single minor digit counts as tenths: "1.1.0" reads 1, then 10, giving 110.
    if (minor_digits == 1) minor *= 10;
    return major * 100 + minor;
}

GlRenderer choose_gl_renderer(std::string_view gl_version, std::string_view glsl_version) {
    const bool gl33 = gl_version_number(gl_version) >= 330;
    const bool glsl330 = gl_version_number(glsl_version) >= 330;
    return gl33 && glsl330 ? GlRenderer::OpenGL3 : GlRenderer::OpenGL2;
}

bool wgl_entry_offered(std::intptr_t address) {
    for (const std::intptr_t not_offered : {0, 1, 2, 3, -1}) {
        if (address == not_offered) return false;
    }
    return true;
}

}  // namespace platform
