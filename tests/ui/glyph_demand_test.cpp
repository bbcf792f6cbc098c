// Glyphs on demand, with the CJK face of the test fonts: the texts a frame draws bring their
// characters into a new atlas built on a worker, in one build per burst, put in place between
// frames, and kept across a change of scale.
#include "ui/glyph_demand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>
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
std::optional<platform::FileBytes> cjk_only(const std::string& path) {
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

// The build that runs, once it is done: a test waits for the effect, with a generous limit for
// a busy machine and the sanitizers.
std::optional<ui::BuiltAtlas> wait_built(ui::GlyphDemand& demand, const ui::FontSet& current) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (demand.building() && std::chrono::steady_clock::now() < deadline) {
        if (std::optional<ui::BuiltAtlas> built = demand.take_built(current)) return built;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

class GlyphDemand : public ::testing::Test {
protected:
    void SetUp() override {
        if (!cjk_faces()->jp) GTEST_SKIP() << kCjkFontPath << " is not installed";
        fonts = ui::build_fonts(atlas, cjk_faces(), 1.0f);
    }

    // Builds what waits and makes it the current set.
    bool build_waiting() {
        demand.start_build(fonts, {}, {});
        std::optional<ui::BuiltAtlas> built = wait_built(demand, fonts);
        if (!built) return false;
        next_atlas = std::move(built->atlas);
        fonts = std::move(built->fonts);
        return true;
    }

    ImFontAtlas atlas;
    std::unique_ptr<ImFontAtlas> next_atlas;
    ui::FontSet fonts;
    ui::GlyphDemand demand;
};

TEST_F(GlyphDemand, CharactersNoFaceHasAreRememberedAndNeverBuild) {
    EXPECT_NE(missing_from(fonts, kProcessName), U"");  // the starting set lacks them
    demand.note(kNoFaceText, fonts);
    EXPECT_FALSE(demand.pending());
    demand.start_build(fonts, {}, {});
    EXPECT_FALSE(demand.building());

    demand.note(kProcessName, fonts);
    EXPECT_TRUE(demand.pending());
    ASSERT_TRUE(build_waiting());
    EXPECT_EQ(missing_from(fonts, kProcessName), U"");
    EXPECT_NE(next_atlas->TexPixelsRGBA32, nullptr);  // made on the worker, ready to upload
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
    ASSERT_TRUE(build_waiting());
    EXPECT_EQ(missing_from(fonts, kProcessName), U"");
}

std::vector<std::string> new_kanji_texts(const ui::FontSet& fonts, std::size_t texts, std::size_t per_text,
                                         char32_t from = 0x4E00) {
    std::vector<std::string> out;
    std::string text;
    for (char32_t c = from; c <= 0x9FFF && out.size() < texts; ++c) {
        if (baked_everywhere(fonts, c) || !cjk_faces()->has_glyph(c)) continue;
        platform::append_utf8(text, c);
        if (platform::decode_utf8(text).size() == per_text) out.push_back(std::exchange(text, {}));
    }
    return out;
}

TEST_F(GlyphDemand, ABurstOfAThousandKanjiIsOneBuild) {
    const std::vector<std::string> texts = new_kanji_texts(fonts, 10, 100);  // ten texts of a hundred
    ASSERT_EQ(texts.size(), 10u);
    for (const std::string& t : texts) demand.note(t, fonts);
    ASSERT_TRUE(build_waiting());
    EXPECT_FALSE(demand.pending());
    EXPECT_FALSE(demand.building());
    EXPECT_EQ(fonts.added.size(), 1000u);
    for (const std::string& t : texts) EXPECT_EQ(missing_from(fonts, t), U"");
    // The fonts of the set are the new atlas's own.
    EXPECT_EQ(fonts.proportional.front().font, next_atlas->Fonts[0]);
}

// The current atlas keeps drawing while a build runs; what arrives meanwhile waits for the next.
TEST_F(GlyphDemand, CharactersArrivingDuringABuildGoIntoTheNextOne) {
    const std::vector<std::string> texts = new_kanji_texts(fonts, 2, 50);
    ASSERT_EQ(texts.size(), 2u);
    demand.note(texts[0], fonts);
    demand.start_build(fonts, {}, {});
    ASSERT_TRUE(demand.building());
    demand.note(texts[1], fonts);
    EXPECT_TRUE(demand.pending());
    demand.start_build(fonts, {}, {});  // one build at a time
    std::optional<ui::BuiltAtlas> first = wait_built(demand, fonts);
    ASSERT_TRUE(first);
    EXPECT_EQ(missing_from(first->fonts, texts[0]), U"");
    EXPECT_NE(missing_from(first->fonts, texts[1]), U"");
    EXPECT_NE(missing_from(fonts, texts[0]), U"");  // the current atlas is untouched
    fonts = std::move(first->fonts);
    next_atlas = std::move(first->atlas);
    ASSERT_TRUE(demand.pending());
    ASSERT_TRUE(build_waiting());
    EXPECT_EQ(missing_from(fonts, texts[0] + texts[1]), U"");
}

// A change of scale while a build runs makes its atlas useless; its characters are not lost.
TEST_F(GlyphDemand, ABuildForAnotherScaleIsDroppedAndItsCharactersWait) {
    demand.note(kProcessName, fonts);
    demand.start_build(fonts, {}, {});
    ImFontAtlas rescaled_atlas;
    const ui::FontSet rescaled = ui::build_fonts(rescaled_atlas, cjk_faces(), 1.5f, fonts.added);
    EXPECT_FALSE(wait_built(demand, rescaled));
    EXPECT_FALSE(demand.building());
    EXPECT_TRUE(demand.pending());
}

// Characters asked for twice (a build for another scale dropped, then the same texts noted again)
// are one character each: an atlas that holds them all is not full, and what comes next is added.
TEST_F(GlyphDemand, CharactersAskedForTwiceDoNotMakeTheAtlasFull) {
    demand.note(kProcessName, fonts);
    demand.start_build(fonts, {}, {});
    ImFontAtlas rescaled_atlas;
    const ui::FontSet rescaled = ui::build_fonts(rescaled_atlas, cjk_faces(), 1.5f);
    ASSERT_FALSE(wait_built(demand, rescaled));
    demand.look_again();
    demand.note(kProcessName, rescaled);
    demand.start_build(rescaled, {}, {});
    std::optional<ui::BuiltAtlas> built = wait_built(demand, rescaled);
    ASSERT_TRUE(built);
    EXPECT_EQ(built->fonts.left_out, 0u);
    demand.settled(true);
    const std::vector<std::string> next = new_kanji_texts(built->fonts, 1, 3);
    ASSERT_EQ(next.size(), 1u);
    demand.note(next[0], built->fonts);
    EXPECT_TRUE(demand.pending());
}

// An atlas in another plan that the driver refuses leaves the one before on screen, and what it
// knew: once the retries are spent, its characters are not asked for again and again.
TEST_F(GlyphDemand, ARefusedAtlasInAnotherPlanEndsTheBuilds) {
    const platform::TextureLimits limits{1024, true};
    ImFontAtlas large_atlas;
    const ui::FontSet large = ui::build_fonts(large_atlas, cjk_faces(), 2.0f, {}, limits);
    const std::vector<std::string> texts = new_kanji_texts(large, 10, 100);
    ASSERT_EQ(texts.size(), 10u);
    int builds = 0;
    for (;;) {
        for (const std::string& t : texts) demand.note(t, large);
        if (!demand.pending()) break;
        ASSERT_LE(++builds, ui::kGlyphBuildRetries + 1);
        demand.start_build(large, limits, {});
        std::optional<ui::BuiltAtlas> built = wait_built(demand, large);
        ASSERT_TRUE(built);
        ASSERT_NE(built->fonts.plan, large.plan);  // accepted, it would be in another plan
        demand.settled(false);
    }
    EXPECT_EQ(builds, ui::kGlyphBuildRetries + 1);
}

// Characters that did not fit the renderer's texture at one scale are asked for again at
// another, where they fit.
TEST_F(GlyphDemand, CharactersThatDidNotFitAreAskedForAgainAtAnotherScale) {
    const platform::TextureLimits limits{1024, true};
    ImFontAtlas large_atlas;
    ui::FontSet large = ui::build_fonts(large_atlas, cjk_faces(), 3.0f, {}, limits);
    ASSERT_FALSE(large.jp_font_path.empty());
    const std::vector<std::string> texts = new_kanji_texts(large, 15, 100);
    ASSERT_EQ(texts.size(), 15u);
    std::string all;
    for (const std::string& t : texts) all += t;
    const auto build_noted = [&](const ui::FontSet& current) {
        for (const std::string& t : texts) demand.note(t, current);
        demand.start_build(current, limits, {});
        return wait_built(demand, current);
    };
    std::optional<ui::BuiltAtlas> at_large = build_noted(large);
    ASSERT_TRUE(at_large);
    ASSERT_NE(missing_from(at_large->fonts, all), U"");  // not all of them fit at 300 %
    for (const std::string& t : texts) demand.note(t, at_large->fonts);
    EXPECT_FALSE(demand.pending());  // tried at this scale: no build after build

    ImFontAtlas small_atlas;
    const ui::FontSet small = ui::build_fonts(small_atlas, cjk_faces(), 1.0f, at_large->fonts.added, limits);
    demand.look_again();
    std::optional<ui::BuiltAtlas> at_small = build_noted(small);
    ASSERT_TRUE(at_small);
    EXPECT_EQ(missing_from(at_small->fonts, all), U"");
}

// The whole program on the fake back end, with the CJK face alone, in a headless toolkit
// context; start() builds it for the window as the test has set it up.
class GlyphDemandApp : public ::testing::Test {
protected:
    void SetUp() override {
        if (!cjk_faces()->jp) GTEST_SKIP() << kCjkFontPath << " is not installed";
        reset_fake_backend();
        dir = fresh_test_dir("pellora_glyphs_test_");
    }
    void TearDown() override {
        app.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    void start() {
        ui::AppShell shell;
        shell.settings_dir = dir;
        shell.read_font = cjk_only;
        shell.read_env = [](const char*) { return std::optional<std::string>{}; };
        imgui.frame([] {});
        app = ui::build_app(window, shell);
    }

    std::filesystem::path dir;
    test_ui::HeadlessImGui imgui;
    FakeWindow window;
    std::unique_ptr<ui::TaskManagerApp> app;
};

// The whole program: a refresh brings the process, the frame draws it, and the host's step
// between frames starts a build, then swaps its atlas in once done; a change of scale keeps what
// was added, and a refused upload keeps the atlas before.
TEST_F(GlyphDemandApp, AFrameThatDrawsANameBringsItsCharactersSoonAfter) {
    start();
    app->settings.active_tab = Tab::Processes;
    ProcessRow row;
    row.pid = 4242;
    row.name = kProcessName;
    app->processes.push_back(row);
    EXPECT_FALSE(app->prepare_frame());  // nothing drawn yet, nothing to add
    EXPECT_FALSE(app->glyphs.building());

    ImGui::NewFrame();
    ui::update_frame(*app, imgui.context(), window);
    ImGui::Render();
    EXPECT_EQ(window.repaints.back(), 0.0);  // the next frame at once, to start the build
    ImFontAtlas* const first_atlas = ImGui::GetIO().Fonts;
    // While the build runs, a process with other new characters waits for it: the frames
    // come at the build's poll, not at once.
    EXPECT_FALSE(app->prepare_frame());
    ASSERT_TRUE(app->glyphs.building());
    row.pid = 4243;
    row.name = new_kanji_texts(app->fonts, 1, 20).at(0);
    app->processes.push_back(row);
    ++app->processes_generation;
    window.repaints.clear();
    ImGui::NewFrame();
    ui::update_frame(*app, imgui.context(), window);
    ImGui::Render();
    EXPECT_TRUE(app->glyphs.pending());
    EXPECT_GT(*std::min_element(window.repaints.begin(), window.repaints.end()), 0.0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    bool swapped = false;
    while (!swapped && std::chrono::steady_clock::now() < deadline) {
        swapped = app->prepare_frame();
        if (!swapped) {
            EXPECT_TRUE(app->glyphs.building());
            EXPECT_EQ(ImGui::GetIO().Fonts, first_atlas);  // the current atlas draws meanwhile
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ASSERT_TRUE(swapped);
    app->on_fonts_uploaded(true);
    EXPECT_NE(ImGui::GetIO().Fonts, first_atlas);
    EXPECT_EQ(ImGui::GetIO().Fonts->Fonts[0], app->fonts.proportional.front().font);
    EXPECT_EQ(missing_from(app->fonts, kProcessName), U"");
    EXPECT_FALSE(app->prepare_frame());

    app->on_dpi_changed(1.0f, 1.5f);
    ASSERT_TRUE(app->prepare_frame());
    app->on_fonts_uploaded(true);
    EXPECT_FLOAT_EQ(app->fonts.proportional.front().font->FontSize, 20.0f);
    EXPECT_EQ(missing_from(app->fonts, kProcessName), U"");

    ImFontAtlas* const drawn = ImGui::GetIO().Fonts;
    app->on_dpi_changed(1.5f, 2.0f);
    ASSERT_TRUE(app->prepare_frame());
    app->on_fonts_uploaded(false);
    EXPECT_EQ(ImGui::GetIO().Fonts, drawn);
    EXPECT_FLOAT_EQ(app->fonts.proportional.front().font->FontSize, 20.0f);
    EXPECT_EQ(ImGui::GetIO().Fonts->Fonts[0], app->fonts.proportional.front().font);
}

// A scale at which no plan fits the renderer's texture falls back to the built-in font; back at
// a scale that fits, the Japanese face returns.
TEST_F(GlyphDemandApp, TheFacesReturnAfterAScaleThatFellBackToTheBuiltInFont) {
    window.limits = {512, true};
    start();
    ASSERT_FALSE(app->fonts.jp_font_path.empty());
    for (const auto& [from, to, japanese] : {std::tuple{1.0f, 4.0f, false}, std::tuple{4.0f, 1.0f, true}}) {
        SCOPED_TRACE(testing::Message() << from << " -> " << to);
        app->on_dpi_changed(from, to);
        ASSERT_TRUE(app->prepare_frame());
        app->on_fonts_uploaded(true);
        EXPECT_EQ(!app->fonts.jp_font_path.empty(), japanese);
    }
}

// A stop requested ends a build between its bakes: the program's end need not wait for an atlas
// nobody will draw with.
TEST_F(GlyphDemand, AStoppedBuildEndsWithTheBuiltInFont) {
    std::stop_source stop;
    stop.request_stop();
    ImFontAtlas stopped;
    const ui::FontSet built = ui::build_fonts(stopped, cjk_faces(), 1.0f, {}, {}, 0, stop.get_token());
    EXPECT_EQ(built.jp_font_path, "");
    EXPECT_FALSE(built.proportional.empty());
}

// The program's frames with a host that uploads every atlas, or refuses the first `refusals`;
// no refresh replaces the test's processes.
class GlyphDemandFrames : public GlyphDemandApp {
protected:
    void start() {
        GlyphDemandApp::start();
        app->settings.update_speed = config::UpdateSpeed::Paused;
        app->settings.active_tab = Tab::Processes;
    }
    void draw() {
        ImGui::NewFrame();
        ui::update_frame(*app, imgui.context(), window);
        ImGui::Render();
    }
    // Draws frames, with the host's step between them, until the program builds nothing more;
    // false when that takes longer than a busy machine could need.
    bool settle(int refusals = 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        while (std::chrono::steady_clock::now() < deadline) {
            draw();
            if (!app->glyphs.building() && !app->glyphs.next_build_in(app->clock())) return true;
            if (app->prepare_frame()) {
                app->on_fonts_uploaded(uploads >= refusals);
                ++uploads;
            } else if (app->glyphs.building()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        return false;
    }
    void add_process(std::uint32_t pid, std::string name, float cpu = 0) {
        ProcessRow row;
        row.pid = pid;
        row.name = std::move(name);
        row.cpu_pct = cpu;
        app->processes.push_back(std::move(row));
        ++app->processes_generation;
    }

    int uploads = 0;
};

// The characters of an atlas the driver refused are asked for again, and the next one shows
// them; a driver that refuses every atlas gets no build after build.
TEST_F(GlyphDemandFrames, CharactersOfARefusedAtlasAreAskedForAgain) {
    start();
    const std::vector<std::string> names = new_kanji_texts(app->fonts, 2, 10);
    ASSERT_EQ(names.size(), 2u);
    struct Case {
        int refusals;
        bool shown;
    };
    const Case cases[] = {{1, true}, {1000, false}};
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(testing::Message() << cases[k].refusals << " refused");
        uploads = 0;
        add_process(static_cast<std::uint32_t>(4242 + k), names[k]);
        ASSERT_TRUE(settle(cases[k].refusals));
        EXPECT_EQ(missing_from(app->fonts, names[k]) == U"", cases[k].shown);
        EXPECT_LE(uploads, ui::kGlyphBuildRetries + 1);
    }
}

// Once the atlas is full, what is on screen wins: scrolled to the end of a list whose first
// rows hold more kanji than fit, the rows in view get every glyph the faces have.
TEST_F(GlyphDemandFrames, TheRowsInViewGetTheirGlyphsWhenTheAtlasIsFull) {
    window.limits = {1024, true};
    start();
    app->on_dpi_changed(1.0f, 2.0f);
    ASSERT_TRUE(app->prepare_frame());
    app->on_fonts_uploaded(true);
    // By CPU, the busy processes with long names first.
    const std::vector<std::string> long_names = new_kanji_texts(app->fonts, 20, 400);
    ASSERT_EQ(long_names.size(), 20u);
    const std::vector<std::string> short_names =
        new_kanji_texts(app->fonts, 40, 3, platform::decode_utf8(long_names.back()).back() + 1);
    ASSERT_EQ(short_names.size(), 40u);
    std::uint32_t pid = 1000;
    for (const std::string& name : long_names) add_process(++pid, name, 90);
    for (const std::string& name : short_names) add_process(++pid, name + ".exe");

    draw();
    draw();                              // the panels laid out as measured in the frame before
    EXPECT_FALSE(app->prepare_frame());  // the first rows' characters are being built
    ASSERT_TRUE(app->glyphs.building());
    ImGuiWindow* rows = test_ui::window_containing("/rows_");
    ASSERT_NE(rows, nullptr);
    ImGui::SetScrollY(rows, rows->ScrollMax.y);
    ASSERT_TRUE(settle());

    ASSERT_EQ(rows->Scroll.y, rows->ScrollMax.y);
    std::string all_long;
    for (const std::string& name : long_names) all_long += name;
    EXPECT_NE(missing_from(app->fonts, all_long), U"");  // they do not fit
    for (std::size_t k = short_names.size() - 5; k < short_names.size(); ++k)
        EXPECT_EQ(missing_from(app->fonts, short_names[k]), U"") << k;
}

}  // namespace
