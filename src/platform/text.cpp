#include "platform/text.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace platform {
namespace {

constexpr bool is_surrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }
constexpr bool is_high_surrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDBFF; }
constexpr bool is_low_surrogate(char32_t cp) { return cp >= 0xDC00 && cp <= 0xDFFF; }

// Walks UTF-16 code units, pairing surrogates; `emit(cp, paired)` receives every code point,
// with U+FFFD and `false` for a surrogate that has no partner.
template <class Emit>
void decode_utf16(std::u16string_view text, Emit emit) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        if (!is_surrogate(unit)) {
            emit(unit, true);
        } else if (is_high_surrogate(unit) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
            emit(0x10000 + ((unit - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00), true);
            ++i;
        } else {
            emit(kReplacementChar, false);
        }
    }
}

struct CodePointRange {
    char32_t first;
    char32_t last;
};

template <std::size_t N>
bool in_ranges(const CodePointRange (&ranges)[N], char32_t cp) {
    const auto it = std::lower_bound(std::begin(ranges), std::end(ranges), cp,
                                     [](const CodePointRange& r, char32_t c) { return r.last < c; });
    return it != std::end(ranges) && it->first <= cp;
}

// Other_Lowercase and Other_Uppercase (Unicode 15.0, the version of our utf8proc): the cased
// characters whose general category is not a letter case. Sorted; the lookup relies on it.
constexpr CodePointRange kOtherCased[] = {
    {0x00AA, 0x00AA},   {0x00BA, 0x00BA},   {0x02B0, 0x02B8},   {0x02C0, 0x02C1},   {0x02E0, 0x02E4},
    {0x0345, 0x0345},   {0x037A, 0x037A},   {0x10FC, 0x10FC},   {0x1D2C, 0x1D6A},   {0x1D78, 0x1D78},
    {0x1D9B, 0x1DBF},   {0x2071, 0x2071},   {0x207F, 0x207F},   {0x2090, 0x209C},   {0x2160, 0x217F},
    {0x24B6, 0x24E9},   {0x2C7C, 0x2C7D},   {0xA69C, 0xA69D},   {0xA770, 0xA770},   {0xA7F2, 0xA7F4},
    {0xA7F8, 0xA7F9},   {0xAB5C, 0xAB5F},   {0xAB69, 0xAB69},   {0x10780, 0x10780}, {0x10783, 0x10785},
    {0x10787, 0x107B0}, {0x107B2, 0x107BA}, {0x1E030, 0x1E06D}, {0x1F130, 0x1F149}, {0x1F150, 0x1F169},
    {0x1F170, 0x1F189},
};

// Word_Break MidLetter, MidNumLet and Single_Quote: the punctuation that is case-ignorable,
// so that "ΌΣ'" or "Α.Σ" still see the sigma inside or at the end of a word.
constexpr CodePointRange kIgnorablePunctuation[] = {
    {0x0027, 0x0027}, {0x002E, 0x002E}, {0x003A, 0x003A}, {0x00B7, 0x00B7}, {0x0387, 0x0387}, {0x055F, 0x055F},
    {0x05F4, 0x05F4}, {0x2018, 0x2019}, {0x2024, 0x2024}, {0x2027, 0x2027}, {0xFE13, 0xFE13}, {0xFE52, 0xFE52},
    {0xFE55, 0xFE55}, {0xFF07, 0xFF07}, {0xFF0E, 0xFF0E}, {0xFF1A, 0xFF1A},
};

bool is_cased(char32_t cp) {
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(cp))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT: return true;
    default: return in_ranges(kOtherCased, cp);
    }
}

bool is_case_ignorable(char32_t cp) {
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(cp))) {
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_ME:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_SK: return true;
    default: return in_ranges(kIgnorablePunctuation, cp);
    }
}

// Final_Sigma: a cased letter, then any case-ignorable characters, then the sigma, and no
// case-ignorable run followed by a cased letter after it. A character can be both cased and
// case-ignorable (U+0345, modifier letters); it then counts as the cased letter.
bool ends_word(const std::u32string& cps, std::size_t at) {
    bool cased_before = false;
    for (std::size_t j = at; j-- > 0;) {
        if (is_cased(cps[j])) {
            cased_before = true;
            break;
        }
        if (!is_case_ignorable(cps[j])) break;
    }
    if (!cased_before) return false;
    for (std::size_t j = at + 1; j < cps.size(); ++j) {
        if (is_cased(cps[j])) return false;
        if (!is_case_ignorable(cps[j])) break;
    }
    return true;
}

