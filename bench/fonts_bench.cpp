// The font atlas with the faces of the Wine test prefix: start-up as it was (jp_font, monospace
// and symbol faces, Latin Extended, Greek, Cyrillic, arrows, box drawing and geometric shapes in
// the starting set, bytes freed after the build) against start-up now (the emoji face too, those
// blocks on demand, bytes kept), builds for new kanji, and the atlas's size at start and after
// all of CP932.
#include <benchmark/benchmark.h>

#include <iconv.h>

#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "platform/text.h"
#include "support/wine_fonts.h"
#include "ui/glyph_demand.h"
#include "ui/widgets/fonts.h"

namespace {

ui::FontReader prefix_reader() { return test_fonts::wine_prefix_reader(PELLORA_SOURCE_DIR); }

const std::shared_ptr<const ui::FontFaces>& faces() {
    static const auto f = std::make_shared<const ui::FontFaces>(ui::load_font_faces(prefix_reader()));
    return f;
}

// Every character of the Japanese Windows code page, as UTF-8.
std::string cp932_text() {
    std::string out;
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return out;
    const auto convert = [&](std::string in) {
        char buf[8];
        char* src = in.data();
        char* dst = buf;
        std::size_t in_left = in.size(), out_left = sizeof buf;
        if (iconv(cd, &src, &in_left, &dst, &out_left) != static_cast<std::size_t>(-1))
            out.append(buf, static_cast<std::size_t>(dst - buf));
    };
    for (int b = 0xA1; b <= 0xDF; ++b) convert(std::string(1, static_cast<char>(b)));
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail)
            if (trail != 0x7F) convert({static_cast<char>(lead), static_cast<char>(trail)});
    }
    iconv_close(cd);
    return out;
}

// `count` kanji the starting atlas lacks and the faces have.
std::string new_kanji(const ui::FontSet& fonts, std::size_t count) {
    std::string text;
    for (char32_t c = 0x4E00; c <= 0x9FFF && count > 0; ++c) {
        if (fonts.proportional.front().font->FindGlyphNoFallback(static_cast<ImWchar>(c)) != nullptr) continue;
        if (!faces()->has_glyph(c)) continue;
        platform::append_utf8(text, c);
        --count;
    }
    return text;
}

void report_atlas(benchmark::State& state, const ImFontAtlas& atlas, const ui::FontSet& fonts) {
    state.counters["tex_w"] = atlas.TexWidth;
    state.counters["tex_h"] = atlas.TexHeight;
    state.counters["rgba_MB"] = atlas.TexWidth * atlas.TexHeight * 4 / 1e6;
    std::size_t glyphs = 0;
    for (const ImFont* font : atlas.Fonts) glyphs += static_cast<std::size_t>(font->Glyphs.Size);
    state.counters["glyphs"] = static_cast<double>(glyphs);
    state.counters["font_bytes_MB"] = fonts.faces ? fonts.faces->byte_count() / 1e6 : 0.0;
}

void BM_StartupAsBefore(benchmark::State& state) {
    const ui::FontReader all = prefix_reader();
    const ui::FontReader without_emoji = [&](const std::string& path) -> std::optional<std::vector<unsigned char>> {
        if (path == ui::kEmojiFontPath) return std::nullopt;
        return all(path);
    };
    // The blocks the starting set had before they came on demand.
    std::vector<char32_t> old_blocks;
    for (const auto& [first, last] :
         {std::pair<char32_t, char32_t>{0x0100, 0x04FF}, {0x2190, 0x21FF}, {0x2500, 0x257F}, {0x25A0, 0x25FF}})
        for (char32_t c = first; c <= last; ++c) old_blocks.push_back(c);
    for (auto _ : state) {
        ImFontAtlas atlas;
        const auto read = std::make_shared<const ui::FontFaces>(ui::load_font_faces(without_emoji));
        const ui::FontSet fonts = ui::build_fonts(atlas, read, 1.0f, old_blocks);
        atlas.ClearInputData();
        benchmark::DoNotOptimize(fonts.proportional.data());
    }
}
BENCHMARK(BM_StartupAsBefore)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StartupNow(benchmark::State& state) {
    const ui::FontReader all = prefix_reader();
    for (auto _ : state) {
        ImFontAtlas atlas;
        const ui::FontSet fonts = ui::install_fonts(atlas, all, 1.0f);
        benchmark::DoNotOptimize(fonts.proportional.data());
        state.PauseTiming();
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
        report_atlas(state, atlas, fonts);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupNow)->Unit(benchmark::kMillisecond)->Iterations(5);

// One build for a burst of new kanji, from the starting atlas.
void BM_BuildForNewKanji(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ImFontAtlas atlas;
        ui::FontSet fonts = ui::build_fonts(atlas, faces(), 1.0f);
        ui::GlyphDemand demand;
        const std::string text = new_kanji(fonts, static_cast<std::size_t>(state.range(0)));
        state.ResumeTiming();
        demand.note(text, fonts);
        demand.apply(atlas, fonts);
        state.PauseTiming();
        atlas.ClearTexData();  // as the host does once the texture is uploaded
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildForNewKanji)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The atlas once every character of CP932 has been drawn.
void BM_AtlasAfterAllOfCp932(benchmark::State& state) {
    const std::string text = cp932_text();
    for (auto _ : state) {
        ImFontAtlas atlas;
        ui::FontSet fonts = ui::build_fonts(atlas, faces(), 1.0f);
        ui::GlyphDemand demand;
        demand.note(text, fonts);
        demand.apply(atlas, fonts);
        state.PauseTiming();
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
        report_atlas(state, atlas, fonts);
        state.counters["added"] = static_cast<double>(fonts.added.size());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AtlasAfterAllOfCp932)->Unit(benchmark::kMillisecond)->Iterations(2);

// The per-frame scan of a refresh's texts once every character is known: 400 processes with
// paths and command lines and 300 services with descriptions, a few Japanese among them.
void BM_NoteKnownTexts(benchmark::State& state) {
    ImFontAtlas atlas;
    const ui::FontSet fonts = ui::build_fonts(atlas, faces(), 1.0f);
    std::vector<std::string> texts;
    for (int i = 0; i < 400; ++i) {
        texts.push_back("C:\\Program Files\\Vendor " + std::to_string(i) + "\\app.exe --flag --other-flag value");
        texts.push_back(i % 10 == 0 ? "設定ツール.exe" : "process" + std::to_string(i) + ".exe");
    }
    for (int i = 0; i < 300; ++i)
        texts.push_back("Provides the service number " + std::to_string(i) +
                        " for programs that ask for it; when it is stopped they fail.");
    ui::GlyphDemand demand;
    for (const std::string& t : texts) demand.note(t, fonts);
    for (auto _ : state)
        for (const std::string& t : texts) demand.note(t, fonts);
}
BENCHMARK(BM_NoteKnownTexts)->Unit(benchmark::kMicrosecond);

}  // namespace
