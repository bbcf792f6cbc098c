#include "ui/widgets/fonts.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <stop_token>
#include <utility>

#include <imgui_internal.h>

// The toolkit's own copy of the rasteriser, private to this file, answers which characters a
// face has exactly as the atlas build will.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <imstb_truetype.h>

#include "platform/texture_limits.h"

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

// Every character of the program's own texts beyond ASCII and kana (and the ellipsis that cut
// texts end with, and the panels' names): a test scans every string literal of the program and
// fails on a character missing here, which then belongs here. Both starting sets have them.
constexpr const char* kUiTextChars =
    "—•…↻└■▲▶▼●✅一上下不中主了代以仮件低作使係保信値停備働優文字"
    "先光入全内再処出分切列初別利制刻前力効動化即参取受可台合名告在均"
    "報場変外大失始子存学完定実対小履常平度座延式強形待得必応性情想態"
    "成戻所手択拠持挙接描搭操敗数整新既昇明易時更書替最有期未本検構標権"
    "橙機止歴求済準無照物特状率現理用画登監確示秒移種稼空答管簡索累細"
    "終統続緑者能自色荷蔵行表装要見視覧親角計記設詳認読調論警護象負起"
    "足跡身載込近追送通速遅適選部量録閉開間関降限非面順類高黄？�🌳🎨"
    "👤👥💾📋🔌🧹";

// The small starting set, where the whole one does not fit the renderer's largest texture: ASCII,
// kana, the CJK punctuation and the replacement character; the UI's own texts are added to it,
// everything else comes on demand.
constexpr ImWchar kSmallRanges[] = {
    0x0020, 0x007E,  // ASCII
    0x3000, 0x30FF,  // CJK punctuation, hiragana, katakana
    0xFFFD, 0xFFFD,  // what the toolkit draws for a character it lacks
    0,
};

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

std::optional<platform::FileBytes> read_font_file(const std::string& utf8_path) {
    platform::Result<platform::FileBytes> mapped = platform::map_file(utf8_path, kMaxFontFileBytes);
    if (!mapped) return std::nullopt;
    return std::move(mapped).value();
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
        std::optional<platform::FileBytes> bytes = read(path);
        if (bytes && is_usable_font(bytes->bytes())) return FontFile{std::move(path), std::move(*bytes)};
    }
    return std::nullopt;
}

std::optional<FontFile> find_jp_font(const FontReader& read) { return find_font(kJpFontCandidates, read); }

namespace {

std::vector<ImWchar> ranges_of(ImFontGlyphRangesBuilder& builder) {
    ImVector<ImWchar> built;
    builder.BuildRanges(&built);
    return std::vector<ImWchar>(built.begin(), built.end());
}

}  // namespace

std::size_t FontFaces::byte_count() const {
    std::size_t total = 0;
    for (const std::optional<FontFile>* face : all())
        if (*face) total += (*face)->bytes.size();
    return total;
}

bool FontFaces::has_glyph(char32_t c) const {
    for (const std::optional<FontFile>* face : all()) {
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
        builder.AddText(kUiTextChars);
        return ranges_of(builder);
    }();
    return ranges;
}

