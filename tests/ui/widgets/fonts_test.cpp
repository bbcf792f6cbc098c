/*
 * Tests font loading and selection: a validity check on raw font bytes, the search through the
 * Japanese font candidates, the default file reader, installing proportional and monospace
 * families into an atlas, and picking a baked font for a point size. Most tests drive the code
 * through FakeDisk, a reader over an in-memory map that records each path it is asked for. A test
 * can then check both which file won and which files were read. Tests that need real faces read
 * them once from system paths and skip when the files are absent. The damaged-font cases edit face
 * 0's collection header and table directory by byte offset.
 */
#include "ui/widgets/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Real faces on the machine running the tests; every test that needs one skips, or narrows its
// checks, when the file cannot be read.
constexpr const char* kCjkFontPath = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kSymbolaPath = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf";
constexpr const char* kUnifontUpperPath = "/usr/share/fonts/opentype/unifont/unifont_upper.otf";

// A face read into memory, where the tests can damage copies of it.
std::optional<Bytes> read_bytes(const std::string& path) {
    // The bytes are copied out of the mapped file, so callers own a vector they can change freely.
    const std::optional<platform::FileBytes> mapped = ui::read_font_file(path);
    if (!mapped) return std::nullopt;
    return Bytes(mapped->bytes().begin(), mapped->bytes().end());
}

const std::optional<Bytes>& cjk_font() {
    // A function-local static: the file is read once per process, and a missing file stays an
    // empty optional for every later call.
    static const std::optional<Bytes> bytes = read_bytes(kCjkFontPath);
    return bytes;
}

const std::optional<Bytes>& symbola() {
    static const std::optional<Bytes> bytes = read_bytes(kSymbolaPath);
    return bytes;
}

// Copies candidate i out of the string_view list, so it can serve as a map key and be compared
// with recorded calls.
std::string candidate(std::size_t i) { return std::string(ui::kJpFontCandidates[i]); }

// A reader over a few named files that remembers what it was asked for.
struct FakeDisk {
    // Maps path to content; a path missing from the map reads as nullopt, like a file that does
    // not exist.
    std::map<std::string, Bytes> files;
    // Every path passed to the reader, in call order, including repeats and paths that were not
    // found.
    std::vector<std::string> calls;

    ui::FontReader reader() {
        // The lambda keeps a pointer to this FakeDisk, so the disk must outlive every use of the
        // returned reader.
        return [this](const std::string& path) -> std::optional<Bytes> {
            calls.push_back(path);
            const auto it = files.find(path);
            if (it == files.end()) return std::nullopt;
            return it->second;
        };
    }
    // The calls for Japanese candidates, in order.
    std::vector<std::string> jp_calls() const {
        std::vector<std::string> out;
        // The outer loop walks calls, so the result keeps call order and drops any path that is
        // not a Japanese candidate.
        for (const std::string& call : calls)
            for (const std::string_view c : ui::kJpFontCandidates)
                if (call == c) out.push_back(call);
        return out;
    }
};

// Reads a big-endian 32-bit value, the byte order of font files; at + 3 must be in range.
std::uint32_t be32(const Bytes& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}
void put_be32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

// The table-directory entry of face 0 of a collection.
std::size_t directory_entry(const Bytes& ttc, const char* table_tag) {
    // In an OpenType collection header, bytes 0 to 11 hold the tag, version and face count, and
    // the 32-bit value at 12 is the offset of face 0's table directory.
    const std::size_t face = be32(ttc, 12);
    // The table count is the big-endian 16-bit value four bytes into the face's directory.
    const std::size_t count = (std::size_t{ttc[face + 4]} << 8) | ttc[face + 5];
    for (std::size_t i = 0; i < count; ++i) {
        // Table records start 12 bytes into the directory and are 16 bytes each: tag, checksum,
        // offset and length. So entry + 12 is the length field that the damage cases below
        // overwrite.
        const std::size_t entry = face + 12 + 16 * i;
        if (std::equal(table_tag, table_tag + 4, ttc.begin() + static_cast<std::ptrdiff_t>(entry))) return entry;
    }
    // Returning 0 lets the remaining cases still run after the recorded failure.
    ADD_FAILURE() << "no table " << table_tag;
    return 0;
}