// The lower-case form of one code point other than capital sigma, whose form depends on its
// neighbours.
void append_lower(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp >= 'A' && cp <= 'Z' ? cp + ('a' - 'A') : cp));
    } else if (cp == 0x0130) {
        // The one unconditional full mapping that the simple mapping leaves out: "i" with
        // a combining dot above, so "İstanbul" still contains "i".
        out.push_back('i');
        append_utf8(out, 0x0307);
    } else {
        append_utf8(out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(cp))));
    }
}

}  // namespace

char32_t decode_utf8_at(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    // The well-formed byte sequences: the range of the second byte depends on the lead, so
    // that overlong forms, surrogates and values above U+10FFFF fail at the second byte.
    int trailing = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trailing = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trailing = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trailing = 3;
        cp = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        ++pos;
        return kReplacementChar;
    }
    std::size_t i = pos + 1;
    for (int k = 0; k < trailing; ++k, ++i) {
        if (i >= text.size() || byte(i) < lo || byte(i) > hi) {
            // The maximal subpart ends before the byte that does not fit; that byte starts
            // the next round.
            pos = i;
            return kReplacementChar;
        }
        cp = (cp << 6) | (byte(i) & 0x3F);
        lo = 0x80;
        hi = 0xBF;
    }
    pos = i;
    return cp;
}

std::u32string decode_utf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) out.push_back(decode_utf8_at(text, pos));
    return out;
}

void append_utf8(std::string& out, char32_t cp) {
    if (is_surrogate(cp) || cp > 0x10FFFF) cp = kReplacementChar;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool is_valid_utf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        // A replaced subpart decodes as U+FFFD too; only the real one is spelt EF BF BD.
        if (decode_utf8_at(text, pos) == kReplacementChar && text.substr(start, pos - start) != "\xEF\xBF\xBD") {
            return false;
        }
    }
    return true;
}

std::string sanitize_utf8(std::string_view text) {
    if (is_valid_utf8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t pos = 0; pos < text.size();) append_utf8(out, decode_utf8_at(text, pos));
    return out;
}

std::u16string utf8_to_utf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t cp = decode_utf8_at(text, pos);
        if (cp < 0x10000) {
            out.push_back(static_cast<char16_t>(cp));
        } else {
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
    }
    return out;
}

std::string utf16_to_utf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 3 / 2);
    decode_utf16(text, [&](char32_t cp, bool) { append_utf8(out, cp); });
    return out;
}

std::optional<std::string> utf16_to_utf8_exact(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 3 / 2);
    bool paired = true;
    decode_utf16(text, [&](char32_t cp, bool ok) {
        paired = paired && ok;
        append_utf8(out, cp);
    });
    if (!paired) return std::nullopt;
    return out;
}

std::string to_lower(std::string_view text) {
    std::string out;
    // Most names and search terms are plain ASCII; they need neither decoding nor tables.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        out.assign(text);
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
        }
        return out;
    }
    out.reserve(text.size());
    // Without a capital sigma (its bytes CE A3 mean nothing else) no code point needs its
    // neighbours: map each as it is decoded.
    if (text.find("\xCE\xA3") == std::string_view::npos) {
        for (std::size_t pos = 0; pos < text.size();) {
            const char c = text[pos];
            if (static_cast<unsigned char>(c) < 0x80) {
                out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c);
                ++pos;
            } else {
                append_lower(out, decode_utf8_at(text, pos));
            }
        }
        return out;
    }
    const std::u32string cps = decode_utf8(text);
    for (std::size_t i = 0; i < cps.size(); ++i) {
        if (cps[i] == 0x03A3) {
            append_utf8(out, ends_word(cps, i) ? 0x03C2 : 0x03C3);
        } else {
            append_lower(out, cps[i]);
        }
    }
    return out;
}

bool is_white_space(char32_t cp) {
    switch (cp) {
    case 0x0009:
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0020:
    case 0x0085:
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000: return true;
    default: return cp >= 0x2000 && cp <= 0x200A;
    }
}

std::string trim_white_space(std::string_view text) {
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        if (!is_white_space(decode_utf8_at(text, pos))) {
            begin = std::min(begin, start);
            end = pos;
        }
    }
    if (begin >= end) return {};
    return std::string(text.substr(begin, end - begin));
}

}  // namespace platform
