// The font atlas with the faces of the Wine test prefix: start-up as it was (jp_font, monospace
// and symbol faces, Latin Extended, Greek, Cyrillic, arrows, box drawing and geometric shapes in
// the starting set) against start-up now (the emoji face too, those blocks on demand, the faces
// kept mapped), builds for new kanji and the frames of the GUI thread while one runs on the
// worker, and the atlas's size at start and after all of CP932.
#include <benchmark/benchmark.h>

#include <iconv.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "support/wine_fonts.h"
#include "ui/atlas_swap.h"
#include "ui/glyph_demand.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/headless_imgui.h"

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
    const ui::FontReader without_emoji = [&](const std::string& path) -> std::optional<platform::FileBytes> {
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

// The characters of a text that the starting atlas lacks and a face has, as the glyph scan finds them.
std::vector<char32_t> wanted_by(const ui::FontSet& fonts, std::string_view text) {
    std::vector<char32_t> out;
    for (const char32_t c : platform::decode_utf8(text))
        if (fonts.proportional.front().font->FindGlyphNoFallback(static_cast<ImWchar>(c)) == nullptr &&
            faces()->has_glyph(c))
            out.push_back(c);
    return out;
}

// One build for a burst of new kanji, with its RGBA pixels: the work that held up the GUI thread
// when it built between two frames, and that the worker does now.
void BM_BuildForNewKanji(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ImFontAtlas atlas;
        const ui::FontSet fonts = ui::build_fonts(atlas, faces(), 1.0f);
        std::vector<char32_t> added = wanted_by(fonts, new_kanji(fonts, static_cast<std::size_t>(state.range(0))));
        state.ResumeTiming();
        ui::BuiltAtlas built = ui::build_atlas(faces(), 1.0f, added, {}, fonts.plan);
        benchmark::DoNotOptimize(built.atlas->TexPixelsRGBA32);
    }
}
BENCHMARK(BM_BuildForNewKanji)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The glyph addition as the GUI thread lives it: a frame draws 400 rows, one of them with new
// kanji; the next frames start the build on the worker and look for it, the current atlas
// drawing meanwhile, until one swaps the new atlas in. GUI-thread CPU time: the dearest frame
// while the build runs, and the frame of the swap (the swap, the old atlas freed, the frame
// drawn with the new fonts); the texture upload is the host's and not in it. Frames follow each
// other 10 ms apart (the program looks every 50 ms).
void BM_GlyphAdditionFrames(benchmark::State& state) {
    test_ui::HeadlessImGui imgui;
    ImGuiIO& io = ImGui::GetIO();
    double build_frame_max = 0, swap_frame = 0, frames = 0, build_wall = 0;
    for (auto _ : state) {
        ui::AtlasSwap atlases;
        ui::FontSet fonts = ui::build_fonts(*io.Fonts, faces(), 1.0f);
        ui::GlyphDemand demand;
        std::vector<std::string> rows;
        for (int i = 0; i < 399; ++i) rows.push_back("C:\\Program Files\\Vendor\\process" + std::to_string(i) + ".exe");
        rows.push_back(new_kanji(fonts, static_cast<std::size_t>(state.range(0))) + ".exe");
        const auto draw = [&] {
            for (const std::string& row : rows) {
                ImGui::TextUnformatted(row.c_str());
                demand.note(row, fonts);
            }
        };
        const auto started = std::chrono::steady_clock::now();
        double frame_max = 0;
        int count = 0;
        for (bool swapped = false; !swapped; ++count) {
            const double t0 = thread_cpu_ms();
            if (std::optional<ui::BuiltAtlas> built = demand.take_built(fonts)) {
                atlases.put_in_place(std::move(*built), fonts);
                atlases.settle(true, fonts);
                swapped = true;
            } else {
                demand.start_build(fonts, {}, {});
            }
            imgui.frame(draw);
            const double spent = thread_cpu_ms() - t0;
            if (swapped) {
                swap_frame += spent;
            } else if (count > 0) {  // the first frame only draws and notes
                frame_max = std::max(frame_max, spent);
            }
            if (!swapped) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        build_wall += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        build_frame_max += frame_max;
        frames += count;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_during_build_max_ms"] = build_frame_max / n;
    state.counters["swap_frame_ms"] = swap_frame / n;
    state.counters["frames"] = frames / n;
    state.counters["until_swap_wall_ms"] = build_wall / n;
}
BENCHMARK(BM_GlyphAdditionFrames)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);

// Kanji beyond both starting sets, in code point order, that the faces have.
std::vector<char32_t> rare_kanji(std::size_t count) {
    ImFontGlyphRangesBuilder whole;
    whole.AddRanges(ui::glyph_ranges().data());
    std::vector<char32_t> out;
    for (char32_t c = 0x4E00; c <= 0x9FFF && out.size() < count; ++c)
        if (!whole.GetBit(c) && faces()->has_glyph(c)) out.push_back(c);
    return out;
}

// Windows' own OpenGL (1024 x 1024, power-of-two sides): how many of 2,000 rare kanji asked for
// after the start one build holds, from the plan the start fitted, at range(0) % (counter `fit`,
// and the plan it took).
void BM_KanjiFitAfterStart(benchmark::State& state) {
    const platform::TextureLimits limits{1024, true};
    const float scale = static_cast<float>(state.range(0)) / 100.0f;
    const std::vector<char32_t> wanted = rare_kanji(2000);
    for (auto _ : state) {
        ImFontAtlas atlas;
        const ui::FontSet start = ui::build_fonts(atlas, faces(), scale, {}, limits);
        const ui::FontSet fonts = ui::build_fonts(atlas, faces(), scale, wanted, limits, start.plan);
        state.counters["asked"] = static_cast<double>(wanted.size());
        state.counters["fit"] = static_cast<double>(fonts.added.size());
        state.counters["plan"] = fonts.plan;
    }
}
BENCHMARK(BM_KanjiFitAfterStart)
    ->Arg(100)
    ->Arg(150)
    ->Arg(200)
    ->Arg(250)
    ->Arg(300)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The atlas once every character of CP932 has been drawn.
void BM_AtlasAfterAllOfCp932(benchmark::State& state) {
    const std::string text = cp932_text();
    for (auto _ : state) {
        ImFontAtlas atlas;
        const ui::FontSet start = ui::build_fonts(atlas, faces(), 1.0f);
        const ui::FontSet fonts = ui::build_fonts(atlas, faces(), 1.0f, wanted_by(start, text));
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