TEST(FontFiles, UsableFontCheckAcceptsRealFacesAndRejectsDamagedOnes) {
    if (!cjk_font()) GTEST_SKIP() << kCjkFontPath << " is not installed";
    const Bytes& real = *cjk_font();
    EXPECT_TRUE(ui::is_usable_font(real));
    // The symbol face is checked only when it is installed; its glyph outlines are in the other
    // outline format.
    if (symbola()) {
        EXPECT_TRUE(ui::is_usable_font(*symbola()));  // glyf outlines, not CFF
    }

    struct Case {
        const char* name;
        std::function<Bytes()> make;
    };
    // Each case makes a fresh copy of the real collection; real is captured by reference, so the
    // copy is made when make() runs, not when the case list is built.
    const auto mutated = [&](auto change) {
        return [&real, change] {
            Bytes b = real;
            change(b);
            return b;
        };
    };
    const std::string text = "this is certainly not a font file, only some text";
    // The cases cover truncated input, non-font text, the first 4096 bytes (header and directory,
    // no table data), and single edits to the face count, the face offset, a table tag or a table
    // length. Renaming a tag makes that table look absent.
    const std::vector<Case> cases = {
        {"empty", [] { return Bytes{}; }},
        {"three bytes of a collection header", [&] { return Bytes(real.begin(), real.begin() + 3); }},
        {"text", [&] { return Bytes(text.begin(), text.end()); }},
        {"header and directory only", [&] { return Bytes(real.begin(), real.begin() + 4096); }},
        {"collection of no faces", mutated([](Bytes& b) { put_be32(b, 8, 0); })},
        {"face offset past the end", mutated([](Bytes& b) { put_be32(b, 12, 0x7FFFFFF0); })},
        {"no character map", mutated([](Bytes& b) { b[directory_entry(b, "cmap") + 3] = 'q'; })},
        {"character map past the end",
         mutated([](Bytes& b) { put_be32(b, directory_entry(b, "cmap") + 12, 0xFFFFFFF0); })},
        {"head table too short", mutated([](Bytes& b) { put_be32(b, directory_entry(b, "head") + 12, 20); })},
        {"no outlines", mutated([](Bytes& b) { b[directory_entry(b, "CFF ") + 3] = 'X'; })},
    };
    // make() is called inside the loop, so each damaged copy exists only for its own check.
    for (const Case& c : cases) {
        EXPECT_FALSE(ui::is_usable_font(c.make())) << c.name;
    }
}

