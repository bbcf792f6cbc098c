// Glyphs on demand, with the CJK face of the test fonts: the texts a frame draws bring their
// characters into the atlas before the next frame, in one build per burst, and keep them
// across a change of scale.
#include "ui/glyph_demand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/text.h"
#include "ui/app.h"
#include "ui/app_test_support.h"
#include "ui/frame.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/headless_imgui.h"

using config::Tab;
using sys_backend::ProcessRow;

namespace {

constexpr const char* kCjkFontPath = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
// Characters beyond the starting set: JIS X 0213 and vendor kanji, enclosed and squared forms,
// and a kanji beyond the basic plane.
constexpr const char* kProcessName = "髙橋﨑①㈱ｶﾀｶﾅ〜鷗𠮷.exe";
// Code points no face has: unassigned, and private use of the last plane.
constexpr const char* kNoFaceText = "\u0378\u0379\U0010FFFD\U000E0080";

// The CJK face as meiryo.ttc; every other path reads nothing.
std::optional<std::vector<unsigned char>> cjk_only(const std::string& path) {
    if (path != ui::kJpFontCandidates[2]) return std::nullopt;
    return ui::read_font_file(kCjkFontPath);
}

const std::shared_ptr<const ui::FontFaces>& cjk_faces() {
    static const auto faces = std::make_shared<const ui::FontFaces>(ui::load_font_faces(cjk_only));
    return faces;
}

bool baked_everywhere(const ui::FontSet& fonts, char32_t c) {
    for (const auto* family : {&fonts.proportional, &fonts.monospace})
        for (const ui::BakedFont& baked : *family)
            if (baked.font->FindGlyphNoFallback(static_cast<ImWchar>(c)) == nullptr) return false;
    return true;
}

std::u32string missing_from(const ui::FontSet& fonts, std::string_view text) {
    std::u32string missing;
    for (const char32_t c : platform::decode_utf8(text))
        if (!baked_everywhere(fonts, c)) missing.push_back(c);
    return missing;
}

class GlyphDemand : public ::testing::Test {
protected:
    void SetUp() override {
        if (!cjk_faces()->jp) GTEST_SKIP() << kCjkFontPath << " is not installed";
        fonts = ui::build_fonts(atlas, cjk_faces(), 1.0f);
    }

    ImFontAtlas atlas;
    ui::FontSet fonts;
    ui::GlyphDemand demand;
};

TEST_F(GlyphDemand, CharactersNoFaceHasAreRememberedAndNeverBuild) {
    EXPECT_NE(missing_from(fonts, kProcessName), U"");  // the starting set lacks them
    demand.note(kNoFaceText, fonts);
    EXPECT_FALSE(demand.pending());
    EXPECT_FALSE(demand.apply(atlas, fonts));

    demand.note(kProcessName, fonts);
    ASSERT_TRUE(demand.apply(atlas, fonts));
    EXPECT_EQ(missing_from(fonts, kProcessName), U"");
    // Neither the new characters nor those of no face ask again after the build.
    demand.note(std::string(kProcessName) + kNoFaceText, fonts);
    EXPECT_FALSE(demand.pending());
}

// ASCII is skipped in runs: a character at any offset behind it, or cut off by the end of a
// run, is still found.
TEST_F(GlyphDemand, CharactersBehindLongAsciiRunsAreFound) {
    for (const std::string& text : {"C:\\Program Files\\Vendor\\" + std::string(kProcessName),
                                    "1234567" + std::string(kProcessName) + " --flag"}) {
        ui::GlyphDemand fresh;
        fresh.note(text, fonts);
        EXPECT_TRUE(fresh.pending()) << text;
    }
    demand.note(
        "abcdefgh"
        "abcdefg" +
            std::string(kProcessName),
        fonts);
    ASSERT_TRUE(demand.apply(atlas, fonts));
    EXPECT_EQ(missing_from(fonts, kProcessName), U"");
}

TEST_F(GlyphDemand, ABurstOfAThousandKanjiIsOneBuild) {
    std::vector<std::string> texts;  // ten texts of a hundred new kanji each
    std::string text;
    std::size_t count = 0;
    for (char32_t c = 0x4E00; c <= 0x9FFF && count < 1000; ++c) {
        if (baked_everywhere(fonts, c) || !cjk_faces()->has_glyph(c)) continue;
        platform::append_utf8(text, c);
        if (++count % 100 == 0) texts.push_back(std::exchange(text, {}));
    }
    ASSERT_EQ(count, 1000u);
    for (const std::string& t : texts) demand.note(t, fonts);
    EXPECT_TRUE(demand.apply(atlas, fonts));
    EXPECT_FALSE(demand.apply(atlas, fonts));
    EXPECT_EQ(fonts.added.size(), 1000u);
    for (const std::string& t : texts) EXPECT_EQ(missing_from(fonts, t), U"");
    // The fonts of the set are the atlas's own after the build.
    EXPECT_EQ(fonts.proportional.front().font, atlas.Fonts[0]);
}

// The whole program: a refresh brings the process, the frame draws it, and before the next frame
// the host's step builds the atlas; a change of scale keeps what was added.
TEST(GlyphDemandApp, AFrameThatDrawsANameBringsItsCharactersBeforeTheNextFrame) {
    if (!cjk_faces()->jp) GTEST_SKIP() << kCjkFontPath << " is not installed";
    reset_fake_backend();
    const std::filesystem::path dir = fresh_test_dir("pellora_glyphs_test_");
    test_ui::HeadlessImGui imgui;
    FakeWindow window;
    ui::AppShell shell;
    shell.settings_dir = dir;
    shell.read_font = cjk_only;
    shell.read_env = [](const char*) { return std::optional<std::string>{}; };
    imgui.frame([] {});
    std::unique_ptr<ui::TaskManagerApp> app = ui::build_app(window, shell);
    app->settings.active_tab = Tab::Processes;
    ProcessRow row;
    row.pid = 4242;
    row.name = kProcessName;
    app->processes.push_back(row);
    EXPECT_FALSE(app->prepare_frame());  // nothing drawn yet, nothing to add

    ImGui::NewFrame();
    ui::update_frame(*app, imgui.context(), window);
    ImGui::Render();
    EXPECT_EQ(window.repaints.back(), 0.0);  // the next frame at once
    EXPECT_TRUE(app->prepare_frame());
    EXPECT_EQ(missing_from(app->fonts, kProcessName), U"");
    EXPECT_FALSE(app->prepare_frame());

    app->on_dpi_changed(1.0f, 1.5f);
    EXPECT_FLOAT_EQ(app->fonts.proportional.front().font->FontSize, 20.0f);
    EXPECT_EQ(missing_from(app->fonts, kProcessName), U"");
    app.reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
