/*
 * Tests the platform text helpers: UTF-8 and UTF-16 conversion with replacement of ill-formed
 * input, UTF-8 validation and repair, full lower-casing, and White_Space classification and
 * trimming. The UTF-8 table is the single source for several checks. Each case's expected UTF-16
 * is converted back to UTF-8 to give the "repaired" bytes. The validator, the sanitizer and the
 * code-point decoder are then all held to that one form. A separate test encodes every scalar
 * value and round-trips it through all three encodings.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform {
namespace {

using namespace std::string_view_literals;

// One decoding case; utf16 is also the reference from which the UTF-8 expectations in the test
// below are derived.
struct Utf8Case {
    const char* name;
    std::string_view utf8;
    std::u16string_view utf16;  // what it decodes to, U+FFFD per maximal ill-formed subpart
};

// The number of U+FFFD per case follows the maximal-subpart rule. The two bytes of "truncated
// three-byte then ascii" form one cut-off prefix and give one replacement, while each byte of
// "overlong two-byte" gives its own.
const std::vector<Utf8Case> kUtf8Cases = {
    {"empty", ""sv, u""sv},
    {"ascii with nul", "a\0b"sv, u"a\0b"sv},
    {"two three four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"sv, u"\u00E9\u20AC\U0001F600"sv},
    {"highest scalar", "\xF4\x8F\xBF\xBF"sv, u"\U0010FFFF"sv},
    {"real replacement char", "\xEF\xBF\xBD"sv, u"\uFFFD"sv},
    {"truncated three-byte then ascii",
     "\xE1\x80"
     "A"sv,
     u"\uFFFDA"sv},
    {"truncated at end", "a\xF1\x80\x80"sv, u"a\uFFFD"sv},
    {"lone continuations", "\x80\xBF"sv, u"\uFFFD\uFFFD"sv},
    {"overlong two-byte", "\xC0\xAF"sv, u"\uFFFD\uFFFD"sv},
    {"overlong three-byte", "\xE0\x80\xAF"sv, u"\uFFFD\uFFFD\uFFFD"sv},
    {"overlong four-byte", "\xF0\x8F\xBF\xBF"sv, u"\uFFFD\uFFFD\uFFFD\uFFFD"sv},
    {"encoded surrogate", "\xED\xA0\x80"sv, u"\uFFFD\uFFFD\uFFFD"sv},
    {"above U+10FFFF", "\xF4\x90\x80\x80"sv, u"\uFFFD\uFFFD\uFFFD\uFFFD"sv},
    {"never a lead", "\xF5\xFE\xFF"sv, u"\uFFFD\uFFFD\uFFFD"sv},
    {"lead cut by a new lead", "\xE2\x82\xE2\x82\xAC"sv, u"\uFFFD\u20AC"sv},
    // The worked example of the Unicode standard's recommended practice.
    {"mixed", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64"sv, u"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"sv},
};

// Decoding to UTF-16, sanitizing, validating and code-point decoding must all place replacement
// characters at the same spots, since each is compared with the one repaired string.
TEST(Utf8Decoding, ReplacesEachMaximalSubpart) {
    for (const auto& c : kUtf8Cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8_to_utf16(c.utf8), c.utf16);
        const std::string repaired = utf16_to_utf8(c.utf16);
        EXPECT_EQ(sanitize_utf8(c.utf8), repaired);
        // Validity means repair changes nothing; "real replacement char" counts as valid because
        // its repaired bytes equal its input.
        EXPECT_EQ(is_valid_utf8(c.utf8), repaired == c.utf8);
        // Re-encoding the decoded code points must give the repaired bytes, so decode_utf8 yields
        // U+FFFD wherever utf8_to_utf16 does.
        const std::u32string cps = decode_utf8(c.utf8);
        std::string reencoded;
        for (char32_t cp : cps) append_utf8(reencoded, cp);
        EXPECT_EQ(reencoded, repaired);
    }
}

// Surrogates are skipped because they are not scalar values, leaving 0x110000 - 2048 = 1112064
// code points in one string.
TEST(Utf8Decoding, EveryScalarValueRoundTrips) {
    std::string utf8;
    std::u32string expected;
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        append_utf8(utf8, cp);
        expected.push_back(cp);
    }
    EXPECT_TRUE(is_valid_utf8(utf8));
    EXPECT_EQ(decode_utf8(utf8), expected);
    const std::u16string utf16 = utf8_to_utf16(utf8);
    // Each code point above U+FFFF takes two UTF-16 units, and there are 0x10FFFF - 0xFFFF =
    // 1048576 of them, so that many units are added to the count.
    EXPECT_EQ(utf16.size(), expected.size() + (0x10FFFF - 0xFFFF));
    EXPECT_EQ(utf16_to_utf8_exact(utf16), utf8);
}

// Encoding a surrogate or a value above U+10FFFF writes the three bytes of U+FFFD instead of
// failing.
TEST(Utf8Encoding, NonScalarValuesBecomeReplacementChar) {
    for (char32_t cp : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
        std::string out;
        append_utf8(out, cp);
        EXPECT_EQ(out, "\xEF\xBF\xBD") << std::hex << static_cast<unsigned>(cp);
    }
}

// The lossy conversion replaces each unpaired surrogate with U+FFFD, while the exact one gives no
// value at all. In "high then pair" only the first high surrogate is lone, because the unit after
// it is another high one.
TEST(Utf16Decoding, PairsSurrogatesAndReplacesLoneOnes) {
    struct Case {
        const char* name;
        std::u16string_view utf16;
        std::string_view utf8;
        bool paired;
    };
    const Case cases[] = {
        {"pair", u"a\xD83D\xDE00"sv, "a\xF0\x9F\x98\x80"sv, true},
        {"bmp edge", u"\xFFFF\xE000"sv, "\xEF\xBF\xBF\xEE\x80\x80"sv, true},
        {"lone high at end", u"a\xD83D"sv, "a\xEF\xBF\xBD"sv, false},
        {"lone high before ascii",
         u"\xD83D"
         u"b"sv,
         "\xEF\xBF\xBD"
         "b"sv,
         false},
        {"lone low", u"\xDE00"sv, "\xEF\xBF\xBD"sv, false},
        {"reversed pair", u"\xDE00\xD83D"sv, "\xEF\xBF\xBD\xEF\xBF\xBD"sv, false},
        {"high then pair", u"\xD83D\xD83D\xDE00"sv, "\xEF\xBF\xBD\xF0\x9F\x98\x80"sv, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf16_to_utf8(c.utf16), c.utf8);
        const auto exact = utf16_to_utf8_exact(c.utf16);
        // The exact conversion succeeds only when every surrogate is paired; "bmp edge" has none
        // and so counts as paired.
        EXPECT_EQ(exact.has_value(), c.paired);
        if (exact) {
            EXPECT_EQ(*exact, c.utf8);
        }
    }
}

// Lower-casing can lengthen text (İ becomes two code points) and turns undecodable bytes into
// U+FFFD. Capital sigma becomes final ς only when a cased letter precedes it and none follows,
// with case-ignorable characters skipped both ways. So "Α.Σ" gives ς through the period, while in
// "ΑΣ'Α" the letter after the apostrophe keeps σ.
TEST(ToLower, FullLowerCasing) {
    struct Case {
        std::string_view in;
        std::string_view out;
    };
    const Case cases[] = {
        {"Task MANAGER 123", "task manager 123"},
        {"ÀÉÎ Straße", "àéî straße"},
        {"ПРИВЕТ", "привет"},
        {"ＡＢＣ", "ａｂｃ"},
        {"\u01C5", "\u01C6"},            // title-case digraph
        {"\u212A", "k"},                 // Kelvin sign
        {"\U00010400", "\U00010428"},    // outside the BMP
        {"İstanbul", "i\u0307stanbul"},  // İ expands to i + combining dot above
        {"\xFF"
         "A",
         "\xEF\xBF\xBD"
         "a"},
        // Capital sigma: final at the end of a word, medial elsewhere.
        {"ΟΔΟΣ", "οδος"},
        {"Σ", "σ"},
        {"ΣΑ", "σα"},
        {"ΑΣΑ", "ασα"},
        {"ΑΣ ΑΣ", "ας ας"},
        {"ΑΣ1", "ας1"},
        {"1Σ", "1σ"},
        {"ΑΣ.", "ας."},
        {"Α.Σ", "α.ς"},  // case-ignorable punctuation is looked through
        {"ΑΣ'Α", "ασ'α"},
        {"ΑΣ\u0301", "ας\u0301"},  // a combining mark after the sigma
        {"Α\u0301Σ", "α\u0301ς"},
        {"\u02B0Σ", "\u02B0ς"},  // a modifier letter is cased as well as ignorable
        {"ΑΣ\u02B0", "ασ\u02B0"},
    };
    for (const auto& c : cases) EXPECT_EQ(to_lower(c.in), c.out) << c.in;
}

// Zero-width characters and U+180E lack the White_Space property, although they may look like
// spacing.
TEST(WhiteSpace, UnicodeProperty) {
    for (char32_t cp : {0x09, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000}) {
        EXPECT_TRUE(is_white_space(cp)) << std::hex << static_cast<unsigned>(cp);
    }
    // Look-alikes without the property: separators of other kinds, zero-width characters.
    for (char32_t cp : {0x08, 0x0E, 0x1F, 0x84, 0x180E, 0x1FFF, 0x200B, 0x2060, 0xFEFF, 0xFFFD}) {
        EXPECT_FALSE(is_white_space(cp)) << std::hex << static_cast<unsigned>(cp);
    }
}

// Only leading and trailing White_Space code points go; inner ones stay. Undecodable bytes end the
// trim and pass through unchanged rather than becoming U+FFFD.
TEST(WhiteSpace, TrimBothEnds) {
    struct Case {
        std::string_view in;
        std::string_view out;
    };
    const Case cases[] = {
        {"", ""},
        {" \t\r\n", ""},
        {"\u3000", ""},
        {"  notepad  ", "notepad"},
        {"\u3000メモ帳\u3000", "メモ帳"},
        {"\u00A0\u2003a b\u2029\u0085", "a b"},
        {"a\u3000b", "a\u3000b"},
        {"\u200Bx\u200B", "\u200Bx\u200B"},
        {" \xFF ", "\xFF"},  // undecodable bytes are not white space and are kept
    };
    for (const auto& c : cases) EXPECT_EQ(trim_white_space(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace platform