TEST(FontFiles, FirstUsableCandidateWinsAndLaterOnesAreNotRead) {
    if (!cjk_font()) GTEST_SKIP() << kCjkFontPath << " is not installed";
    const Bytes garbage = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'};
    struct Case {
        const char* name;
        std::map<std::size_t, bool> present;  // candidate index -> real font (true) or garbage
        std::optional<std::size_t> chosen;
        std::size_t reads;  // candidates read, from the first
    };
    // chosen is the index expected to win, and reads is how many candidates, from index 0, the
    // reader must see. With only index 2 present, indices 0, 1 and 2 are read and nothing after.
    // The case with nothing usable expects seven reads, one per candidate.
    const std::vector<Case> cases = {
        {"only meiryo", {{2, true}}, 2, 3},
        {"the first", {{0, true}, {1, true}}, 0, 1},
        {"garbage is passed over", {{0, false}, {1, true}, {2, true}}, 1, 2},
        {"only the last", {{6, true}}, 6, 7},
        {"nothing usable", {{1, false}, {4, false}}, std::nullopt, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDisk disk;
        // Present entries hold either the real collection or ten bytes of text, so a garbage file
        // is read, rejected, and the search moves on.
        for (const auto& [index, real] : c.present) disk.files[candidate(index)] = real ? *cjk_font() : garbage;
        const std::optional<ui::FontFile> found = ui::find_jp_font(disk.reader());
        ASSERT_EQ(found.has_value(), c.chosen.has_value());
        if (found) {
            // The returned bytes must be the whole file, compared by size with the real
            // collection.
            EXPECT_EQ(found->path, candidate(*c.chosen));
            EXPECT_EQ(found->bytes.size(), cjk_font()->size());
        }
        std::vector<std::string> expected;
        // The expected list is exactly the first reads candidates, which also checks that
        // find_jp_font reads no other path.
        for (std::size_t i = 0; i < c.reads; ++i) expected.push_back(candidate(i));
        EXPECT_EQ(disk.calls, expected);
    }
}

TEST(FontFiles, DefaultReaderOpensUtf8PathsAndRefusesWhatIsNoFile) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "pellora_fonts_test";
    fs::create_directories(dir);
    // A file name with Japanese characters and a space checks that the reader passes non-ASCII
    // UTF-8 paths through to the file system.
    const fs::path file = dir / fs::path(u8"ヒラギノ角ゴシック W4.ttc");
    // The content holds zero, 0xFF and 0x80 bytes, so the comparison below checks a byte-exact
    // binary read.
    const Bytes content = {0, 1, 2, 0xFF, 0x80, 'x'};
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    }
    // u8string gives the path as UTF-8, copied byte for byte into the std::string form that
    // read_font_file takes.
    const std::u8string u8 = file.u8string();
    const std::string utf8(u8.begin(), u8.end());
    EXPECT_EQ(read_bytes(utf8), content);

    const std::u8string dir_u8 = dir.u8string();
    // A directory, a missing file, an empty path and a path that is not valid UTF-8 must all give
    // nullopt.
    EXPECT_FALSE(ui::read_font_file(std::string(dir_u8.begin(), dir_u8.end())));
    EXPECT_FALSE(ui::read_font_file(utf8 + ".missing"));
    EXPECT_FALSE(ui::read_font_file(""));
    EXPECT_FALSE(ui::read_font_file("\xFF\xFE.ttc"));  // not UTF-8
    fs::remove_all(dir);
}

// One atlas with the CJK face as meiryo.ttc and Symbola as the symbol font, built once: a CJK
// build takes a while under the sanitizers.
class InstalledFonts : public testing::Test {
protected:
    // Without the CJK face nothing is built and the pointers stay null; SetUp then skips each
    // test, so no test dereferences them.
    static void SetUpTestSuite() {
        if (!cjk_font()) return;
        disk_ = new FakeDisk;
        // Only candidate 2 is on the disk, so the search must pass over candidates 0 and 1 before
        // it finds a font.
        disk_->files[candidate(2)] = *cjk_font();
        if (symbola()) disk_->files[std::string(ui::kSymbolFontPath)] = *symbola();
        atlas_ = new ImFontAtlas;
        // The atlas is built once, on the heap, and shared by every test in the suite.
        set_ = new ui::FontSet(ui::install_fonts(*atlas_, disk_->reader(), 1.0f));
    }
    // set_ is deleted first because its baked fonts point into atlas_; the disk, whose reader was
    // handed to install_fonts, goes last.
    static void TearDownTestSuite() {
        delete set_;
        delete atlas_;
        delete disk_;
        set_ = nullptr;
        atlas_ = nullptr;
        disk_ = nullptr;
    }
    void SetUp() override {
        if (!cjk_font()) GTEST_SKIP() << kCjkFontPath << " is not installed";
    }

    // A missing glyph gives -1, so two missing glyphs compare as equal advances.
    static float advance(const ImFont* font, ImWchar c) {
        const ImFontGlyph* glyph = font->FindGlyphNoFallback(c);
        return glyph != nullptr ? glyph->AdvanceX : -1.0f;
    }

