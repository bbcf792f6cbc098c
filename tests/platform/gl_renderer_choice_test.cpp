/*
 * Checks the choice between the two OpenGL renderers from the driver's version strings. It also
 * checks which wglGetProcAddress answers count as a real entry point.
 */
#include "platform/gl_renderer_choice.h"

#include <gtest/gtest.h>

using platform::GlRenderer;

// The version reads as major times 100 plus two minor digits, so "1.20" gives 120 and "3.3" gives
// 330. Leading words are skipped, as in the GLSL ES text. A missing or non-numeric minor part
// gives 0, and so does no number at all.
TEST(GlRendererChoice, ReadsVersionTexts) {
    const struct {
        const char* text;
        int want;
    } cases[] = {
        {"4.6.0 NVIDIA 531.79", 460},
        {"3.3 (Core Profile) Mesa 22.3.6", 330},
        {"1.1.0", 110},
        {"2.1 Mesa 22.3.6", 210},
        {"1.20", 120},
        {"4.60 NVIDIA", 460},
        {"3.3", 330},
        {"OpenGL ES GLSL ES 3.00", 300},
        {"", 0},
        {"Mesa", 0},
        {"4", 0},
        {"4.x", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::gl_version_number(c.text), c.want) << c.text;
}

// Both numbers must reach 330. A GL version of 3.2, or a GLSL version of 1.30 under GL 4.5, each
// falls back to OpenGL2 on its own.
TEST(GlRendererChoice, OpenGL3OnlyWithBoth33AndGlsl330) {
    const struct {
        const char* gl;
        const char* glsl;
        GlRenderer want;
    } cases[] = {
        {"4.6.0 NVIDIA 531.79", "4.60 NVIDIA", GlRenderer::OpenGL3},
        {"3.3 (Core Profile) Mesa 22.3.6", "3.30", GlRenderer::OpenGL3},
        {"1.1.0", "", GlRenderer::OpenGL2},  // Windows' own software OpenGL
        {"1.4 Mesa 22.3.6", "", GlRenderer::OpenGL2},
        {"2.1 Mesa 22.3.6", "1.20", GlRenderer::OpenGL2},
        {"2.1 Mesa 22.3.6", "4.50", GlRenderer::OpenGL2},  // a version cap that leaves GLSL high
        {"4.5 (Compatibility Profile) Mesa", "1.30", GlRenderer::OpenGL2},
        {"3.2.0", "1.50", GlRenderer::OpenGL2},
        {"", "", GlRenderer::OpenGL2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::choose_gl_renderer(c.gl, c.glsl), c.want) << c.gl << " / " << c.glsl;
}

// Zero, 1, 2, 3 and -1 all mean no entry point, while any other value counts as one, even -2.
TEST(GlRendererChoice, WglAnswersThatNameNoEntryPoint) {
    for (const std::intptr_t answer : {0, 1, 2, 3, -1}) EXPECT_FALSE(platform::wgl_entry_offered(answer)) << answer;
    for (const std::intptr_t answer : {std::intptr_t{4}, std::intptr_t{-2}, std::intptr_t{0x7ffe1234}})
        EXPECT_TRUE(platform::wgl_entry_offered(answer)) << answer;
}