namespace {

std::vector<ImWchar> ranges_with(const std::vector<ImWchar>& base, std::span<const char32_t> added) {
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(base.data());
    for (const char32_t c : added)
        if (c > 0 && c <= IM_UNICODE_CODEPOINT_MAX) builder.AddChar(static_cast<ImWchar>(c));
    return ranges_of(builder);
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

// The atlas reads the face's mapped bytes in place. A face the atlas does not own it copies, once
// per size the face is added at (tens of megabytes for a CJK face), so the bytes are handed over
// as its own and taken back by build_and_clear_input before the atlas could free them.
ImFont* add_file(ImFontAtlas& atlas, const FontFile& file, const ImFontConfig& base) {
    ImFontConfig cfg = base;
    cfg.FontData = const_cast<unsigned char*>(file.bytes.data());
    cfg.FontDataSize = static_cast<int>(file.bytes.size());
    cfg.FontDataOwnedByAtlas = true;
    cfg.FontNo = 0;
    return atlas.AddFont(&cfg);
}

bool is_face_data(const FontFaces& faces, const void* data) {
    for (const std::optional<FontFile>* face : faces.all())
        if (*face && (*face)->bytes.data() == data) return true;
    return false;
}

// Builds the atlas, then drops its input (the fonts' configurations and the built-in font's
// decompressed data): the glyphs and the texture are all that drawing needs, and every later
// build adds the faces again.
bool build_and_clear_input(ImFontAtlas& atlas, const FontFaces& faces) {
    const bool built = atlas.Build();
    for (ImFontConfig& cfg : atlas.ConfigData)
        if (is_face_data(faces, cfg.FontData)) cfg.FontData = nullptr;  // borrowed, never the atlas's to free
    atlas.ClearInputData();
    return built;
}

// The toolkit unpacks its built-in font with a decompressor that keeps its state in globals, so
// two atlases built at once (the glyph worker's and a rescale on the GUI thread) take turns; the
// caller holds this lock around add_builtin.
std::mutex& builtin_unpacking() {
    static std::mutex unpacking;
    return unpacking;
}

ImFont* add_builtin(ImFontAtlas& atlas, ImFontConfig cfg) {
    cfg.Name[0] = '\0';  // the toolkit names its own font
    return atlas.AddFontDefault(&cfg);
}

// The toolkit's rasteriser interface. Its getter fills a static table on every call, so it is
// called once (the first build, on the GUI thread at start) and every atlas is handed the table
// before it builds: two atlases built at once never write it.
const ImFontBuilderIO* font_builder() {
    static const ImFontBuilderIO* const builder = ImFontAtlasGetBuilderForStbTruetype();
    return builder;
}

// Toolkits pick a texture width of up to 4096 by the glyphs' area; under a smaller limit the
// width is the limit, so the glyphs grow the height alone. The height is rounded up to a power
// of two only where the renderer needs it.
void reset(ImFontAtlas& atlas, const platform::TextureLimits& limits) {
    atlas.Clear();
    atlas.FontBuilderIO = font_builder();
    atlas.TexDesiredWidth = limits.max_side < 4096 ? platform::power_of_two_floor(limits.max_side) : 0;
    if (limits.power_of_two_sides)
        atlas.Flags &= ~ImFontAtlasFlags_NoPowerOfTwoHeight;
    else
        atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
}

// The symbol and emoji faces, merged into the font last added, for what the faces before lack.
void add_symbol_faces(ImFontAtlas& atlas, const FontFaces& faces, float pt, float dpi_scale, const ImWchar* ranges) {
    if (faces.symbol) add_file(atlas, *faces.symbol, face_config(pt, dpi_scale, true, "symbols", ranges));
    if (faces.emoji) add_file(atlas, *faces.emoji, face_config(pt, dpi_scale, true, "emoji", ranges));
}

// What one attempt bakes. The plans are tried in order until one fits the largest texture.
struct AtlasPlan {
    bool whole_start;  // glyph_ranges(); else small_glyph_ranges(), the rest on demand
    bool headings;     // the heading size baked; else headings are the default size enlarged
    bool monospace;    // a monospace family of its own; else monospace text is proportional
};
constexpr AtlasPlan kAtlasPlans[] = {
    {true, true, true},
    {false, true, true},
    {false, false, true},
    {false, false, false},
};

// Bakes the families; false when the toolkit fails or the texture is beyond the limits.
bool bake_families(ImFontAtlas& atlas, const FontFaces& faces, const AtlasPlan& plan,
                   const std::vector<ImWchar>& range_list, const platform::TextureLimits& limits, FontSet& set) {
    // Reserved and locked before the first face is handed over: nothing may throw while the atlas
    // holds mapped bytes flagged as its own.
    set.proportional.clear();
    set.monospace.clear();
    set.proportional.reserve(std::size(kProportionalPts));
    set.monospace.reserve(std::size(kMonospacePts));
    std::unique_lock<std::mutex> unpacking(builtin_unpacking(), std::defer_lock);
    if (plan.monospace && !faces.mono) unpacking.lock();
    reset(atlas, limits);
    const ImWchar* ranges = range_list.data();
    const float scale = set.dpi_scale;
    for (const float pt : kProportionalPts) {
        if (pt != kDefaultFontPt && !plan.headings) continue;
        ImFont* font = add_file(atlas, *faces.jp, face_config(pt, scale, false, "jp_font", ranges));
        add_symbol_faces(atlas, faces, pt, scale, ranges);
        set.proportional.push_back({font, pt});
    }
    for (const float pt : kMonospacePts) {
        if (!plan.monospace) break;
        const ImFontConfig cfg = face_config(pt, scale, false, "monospace", ranges);
        ImFont* font = faces.mono ? add_file(atlas, *faces.mono, cfg) : add_builtin(atlas, cfg);
        add_file(atlas, *faces.jp, face_config(pt, scale, true, "jp_font", ranges));
        add_symbol_faces(atlas, faces, pt, scale, ranges);
        set.monospace.push_back({font, pt});
    }
    if (unpacking.owns_lock()) unpacking.unlock();
    return build_and_clear_input(atlas, faces) && platform::fits(limits, atlas.TexWidth, atlas.TexHeight);
}

std::vector<char32_t> unique_in_order(const std::vector<char32_t>& chars) {
    std::vector<char32_t> sorted = chars;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::vector<char32_t> out;
    for (const char32_t c : chars) {
        const auto at = std::lower_bound(sorted.begin(), sorted.end(), c);
        if (at == sorted.end() || *at != c) continue;
        out.push_back(c);
        sorted.erase(at);  // later copies find nothing
    }
    return out;
}

// One bake: a plan with the first `count` of the added characters.
struct Bake {
    int plan = 0;
    std::size_t count = 0;
    bool operator==(const Bake&) const = default;
};

// Bakes into the atlas and remembers the last bake that fitted, which the atlas then holds. A
// stop requested makes every later bake fail at once: the result is no longer wanted.
class Baker {
public:
    Baker(ImFontAtlas& atlas, const FontFaces& faces, const std::vector<char32_t>& added,
          const platform::TextureLimits& limits, FontSet& set, std::stop_token stop)
        : atlas_(atlas), faces_(faces), added_(added), limits_(limits), set_(set), stop_(std::move(stop)) {}

    std::size_t all() const { return added_.size(); }
    // True when the atlas holds this bake (the last one, and it fitted).
    bool holds(const Bake& bake) const { return holds_ && held_ == bake; }

    bool operator()(Bake bake) {
        holds_ = false;
        if (stop_.stop_requested()) return false;
        const AtlasPlan& plan = kAtlasPlans[bake.plan];
        const std::vector<ImWchar>& base = plan.whole_start ? glyph_ranges() : small_glyph_ranges();
        const std::vector<ImWchar> ranges = ranges_with(base, std::span(added_).first(bake.count));
        if (!bake_families(atlas_, faces_, plan, ranges, limits_, set_)) return false;
        held_ = bake;
        holds_ = true;
        return true;
    }

private:
    ImFontAtlas& atlas_;
    const FontFaces& faces_;
    const std::vector<char32_t>& added_;
    const platform::TextureLimits& limits_;
    FontSet& set_;
    std::stop_token stop_;
    Bake held_;
    bool holds_ = false;
};

// The most of the added characters, first asked first, that the plan holds: `low` fits, `high`
// does not; found by halving.
std::size_t most_held(Baker& bake, int plan, std::size_t low, std::size_t high) {
    while (high - low > 1) {
        const std::size_t mid = low + (high - low) / 2;
        (bake({plan, mid}) ? low : high) = mid;
    }
    return low;
}

// Which plan and how many added characters to bake: the first plan from `first_plan` on that
// holds them all; else, of the plans whose starting set fits, the one that holds the most (an
// earlier one on a tie, as it keeps more of the starting set or sizes). None when no starting set
// fits. The later plans usually hold more, so the last is searched first and each earlier one
// need only be asked whether it does better.
std::optional<Bake> choose_bake(Baker& bake, int first_plan) {
    std::vector<int> fitting;
    for (int plan = first_plan; plan < static_cast<int>(std::size(kAtlasPlans)); ++plan) {
        if (bake({plan, bake.all()})) return Bake{plan, bake.all()};
        if (bake.all() > 0 && bake({plan, 0})) fitting.push_back(plan);
    }
    if (fitting.empty()) return std::nullopt;
    Bake best{fitting.back(), most_held(bake, fitting.back(), 0, bake.all())};
    for (auto plan = fitting.rbegin() + 1; plan != fitting.rend(); ++plan)
        if (bake({*plan, best.count})) best = {*plan, most_held(bake, *plan, best.count, bake.all())};
    return best;
}

// Bakes the chosen plan with as many of the added characters, first asked first, as it holds.
// False when not even a starting set fits.
bool bake_most(ImFontAtlas& atlas, const FontFaces& faces, const std::vector<char32_t>& added,
               const platform::TextureLimits& limits, int first_plan, std::stop_token stop, FontSet& set) {
    Baker bake(atlas, faces, added, limits, set, std::move(stop));
    const std::optional<Bake> chosen = choose_bake(bake, first_plan);
    if (!chosen || (!bake.holds(*chosen) && !bake(*chosen))) return false;
    set.plan = chosen->plan;
    set.added.assign(added.begin(), added.begin() + static_cast<std::ptrdiff_t>(chosen->count));
    set.left_out = added.size() - chosen->count;
    return true;
}

}  // namespace

const std::vector<ImWchar>& small_glyph_ranges() {
    static const std::vector<ImWchar> ranges = [] {
        ImFontGlyphRangesBuilder builder;
        builder.AddRanges(kSmallRanges);
        builder.AddText(kUiTextChars);
        return ranges_of(builder);
    }();
    return ranges;
}

FontSet build_fonts(ImFontAtlas& atlas, std::shared_ptr<const FontFaces> faces, float dpi_scale,
                    const std::vector<char32_t>& added, const platform::TextureLimits& limits, int first_plan,
                    std::stop_token stop) {
    FontSet set;
    set.dpi_scale = sane_dpi_scale(dpi_scale);

    if (faces && faces->jp) {
        const std::vector<char32_t> wanted = unique_in_order(added);
        const int plan = std::clamp(first_plan, 0, static_cast<int>(std::size(kAtlasPlans)) - 1);
        if (bake_most(atlas, *faces, wanted, limits, plan, std::move(stop), set)) {
            set.jp_font_path = faces->jp->path;
            if (faces->mono) set.mono_font_path = faces->mono->path;
            if (faces->symbol) set.symbol_font_path = faces->symbol->path;
            if (faces->emoji) set.emoji_font_path = faces->emoji->path;
            set.faces = std::move(faces);
            return set;
        }
        set.proportional.clear();
        set.monospace.clear();
    }

    // No Japanese face, or none that fits: the toolkit's own font, as it would be without us;
    // nothing can be added.
    reset(atlas, limits);
    ImFontConfig cfg = face_config(kDefaultFontPt, set.dpi_scale, false, "built-in", nullptr);
    ImFont* builtin = nullptr;
    {
        const std::lock_guard<std::mutex> lock(builtin_unpacking());
        builtin = add_builtin(atlas, cfg);
    }
    atlas.Build();
    atlas.ClearInputData();
    set.proportional.push_back({builtin, kDefaultFontPt});
    set.monospace.push_back({builtin, kDefaultFontPt});
    return set;
}

FontSet install_fonts(ImFontAtlas& atlas, const FontReader& read, float dpi_scale,
                      const platform::TextureLimits& limits) {
    return build_fonts(atlas, std::make_shared<const FontFaces>(load_font_faces(read)), dpi_scale, {}, limits);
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