    // static inline, so the suite-wide objects outlive single tests and SetUpTestSuite can fill
    // them.
    static inline FakeDisk* disk_ = nullptr;
    static inline ImFontAtlas* atlas_ = nullptr;
    static inline ui::FontSet* set_ = nullptr;
};

TEST_F(InstalledFonts, MeiryoAloneIsJpFontFirstInProportionalLastInMonospace) {
    EXPECT_EQ(set_->jp_font_path, candidate(2));
    // jp_calls drops other reads, such as the symbol face, and leaves exactly candidates 0, 1 and
    // 2 in order.
    EXPECT_EQ(disk_->jp_calls(), (std::vector<std::string>{candidate(0), candidate(1), candidate(2)}));
    // No monospace candidate is on the fake disk, so no monospace path is recorded.
    EXPECT_EQ(set_->mono_font_path, "");
    if (symbola()) {
        EXPECT_EQ(set_->symbol_font_path, ui::kSymbolFontPath);
    }
    ASSERT_TRUE(atlas_->IsBuilt());
    ASSERT_FALSE(set_->proportional.empty());
    EXPECT_EQ(set_->proportional.front().font, atlas_->Fonts[0]);  // the toolkit's default font
    // Latin comes from the first face of a family: jp_font's is proportional, the monospace
    // face's is not. Were jp_font merged before the monospace face, 'i' and 'M' would differ.
    for (const ui::BakedFont& baked : set_->proportional)
        EXPECT_NE(advance(baked.font, 'i'), advance(baked.font, 'M')) << baked.pt;
    // With no monospace file, the monospace family still has equal Latin advances and still
    // carries the kanji merged in from jp_font.
    for (const ui::BakedFont& baked : set_->monospace) {
        EXPECT_EQ(advance(baked.font, 'i'), advance(baked.font, 'M')) << baked.pt;
        EXPECT_GT(advance(baked.font, U'準'), 0.0f);
    }
}

TEST_F(InstalledFonts, BothFamiliesHaveJapaneseLatinAndSymbolGlyphs) {
    // Kanji, katakana, ASCII, an accented Latin letter and a geometric symbol must each resolve at
    // every baked size without the fallback glyph.
    std::vector<ImWchar> wanted = {U'準', U'拠', U'ア', U'A', U'z', U'é', U'▲'};
    if (symbola()) wanted.push_back(0x1F50C);  // 🔌, only in the symbol face
    for (const auto* family : {&set_->proportional, &set_->monospace}) {
        ASSERT_FALSE(family->empty());
        for (const ui::BakedFont& baked : *family) {
            // Pixel size equals point size here because install_fonts got a DPI scale of 1.0.
            EXPECT_FLOAT_EQ(baked.font->FontSize, baked.pt);
            for (const ImWchar c : wanted)
                EXPECT_NE(baked.font->FindGlyphNoFallback(c), nullptr)
                    << "U+" << std::hex << static_cast<unsigned>(c) << " at " << baked.pt << " pt";
        }
    }
}

