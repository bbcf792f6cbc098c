#pragma once
// The application's fonts. Japanese text needs a system CJK face: the first usable file of a
// fixed list becomes "jp_font". Two families are baked into the toolkit's atlas:
//   proportional: jp_font, then the symbol face and the emoji face for the symbols of the UI;
//   monospace:    a monospace Latin face (or the toolkit's built-in font), jp_font, the symbol
//                 and emoji faces.
// Each family is baked at a few sizes only (a CJK set is thousands of glyphs); drawing code asks
// font_for() for the nearest baked font and scales it to the size it draws at. The atlas starts
// with a fixed set of characters; the faces stay mapped from their files so that characters the
// texts need later can be added by building the atlas again (ui/glyph_demand.h).
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "platform/gui_host.h"
#include "platform/mapped_file.h"

namespace ui {

enum class FontFamily { Proportional, Monospace };

// The size of text that asks for no size of its own, in points (logical pixels).
inline constexpr float kDefaultFontPt = 13.0f;

// Reads a whole file; none when it cannot be read. The path is UTF-8.
using FontReader = std::function<std::optional<platform::FileBytes>(const std::string& utf8_path)>;

// The Japanese faces, most preferred first.
extern const std::array<std::string_view, 7> kJpFontCandidates;
extern const std::array<std::string_view, 1> kMonospaceFontCandidates;
extern const std::string_view kSymbolFontPath;  // merged after jp_font, when present
extern const std::string_view kEmojiFontPath;   // merged after the symbol face, when present

// The reader of the running program: maps the file read-only (the UTF-8 path opens through the
// wide calls on Windows, so paths outside the ANSI code page open), so the bytes cost no private
// memory however long they are kept.
std::optional<platform::FileBytes> read_font_file(const std::string& utf8_path);

// True when face 0 of a TrueType/OpenType file or collection has the tables and a Unicode
// character map that the toolkit's rasteriser needs. Every offset is bounds-checked, so any
// bytes may be passed; glyph outlines themselves are not examined.
bool is_usable_font(std::span<const unsigned char> data);

struct FontFile {
    std::string path;
    platform::FileBytes bytes;
};

// The first candidate that reads and is a usable font; the candidates after it are not read.
std::optional<FontFile> find_font(std::span<const std::string_view> candidates, const FontReader& read);
std::optional<FontFile> find_jp_font(const FontReader& read);

// The faces the atlas is built from, read once and kept for every later build.
struct FontFaces {
    std::optional<FontFile> jp;  // none: the built-in font serves everything, nothing else is read
    std::optional<FontFile> mono;
    std::optional<FontFile> symbol;
    std::optional<FontFile> emoji;

    std::array<const std::optional<FontFile>*, 4> all() const { return {&jp, &mono, &symbol, &emoji}; }
    // The bytes of the faces, which stay mapped for the life of the program.
    std::size_t byte_count() const;
    // True when a face the atlas bakes from maps c to a glyph.
    bool has_glyph(char32_t c) const;
};

FontFaces load_font_faces(const FontReader& read);

// The characters every build starts from: the UI's own texts, ImGui's Japanese set, Latin-1
// and general punctuation. Pairs of first and last code point, ended by 0.
const std::vector<ImWchar>& glyph_ranges();
// The start where that set does not fit the largest texture: ASCII, kana, CJK punctuation and
// the characters of the UI's own texts.
const std::vector<ImWchar>& small_glyph_ranges();

struct BakedFont {
    ImFont* font = nullptr;
    float pt = 0;  // the size it was baked for, before the DPI scale
};

// What one build of the atlas made. The atlas keeps only its glyphs and texture: the faces' bytes
// and the ranges are read during the build alone. Every build replaces the atlas's fonts: nothing
// may keep an ImFont* of an older set.
struct FontSet {
    std::string jp_font_path;      // empty: no Japanese face; the built-in font serves everything
    std::string mono_font_path;    // empty: the built-in font is the monospace face
    std::string symbol_font_path;  // empty: no symbol face merged
    std::string emoji_font_path;   // empty: no emoji face merged
    float dpi_scale = 1.0f;
    std::vector<BakedFont> proportional;  // ascending pt
    std::vector<BakedFont> monospace;     // ascending pt
    std::shared_ptr<const FontFaces> faces;
    std::vector<char32_t> added;  // characters baked beyond the starting set, first asked first
    std::size_t left_out = 0;     // of the distinct characters asked for, those the atlas could not hold
    // Which of build_fonts' plans was taken: 0 is the whole starting set with every size; the
    // later ones start small and then bake fewer sizes. A build for more characters starts from it.
    int plan = 0;
};

// Clears the atlas and bakes the faces at dpi_scale physical pixels per point, with the starting
// set and the `added` characters, into a texture within `limits`. Plans are tried from
// `first_plan` on: the whole starting set with every size, then the small set (the rest comes on
// demand), then without the heading size, then without a monospace family of its own. The first
// plan that holds every added character is taken; when none does, the plan whose starting set
// fits and that holds the most of them, the latest asked left out (they draw as the toolkit's
// missing-glyph mark); the starting set, with the program's own texts, never is. When no plan
// fits, the toolkit's built-in font. The atlas is built before this returns; to change the scale
// or add characters call this again on another atlas and upload its texture. A stop requested on
// `stop` ends the build between two bakes with the built-in font: its result is no longer
// wanted. The first proportional font is atlas.Fonts[0], the toolkit's default font.
FontSet build_fonts(ImFontAtlas& atlas, std::shared_ptr<const FontFaces> faces, float dpi_scale,
                    const std::vector<char32_t>& added = {}, const platform::TextureLimits& limits = {},
                    int first_plan = 0, std::stop_token stop = {});

// Reads the faces and builds the atlas from them.
FontSet install_fonts(ImFontAtlas& atlas, const FontReader& read, float dpi_scale,
                      const platform::TextureLimits& limits = {});

struct FontChoice {
    ImFont* font = nullptr;  // null when nothing is installed: draw with the current font
    float size = 0;          // pixels: AddText's font_size
    // The factor from the baked size to the drawn one (SetWindowFontScale).
    float scale() const { return font != nullptr && font->FontSize > 0 ? size / font->FontSize : 1.0f; }
};

// The baked font nearest to pt in the family (a tie goes to the larger, so text shrinks rather
// than grows), with the pixel size to draw pt at: pt times the DPI scale, or the baked size when
// that is at most half a pixel away.
FontChoice font_for(const FontSet& fonts, FontFamily family, float pt);

}  // namespace ui
