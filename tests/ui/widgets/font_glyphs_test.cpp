// Every character that the program's texts can draw must be in the baked glyph ranges, or it
// shows as '?', and must have an outline in a face the program loads, or it shows as a box or
// nothing. The texts are the string and character literals of the sources.
#include "ui/widgets/fonts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "support/wine_fonts.h"

namespace {

struct Scan {
    std::vector<char32_t> chars;  // non-ASCII characters inside literals, in order
    bool valid_utf8 = true;
};

// Decodes one UTF-8 sequence at s[i]; advances i. None for a malformed sequence.
std::optional<char32_t> decode_utf8(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    const int extra = lead >= 0xC2 && lead <= 0xDF   ? 1
                      : lead >= 0xE0 && lead <= 0xEF ? 2
                      : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                     : 0;
    if (extra == 0 || i + static_cast<std::size_t>(extra) >= s.size()) return std::nullopt;
    char32_t c = lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return c;
}

// Reads the body of a literal from s[i] (just after the opening quote) to its closing quote;
// collects the non-ASCII characters written directly or as \u/\U escapes.
void scan_quoted(std::string_view s, std::size_t& i, char quote, Scan& out) {
    while (i < s.size() && s[i] != quote && s[i] != '\n') {
        const unsigned char ch = static_cast<unsigned char>(s[i]);
        if (ch == '\\' && i + 1 < s.size()) {
            const char kind = s[i + 1];
            const std::size_t digits = kind == 'u' ? 4 : kind == 'U' ? 8 : 0;
            if (digits > 0 && i + 2 + digits <= s.size()) {
                std::uint32_t c = 0;
                const char* first = s.data() + i + 2;
                const auto [end, error] = std::from_chars(first, first + digits, c, 16);
                if (error == std::errc() && end == first + digits && c >= 0x80) out.chars.push_back(c);
                i += 2 + digits;
            } else {
                i += 2;
            }
        } else if (ch >= 0x80) {
            if (const auto c = decode_utf8(s, i)) {
                out.chars.push_back(*c);
            } else {
                out.valid_utf8 = false;
                ++i;
            }
        } else {
            ++i;
        }
    }
    if (i < s.size() && s[i] == quote) ++i;
}

// A raw string: s[i] is just after R"; no escapes inside.
void scan_raw(std::string_view s, std::size_t& i, Scan& out) {
    const std::size_t open = s.find('(', i);
    if (open == std::string_view::npos) {
        i = s.size();
        return;
    }
    std::string close(1, ')');
    close.append(s.substr(i, open - i));
    close.push_back('"');
    const std::size_t end = s.find(close, open);
    const std::size_t stop = end == std::string_view::npos ? s.size() : end;
    for (std::size_t k = open + 1; k < stop;) {
        if (static_cast<unsigned char>(s[k]) < 0x80) {
            ++k;
        } else if (const auto c = decode_utf8(s, k)) {
            out.chars.push_back(*c);
        } else {
            out.valid_utf8 = false;
            ++k;
        }
    }
    i = end == std::string_view::npos ? s.size() : end + close.size();
}

// The non-ASCII characters of the string and character literals of a C++ source; comments do
// not count. Enough of the lexer for our own sources: comments, prefixes (u8, u, U, L), raw
// strings, and digit separators in numbers.
Scan scan_literals(std::string_view s) {
    Scan out;
    const auto ident = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            const std::size_t nl = s.find('\n', i);
            i = nl == std::string_view::npos ? s.size() : nl;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const std::size_t end = s.find("*/", i + 2);
            i = end == std::string_view::npos ? s.size() : end + 2;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            // A number, with its digit separators (1'000) and exponents.
            while (i < s.size() && (ident(s[i]) || s[i] == '.' || s[i] == '\'' ||
                                    ((s[i] == '+' || s[i] == '-') && std::strchr("eEpP", s[i - 1]))))
                ++i;
        } else if (ident(c)) {
            const std::size_t start = i;
            while (i < s.size() && ident(s[i])) ++i;
            const std::string_view word = s.substr(start, i - start);
            if (i < s.size() && s[i] == '"' && !word.empty() && word.back() == 'R' &&
                (word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR")) {
                ++i;
                scan_raw(s, i, out);
            } else if (i < s.size() && (s[i] == '"' || s[i] == '\'') &&
                       (word == "u8" || word == "u" || word == "U" || word == "L")) {
                const char quote = s[i++];
                scan_quoted(s, i, quote, out);
            }
        } else if (c == '"' || c == '\'') {
            ++i;
            scan_quoted(s, i, c, out);
        } else {
            ++i;
        }
    }
    return out;
}

#ifndef _WIN32
bool covered(const std::vector<ImWchar>& ranges, char32_t c) {
    for (std::size_t k = 0; k + 1 < ranges.size() && ranges[k] != 0; k += 2)
        if (c >= ranges[k] && c <= ranges[k + 1]) return true;
    return false;
}

std::string utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

#endif