// The symbol face and the emoji face are each optional and merged in that order: what both have
// comes from the symbol face. DejaVu Sans stands in for jp_font, which keeps the builds quick.
TEST(InstalledFontsSymbolFaces, EachIsOptionalAndTheSymbolFaceComesFirst) {
    const std::optional<Bytes> latin = read_bytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const std::optional<Bytes> emoji = read_bytes(kUnifontUpperPath);
    if (!latin || !symbola() || !emoji) GTEST_SKIP() << "the test fonts are not installed";
    constexpr ImWchar kCheck = 0x2705;   // ✅ Symbola only
    constexpr ImWchar kBroom = 0x1F9F9;  // 🧹 Unifont only
    constexpr ImWchar kPlug = 0x1F50C;   // 🔌 both
    struct Case {
        bool symbol, emoji;
    };
    // The plug glyph's advance when only the symbol face is merged. The case order below runs that
    // case before the one with both faces, which compares against it.
    float symbola_plug = -1.0f;
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "symbol " << c.symbol << ", emoji " << c.emoji);
        FakeDisk disk;
        disk.files[candidate(2)] = *latin;
        if (c.symbol) disk.files[std::string(ui::kSymbolFontPath)] = *symbola();
        if (c.emoji) disk.files[std::string(ui::kEmojiFontPath)] = *emoji;
        ImFontAtlas atlas;
        const ui::FontSet set = ui::install_fonts(atlas, disk.reader(), 1.0f);
        EXPECT_EQ(set.symbol_font_path, c.symbol ? ui::kSymbolFontPath : "");
        EXPECT_EQ(set.emoji_font_path, c.emoji ? ui::kEmojiFontPath : "");
        for (const auto* family : {&set.proportional, &set.monospace}) {
            for (const ui::BakedFont& baked : *family) {
                EXPECT_EQ(baked.font->FindGlyphNoFallback(kCheck) != nullptr, c.symbol);
                EXPECT_EQ(baked.font->FindGlyphNoFallback(kBroom) != nullptr, c.emoji);
                EXPECT_EQ(baked.font->FindGlyphNoFallback(kPlug) != nullptr, c.symbol || c.emoji);
            }
        }
        const ImFontGlyph* plug = set.proportional.front().font->FindGlyphNoFallback(kPlug);
        // When both faces are merged, an unchanged advance shows the plug glyph still comes from
        // the symbol face.
        if (c.symbol && !c.emoji && plug) symbola_plug = plug->AdvanceX;
        if (c.symbol && c.emoji && plug) {
            EXPECT_EQ(plug->AdvanceX, symbola_plug);
        }
    }
}

TEST(InstalledFontsWithoutJapanese, TheBuiltInFontStaysAndNothingElseIsRead) {
    FakeDisk disk;
    // A one-byte file sits at the first monospace candidate, yet the call list must hold only the
    // Japanese candidates: when no Japanese font is found, nothing else is read.
    disk.files[std::string(ui::kMonospaceFontCandidates[0])] = Bytes{'x'};
    ImFontAtlas atlas;
    // Scale 1.5 tests the rounding of the built-in font's pixel size and the scaling inside
    // font_for.
    const ui::FontSet set = ui::install_fonts(atlas, disk.reader(), 1.5f);
    EXPECT_EQ(set.jp_font_path, "");
    std::vector<std::string> all(ui::kJpFontCandidates.begin(), ui::kJpFontCandidates.end());
    // Every Japanese candidate is tried in list order, and each fails.
    EXPECT_EQ(disk.calls, all);
    ASSERT_TRUE(atlas.IsBuilt());
    ASSERT_EQ(atlas.Fonts.Size, 1);
    ImFont* builtin = atlas.Fonts[0];
    EXPECT_FLOAT_EQ(builtin->FontSize, 20.0f);  // 19.5 px, rounded to whole pixels
    EXPECT_NE(builtin->FindGlyphNoFallback('A'), nullptr);
    EXPECT_EQ(builtin->FindGlyphNoFallback(U'準'), nullptr);
    for (const ui::FontFamily family : {ui::FontFamily::Proportional, ui::FontFamily::Monospace}) {
        // With no baked families, font_for returns the built-in font for either family and scales
        // the point size by the DPI scale: 11 × 1.5 = 16.5.
        const ui::FontChoice choice = ui::font_for(set, family, 11.0f);
        EXPECT_EQ(choice.font, builtin);
        EXPECT_FLOAT_EQ(choice.size, 11.0f * 1.5f);
    }
}

