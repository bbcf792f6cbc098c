#include "ui/widgets/fonts.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

// The toolkit's own copy of the rasteriser, private to this file, answers which characters a
// face has exactly as the atlas build will.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <imstb_truetype.h>

namespace ui {

const std::array<std::string_view, 7> kJpFontCandidates = {
    "C:\\Windows\\Fonts\\BIZ-UDGothicR.ttc",
    "C:\\Windows\\Fonts\\YuGothM.ttc",
    "C:\\Windows\\Fonts\\meiryo.ttc",
    "C:\\Windows\\Fonts\\msgothic.ttc",
    "/System/Library/Fonts/ヒラギノ角ゴシック W4.ttc",
    "/System/Library/Fonts/Hiragino Sans GB.ttc",
    "/Library/Fonts/Arial Unicode.ttf",
};

const std::array<std::string_view, 1> kMonospaceFontCandidates = {
    "C:\\Windows\\Fonts\\consola.ttf",
};

const std::string_view kSymbolFontPath = "C:\\Windows\\Fonts\\seguisym.ttf";
const std::string_view kEmojiFontPath = "C:\\Windows\\Fonts\\seguiemj.ttf";

namespace {

// Characters of the UI's texts that ImGui's Japanese set and the script blocks below leave out.
// A test scans every string literal of the program against the baked ranges: a new text with a
// character outside them fails there, and the character belongs here.
constexpr const char* kUiExtraChars =
    "\u21BB"       // ↻ clockwise open circle arrow
    "\u2514"       // └ box drawings light up and right
    "\u25A0"       // ■ black square
    "\u25B2"       // ▲ black up-pointing triangle
    "\u25B6"       // ▶ black right-pointing triangle
    "\u25BC"       // ▼ black down-pointing triangle
    "\u25CF"       // ● black circle
    "\u2705"       // ✅ white heavy check mark
    "\U0001F333"   // 🌳 deciduous tree
    "\U0001F3A8"   // 🎨 artist palette
    "\U0001F464"   // 👤 bust in silhouette
    "\U0001F465"   // 👥 busts in silhouette
    "\U0001F4BE"   // 💾 floppy disk
    "\U0001F4CB"   // 📋 clipboard
    "\U0001F50C"   // 🔌 electric plug
    "\U0001F9F9";  // 🧹 broom

// The Latin and punctuation that names and titles use most. Other scripts come on demand, when
// a text needs them: a smaller starting set is a faster start.
constexpr ImWchar kScriptRanges[] = {
    0x00A0, 0x00FF,  // Latin-1 Supplement
    0x2000, 0x206F,  // General Punctuation
    0,
};

// The baked sizes. 13 pt is the default text and, shrunk, everything from 9.5 pt up; 16 pt is
// the heading size, which would blur if 13 were enlarged to it. Monospace text is figures and
// paths at 9.5 to 13 pt: one size, the built-in font's native 13 px.
constexpr float kProportionalPts[] = {13.0f, 16.0f};
constexpr float kMonospacePts[] = {13.0f};

// A font file larger than this is not a font; refusing it keeps a wrong path from eating memory.
constexpr std::uintmax_t kMaxFontFileBytes = 256u << 20;

// Big-endian reads that fail instead of reading past the end.
class Bytes {
public:
    explicit Bytes(std::span<const unsigned char> data) : data_(data) {}