TEST(FontGlyphs, LiteralScannerFindsTextOnlyInsideLiterals) {
    struct Case {
        const char* name;
        std::string source;
        std::u32string expected;
    };
    const std::vector<Case> cases = {
        {"plain and u8 strings", "a(\"準備\"); b(u8\"完了\");", U"準備完了"},
        {"comments do not count", "// 準\n/* 備 \"完\" */ x = \"了\";", U"了"},
        {"escapes", R"(s = "\u25B2 \U0001F50C \"▼\" \\";)", U"▲🔌▼"},
        {"character literals", "c = u'ア'; d = U'🔌'; e = '\\'';", U"ア🔌"},
        {"raw strings", "r = R\"x(準 \" )\" 備)x\"; t = u8R\"(完)\";", U"準備完"},
        {"digit separators", "n = 1'000'000; s = \"了\";", U"了"},
        {"identifiers ending in a prefix", "menu\"x\"; Lx = \"了\";", U"了"},
    };
    for (const Case& c : cases) {
        const Scan scan = scan_literals(c.source);
        EXPECT_TRUE(scan.valid_utf8) << c.name;
        EXPECT_EQ(std::u32string(scan.chars.begin(), scan.chars.end()), c.expected) << c.name;
    }
}

#ifndef _WIN32
struct ProgramTexts {
    std::vector<std::pair<std::string, Scan>> files;  // source path (relative) and its literals
};

// The literals of every source of the program.
ProgramTexts program_texts() {
    namespace fs = std::filesystem;
    ProgramTexts texts;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fs::path(PELLORA_SOURCE_DIR) / "src")) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp")) continue;
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        texts.files.emplace_back(fs::relative(path, PELLORA_SOURCE_DIR).string(), scan_literals(text));
    }
    return texts;
}

std::string code_of(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return code;
}

// Characters of the program's texts that no Debian font package draws, each with the reason.
// None today; a character listed here is exempt from the outline check below.
const std::map<char32_t, const char*> kKnownGaps = {};
#endif

// In both starting sets: the whole one, and the small one that a renderer with a small largest
// texture starts from (ASCII, kana and the UI's own characters).
TEST(FontGlyphs, EveryCharacterOfTheProgramsTextsIsBaked) {
#ifdef _WIN32
    GTEST_SKIP() << "the sources are scanned in the native build";
#else
    const ProgramTexts texts = program_texts();
    std::size_t seen = 0;
    for (const auto& [name, scan] : texts.files) {
        EXPECT_TRUE(scan.valid_utf8) << name << ": a literal is not valid UTF-8";
        std::set<char32_t> reported;
        for (const char32_t c : scan.chars) {
            ++seen;
            if ((covered(ui::glyph_ranges(), c) && covered(ui::small_glyph_ranges(), c)) || !reported.insert(c).second)
                continue;
            ADD_FAILURE() << name << ": '" << utf8(c) << "' (" << code_of(c)
                          << ") is not baked; add it to the UI's characters in src/ui/widgets/fonts.cpp";
        }
    }
    // Guards against scanning nothing: the font candidates alone have Japanese in them.
    EXPECT_GT(texts.files.size(), 0u);
    EXPECT_GT(seen, 0u);
#endif
}

// Baked is not yet drawn: a face may lack the character, or map it to an empty outline (a box
// or nothing on screen). Every character must come out of the faces the Wine prefix holds with
// a glyph that has pixels, in both families.
TEST(FontGlyphs, EveryCharacterOfTheProgramsTextsHasAnOutlineInTheTestPrefix) {
#ifdef _WIN32
    GTEST_SKIP() << "the sources are scanned in the native build";
#else
    const auto faces =
        std::make_shared<const ui::FontFaces>(ui::load_font_faces(test_fonts::wine_prefix_reader(PELLORA_SOURCE_DIR)));
    ASSERT_TRUE(faces->jp && faces->mono && faces->symbol && faces->emoji)
        << "a face of scripts/wine-fonts is missing: run scripts/setup";
    std::map<char32_t, std::string> first_use;
    for (const auto& [name, scan] : program_texts().files)
        for (const char32_t c : scan.chars) first_use.emplace(c, name);
    std::vector<char32_t> chars;
    for (const auto& entry : first_use) chars.push_back(entry.first);
    ImFontAtlas atlas;
    const ui::FontSet fonts = ui::build_fonts(atlas, faces, 1.0f, chars);
    ASSERT_FALSE(fonts.monospace.empty());
    for (const auto& [c, name] : first_use) {
        if (platform::is_white_space(c)) continue;  // drawn as nothing on purpose
        bool drawn = true;
        for (const auto* family : {&fonts.proportional, &fonts.monospace}) {
            for (const ui::BakedFont& baked : *family) {
                const ImFontGlyph* glyph = baked.font->FindGlyphNoFallback(static_cast<ImWchar>(c));
                if (glyph == nullptr || !glyph->Visible) drawn = false;
            }
        }
        const bool known_gap = kKnownGaps.count(c) > 0;
        if (known_gap) {
            EXPECT_FALSE(drawn) << code_of(c) << " is drawn now: take it off the known gaps";
        } else {
            EXPECT_TRUE(drawn) << name << ": '" << utf8(c) << "' (" << code_of(c)
                               << ") has no outline in the faces of scripts/wine-fonts";
        }
    }
#endif
}

}  // namespace