// The glyph worker and a rescale on the GUI thread build atlases at the same time; each must
// come out whole (under the sanitizers a shared decompressor shows as an overflow).
TEST(InstalledFontsWithoutJapanese, AtlasesBuiltOnSeveralThreadsAtOnceAllHoldTheBuiltInFont) {
    constexpr int kThreads = 4, kBuildsEach = 8;
    // One counter per thread, written only by its own thread, so no locking is needed; join
    // finishes before the counters are read.
    std::vector<int> whole(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&whole, t] {
            for (int i = 0; i < kBuildsEach; ++i) {
                ImFontAtlas atlas;
                // Threads use scales 1.0, 1.25, 1.5 and 1.75, so the concurrent builds also differ
                // in size; with a null reader only the built-in font is expected.
                ui::build_fonts(atlas, nullptr, 1.0f + 0.25f * t, {});
                if (atlas.IsBuilt() && atlas.Fonts.Size == 1 && atlas.Fonts[0]->FindGlyphNoFallback('A'))
                    ++whole[t];
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(whole, std::vector<int>(kThreads, kBuildsEach));
}

TEST(FontFor, PicksTheNearestBakedSizeAndScalesToThePointSize) {
    // Bare ImFont objects with only FontSize set: 13 pt and 16 pt at scale 1.5 give 20 and 24 px.
    ImFont p13, p16, m13;  // baked at 150 %: 19.5 px rounds to 20
    p13.FontSize = 20.0f;
    p16.FontSize = 24.0f;
    m13.FontSize = 20.0f;
    ui::FontSet set;
    set.dpi_scale = 1.5f;
    set.proportional = {{&p13, 13.0f}, {&p16, 16.0f}};
    set.monospace = {{&m13, 13.0f}};
    struct Case {
        ui::FontFamily family;
        float pt;
        ImFont* font;
        float size;
    };
    // font_for picks the baked size nearest the asked point size and returns pt × dpi_scale. For
    // example, 9.5 is nearer 13 than 16, giving p13 at 9.5 × 1.5 = 14.25 px. 14.5 lies exactly
    // between 13 and 16 and takes p16 at 21.75 px. Zero, negative and NaN sizes fall back to the
    // first baked size at its own 20 px.
    const Case cases[] = {
        {ui::FontFamily::Proportional, 9.5f, &p13, 14.25f},
        {ui::FontFamily::Proportional, 13.0f, &p13, 20.0f},  // the baked size itself
        {ui::FontFamily::Proportional, 12.5f, &p13, 18.75f},
        {ui::FontFamily::Proportional, 14.4f, &p13, 21.6f},
        {ui::FontFamily::Proportional, 14.5f, &p16, 21.75f},  // halfway: shrink the larger
        {ui::FontFamily::Proportional, 16.0f, &p16, 24.0f},
        {ui::FontFamily::Proportional, 40.0f, &p16, 60.0f},
        {ui::FontFamily::Proportional, 0.0f, &p13, 20.0f},  // no size: the default size
        {ui::FontFamily::Proportional, -3.0f, &p13, 20.0f},
        {ui::FontFamily::Proportional, std::numeric_limits<float>::quiet_NaN(), &p13, 20.0f},
        {ui::FontFamily::Monospace, 9.5f, &m13, 14.25f},
        {ui::FontFamily::Monospace, 16.0f, &m13, 24.0f},
    };
    for (const Case& c : cases) {
        const ui::FontChoice choice = ui::font_for(set, c.family, c.pt);
        EXPECT_EQ(choice.font, c.font) << c.pt;
        EXPECT_FLOAT_EQ(choice.size, c.size) << c.pt;
        // scale() is size over the baked FontSize, e.g. 14.25 / 20 = 0.7125 in the first case.
        EXPECT_FLOAT_EQ(choice.scale(), c.size / c.font->FontSize) << c.pt;
    }

    // Nothing installed: no font, the current one draws at the asked size.
    const ui::FontChoice none = ui::font_for(ui::FontSet{}, ui::FontFamily::Monospace, 12.0f);
    // With an empty FontSet there is no font, the size is the asked point size unscaled, and
    // scale() is 1.
    EXPECT_EQ(none.font, nullptr);
    EXPECT_FLOAT_EQ(none.size, 12.0f);
    EXPECT_FLOAT_EQ(none.scale(), 1.0f);
}

}  // namespace