    bool has(std::uint64_t offset, std::uint64_t length) const {
        return offset <= data_.size() && length <= data_.size() - offset;
    }
    std::optional<std::uint16_t> u16(std::uint64_t offset) const {
        if (!has(offset, 2)) return std::nullopt;
        return static_cast<std::uint16_t>((data_[offset] << 8) | data_[offset + 1]);
    }
    std::optional<std::uint32_t> u32(std::uint64_t offset) const {
        if (!has(offset, 4)) return std::nullopt;
        return (std::uint32_t{data_[offset]} << 24) | (std::uint32_t{data_[offset + 1]} << 16) |
               (std::uint32_t{data_[offset + 2]} << 8) | std::uint32_t{data_[offset + 3]};
    }

private:
    std::span<const unsigned char> data_;
};

constexpr std::uint32_t tag(const char (&s)[5]) {
    return (std::uint32_t{static_cast<unsigned char>(s[0])} << 24) |
           (std::uint32_t{static_cast<unsigned char>(s[1])} << 16) |
           (std::uint32_t{static_cast<unsigned char>(s[2])} << 8) | std::uint32_t{static_cast<unsigned char>(s[3])};
}

bool is_sfnt_version(std::uint32_t version) {
    return version == 0x00010000 || version == tag("OTTO") || version == tag("true");
}

// Where face 0 starts: the file itself, or the first face of a collection.
std::optional<std::uint32_t> face_zero_offset(const Bytes& b) {
    const auto version = b.u32(0);
    if (!version) return std::nullopt;
    if (is_sfnt_version(*version)) return 0;
    if (*version != tag("ttcf")) return std::nullopt;
    const auto ttc_version = b.u32(4);
    const auto face_count = b.u32(8);
    const auto offset = b.u32(12);
    if (!ttc_version || !face_count || !offset) return std::nullopt;
    if (*ttc_version != 0x00010000 && *ttc_version != 0x00020000) return std::nullopt;
    if (*face_count == 0) return std::nullopt;
    const auto face_version = b.u32(*offset);
    if (!face_version || !is_sfnt_version(*face_version)) return std::nullopt;
    return offset;
}

struct Table {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

// The first directory entry with the tag, as the rasteriser looks tables up; an entry whose
// table lies outside the file counts as absent.
std::optional<Table> find_table(const Bytes& b, std::uint32_t face, std::uint32_t wanted) {
    const auto count = b.u16(std::uint64_t{face} + 4);
    if (!count) return std::nullopt;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const std::uint64_t record = std::uint64_t{face} + 12 + 16 * std::uint64_t{i};
        const auto entry_tag = b.u32(record);
        const auto offset = b.u32(record + 8);
        const auto length = b.u32(record + 12);
        if (!entry_tag || !offset || !length) return std::nullopt;
        if (*entry_tag != wanted) continue;
        if (!b.has(*offset, *length)) return std::nullopt;
        return Table{*offset, *length};
    }
    return std::nullopt;
}

// The rasteriser takes the last Unicode character map of the list (Windows BMP or full
// repertoire, or any Unicode-platform map) and reads formats 0, 4, 6, 12 and 13.
bool has_unicode_cmap(const Bytes& b, const Table& cmap) {
    const auto count = b.u16(std::uint64_t{cmap.offset} + 2);
    if (!count || 4 + 8 * std::uint64_t{*count} > cmap.length) return false;
    std::optional<std::uint32_t> chosen;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const std::uint64_t record = std::uint64_t{cmap.offset} + 4 + 8 * std::uint64_t{i};
        const auto platform = b.u16(record);
        const auto encoding = b.u16(record + 2);
        const auto offset = b.u32(record + 4);
        if (!platform || !encoding || !offset) return false;
        if ((*platform == 3 && (*encoding == 1 || *encoding == 10)) || *platform == 0) chosen = offset;
    }
    if (!chosen) return false;
    const auto format = b.u16(std::uint64_t{cmap.offset} + *chosen);
    return format && (*format == 0 || *format == 4 || *format == 6 || *format == 12 || *format == 13);
}

}  // namespace

std::optional<std::vector<unsigned char>> read_font_file(const std::string& utf8_path) {
    namespace fs = std::filesystem;
    try {
        // On Windows the path converts to UTF-16 here, and text that is not UTF-8 throws.
        const fs::path path(std::u8string(utf8_path.begin(), utf8_path.end()));
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) return std::nullopt;
        const std::uintmax_t size = fs::file_size(path, ec);
        if (ec || size == 0 || size > kMaxFontFileBytes) return std::nullopt;
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (static_cast<std::uintmax_t>(in.gcount()) != size) return std::nullopt;
        return bytes;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool is_usable_font(std::span<const unsigned char> data) {
    // The toolkit keeps sizes and offsets in int.
    if (data.size() > static_cast<std::size_t>(INT_MAX)) return false;
    const Bytes b(data);
    const auto face = face_zero_offset(b);
    if (!face) return false;
    const auto cmap = find_table(b, *face, tag("cmap"));
    const auto head = find_table(b, *face, tag("head"));
    const auto hhea = find_table(b, *face, tag("hhea"));
    const auto hmtx = find_table(b, *face, tag("hmtx"));
    if (!cmap || !head || !hhea || !hmtx) return false;
    // The rasteriser reads indexToLocFormat at 50 in head and numberOfHMetrics at 34 in hhea.
    if (head->length < 54 || hhea->length < 36) return false;
    if (find_table(b, *face, tag("glyf"))) {
        if (!find_table(b, *face, tag("loca"))) return false;
    } else {
        const auto cff = find_table(b, *face, tag("CFF "));
        if (!cff || cff->length < 4) return false;
    }
    if (const auto maxp = find_table(b, *face, tag("maxp")); maxp && maxp->length < 6) return false;
    return has_unicode_cmap(b, *cmap);
}

std::optional<FontFile> find_font(std::span<const std::string_view> candidates, const FontReader& read) {
    if (!read) return std::nullopt;
    for (const std::string_view candidate : candidates) {
        std::string path(candidate);
        std::optional<std::vector<unsigned char>> bytes = read(path);
        if (bytes && is_usable_font(*bytes)) return FontFile{std::move(path), std::move(*bytes)};
    }
    return std::nullopt;
}

std::optional<FontFile> find_jp_font(const FontReader& read) { return find_font(kJpFontCandidates, read); }

std::size_t FontFaces::byte_count() const {
    std::size_t total = 0;
    for (const std::optional<FontFile>* face : {&jp, &mono, &symbol, &emoji})
        if (*face) total += (*face)->bytes.size();
    return total;
}

bool FontFaces::has_glyph(char32_t c) const {
    for (const std::optional<FontFile>* face : {&jp, &mono, &symbol, &emoji}) {
        if (!*face) continue;
        const unsigned char* data = (*face)->bytes.data();
        stbtt_fontinfo info;
        if (stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0)) &&
            stbtt_FindGlyphIndex(&info, static_cast<int>(c)) != 0)
            return true;
    }
    return false;
}

FontFaces load_font_faces(const FontReader& read) {
    FontFaces faces;
    faces.jp = find_jp_font(read);
    if (!faces.jp) return faces;
    faces.mono = find_font(kMonospaceFontCandidates, read);
    faces.symbol = find_font(std::span(&kSymbolFontPath, 1), read);
    faces.emoji = find_font(std::span(&kEmojiFontPath, 1), read);
    return faces;
}

const std::vector<ImWchar>& glyph_ranges() {
    static const std::vector<ImWchar> ranges = [] {
        ImFontAtlas japanese;  // the table is static; the call just wants an atlas
        ImFontGlyphRangesBuilder builder;
        builder.AddRanges(japanese.GetGlyphRangesJapanese());
        builder.AddRanges(kScriptRanges);
        builder.AddText(kUiExtraChars);
        ImVector<ImWchar> built;
        builder.BuildRanges(&built);
        return std::vector<ImWchar>(built.begin(), built.end());
    }();
    return ranges;
}

namespace {

std::vector<ImWchar> ranges_with(const std::vector<char32_t>& added) {
    if (added.empty()) return glyph_ranges();
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(glyph_ranges().data());
    for (const char32_t c : added)
        if (c > 0 && c <= IM_UNICODE_CODEPOINT_MAX) builder.AddChar(static_cast<ImWchar>(c));
    ImVector<ImWchar> built;
    builder.BuildRanges(&built);
    return std::vector<ImWchar>(built.begin(), built.end());
}

float sane_dpi_scale(float scale) {
    // No monitor runs above 400 %; a wild value must not bake a texture of hundreds of megabytes.
    if (!std::isfinite(scale) || scale <= 0.0f) return 1.0f;
    return std::clamp(scale, 0.5f, 4.0f);
}

ImFontConfig face_config(float pt, float dpi_scale, bool merge, const char* role, const ImWchar* ranges) {
    ImFontConfig cfg;
    // The toolkit lays text out on whole pixels and truncates a fractional size; rounding here
    // makes 13 pt at 150 % 20 px rather than 19.
    cfg.SizePixels = std::max(1.0f, std::round(pt * dpi_scale));
    // One sample per pixel: ImGui's advice for large CJK sets; the glyphs are snapped to whole
    // pixels anyway, and horizontal oversampling would double the atlas.
    cfg.OversampleH = 1;
    cfg.OversampleV = 1;
    cfg.PixelSnapH = true;
    cfg.MergeMode = merge;
    cfg.GlyphRanges = ranges;
    std::snprintf(cfg.Name, sizeof cfg.Name, "%s, %.1f pt", role, static_cast<double>(pt));
    return cfg;
}

// The atlas borrows the bytes; the FontSet keeps them alive for as long as the atlas uses them.
ImFont* add_file(ImFontAtlas& atlas, const FontFile& file, const ImFontConfig& base) {
    ImFontConfig cfg = base;
    cfg.FontData = const_cast<unsigned char*>(file.bytes.data());
    cfg.FontDataSize = static_cast<int>(file.bytes.size());
    cfg.FontDataOwnedByAtlas = false;
    cfg.FontNo = 0;
    return atlas.AddFont(&cfg);
}

ImFont* add_builtin(ImFontAtlas& atlas, ImFontConfig cfg) {
    cfg.Name[0] = '\0';  // the toolkit names its own font
    return atlas.AddFontDefault(&cfg);
}

void reset(ImFontAtlas& atlas) {
    atlas.Clear();
    // The texture is as high as its glyphs need, not the next power of two.
    atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
}

// The symbol and emoji faces, merged into the font last added, for what the faces before lack.
void add_symbol_faces(ImFontAtlas& atlas, const FontFaces& faces, float pt, float dpi_scale, const ImWchar* ranges) {
    if (faces.symbol) add_file(atlas, *faces.symbol, face_config(pt, dpi_scale, true, "symbols", ranges));
    if (faces.emoji) add_file(atlas, *faces.emoji, face_config(pt, dpi_scale, true, "emoji", ranges));
}

bool bake_families(ImFontAtlas& atlas, const FontFaces& faces, FontSet& set) {
    const ImWchar* ranges = set.ranges->data();
    const float scale = set.dpi_scale;
    for (const float pt : kProportionalPts) {
        ImFont* font = add_file(atlas, *faces.jp, face_config(pt, scale, false, "jp_font", ranges));
        add_symbol_faces(atlas, faces, pt, scale, ranges);
        set.proportional.push_back({font, pt});
    }
    for (const float pt : kMonospacePts) {
        const ImFontConfig cfg = face_config(pt, scale, false, "monospace", ranges);
        ImFont* font = faces.mono ? add_file(atlas, *faces.mono, cfg) : add_builtin(atlas, cfg);
        add_file(atlas, *faces.jp, face_config(pt, scale, true, "jp_font", ranges));
        add_symbol_faces(atlas, faces, pt, scale, ranges);
        set.monospace.push_back({font, pt});
    }
    return atlas.Build();
}

}  // namespace

FontSet build_fonts(ImFontAtlas& atlas, std::shared_ptr<const FontFaces> faces, float dpi_scale,
                    std::vector<char32_t> added) {
    FontSet set;
    set.dpi_scale = sane_dpi_scale(dpi_scale);
    reset(atlas);

    if (faces && faces->jp) {
        std::sort(added.begin(), added.end());
        added.erase(std::unique(added.begin(), added.end()), added.end());
        set.ranges = std::make_shared<const std::vector<ImWchar>>(ranges_with(added));
        if (bake_families(atlas, *faces, set)) {
            set.jp_font_path = faces->jp->path;
            if (faces->mono) set.mono_font_path = faces->mono->path;
            if (faces->symbol) set.symbol_font_path = faces->symbol->path;
            if (faces->emoji) set.emoji_font_path = faces->emoji->path;
            set.faces = std::move(faces);
            set.added = std::move(added);
            return set;
        }
        set.proportional.clear();
        set.monospace.clear();
        set.ranges.reset();
        reset(atlas);
    }

    // No Japanese face: the toolkit's own font, as it would be without us; nothing can be added.
    ImFontConfig cfg = face_config(kDefaultFontPt, set.dpi_scale, false, "built-in", nullptr);
    ImFont* builtin = add_builtin(atlas, cfg);
    atlas.Build();
    atlas.ClearInputData();
    set.proportional.push_back({builtin, kDefaultFontPt});
    set.monospace.push_back({builtin, kDefaultFontPt});
    return set;
}

FontSet install_fonts(ImFontAtlas& atlas, const FontReader& read, float dpi_scale) {
    return build_fonts(atlas, std::make_shared<const FontFaces>(load_font_faces(read)), dpi_scale);
}

FontChoice font_for(const FontSet& fonts, FontFamily family, float pt) {
    if (!std::isfinite(pt) || pt <= 0.0f) pt = kDefaultFontPt;
    const std::vector<BakedFont>* baked = family == FontFamily::Monospace ? &fonts.monospace : &fonts.proportional;
    if (baked->empty()) baked = family == FontFamily::Monospace ? &fonts.proportional : &fonts.monospace;
    FontChoice choice;
    choice.size = pt * fonts.dpi_scale;
    const BakedFont* best = nullptr;
    for (const BakedFont& candidate : *baked) {
        if (best == nullptr || std::abs(candidate.pt - pt) <= std::abs(best->pt - pt)) best = &candidate;
    }
    if (best == nullptr) return choice;
    choice.font = best->font;
    // Within half a pixel of the baked size (the rounding of the bake), draw at it: resampling
    // for so little would only blur.
    if (std::abs(choice.size - choice.font->FontSize) <= 0.5f) choice.size = choice.font->FontSize;
    return choice;
}

}  // namespace ui
