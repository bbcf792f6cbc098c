/*
 * Tests the text helpers used by widgets: byte counts and rates in binary units, fixed-decimal
 * rounding, character-counted truncation, width-fitted ellipsis, and case-insensitive search. Each
 * test runs a table of inputs against exact expected strings and streams the input into failure
 * messages. Characters are counted as UTF-8 code points. Ill-formed bytes count as one character
 * each, or read as U+FFFD.
 */
#include "ui/widgets/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

struct NumberCase {
    std::uint64_t value;
    const char* text;
};

TEST(FormatBytes, PicksTheLargestUnitReached) {
    // Units step by 1024. Kilobytes and megabytes show one decimal, gigabytes two, and gigabytes
    // is the top unit: 2^64 − 1 bytes gives 17179869184.00 GB. The unit is chosen from the raw
    // count, so 1048575 bytes stays in kilobytes even though it rounds to 1024.0.
    const NumberCase cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.0 KB"},
        {1536, "1.5 KB"},
        {1048575, "1024.0 KB"},  // one byte short of a megabyte still reads in kilobytes
        {1048576, "1.0 MB"},
        {1073741823, "1024.0 MB"},
        {1073741824, "1.00 GB"},
        {5368709120, "5.00 GB"},
        {std::numeric_limits<std::uint64_t>::max(), "17179869184.00 GB"},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(ui::format_bytes(c.value), c.text) << c.value;
}

TEST(FormatRate, HasNoGigabyteStep) {
    // The same 1024 steps, but megabytes per second show two decimals and are the top unit, so
    // 1073741824 B/s reads as 1024.00 MB/s.
    const NumberCase cases[] = {
        {0, "0 B/s"},
        {1023, "1023 B/s"},
        {1024, "1.0 KB/s"},
        {1536, "1.5 KB/s"},
        {1048575, "1024.0 KB/s"},
        {1048576, "1.00 MB/s"},
        {1073741824, "1024.00 MB/s"},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(ui::format_rate(c.value), c.text) << c.value;
}

TEST(FormatFixed, RoundsTheExactValueTiesToEven) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // Rounding works on the exact binary value, with ties to even. 49.5 and 50.5 both give 50, and
    // 0.125 is exact and gives 0.12. 1.005 lies just below its decimal and gives 1.00. NaN and
    // infinity print as words.
    const Case cases[] = {
        {0.0, 0, "0"},
        {49.5, 0, "50"},
        {50.5, 0, "50"},
        {99.6, 0, "100"},
        {0.125, 2, "0.12"},
        {1.005, 2, "1.00"},  // 1.005 is stored a little below itself
        {std::nan(""), 0, "NaN"},
        {-std::numeric_limits<double>::infinity(), 1, "-inf"},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::format_fixed(c.value, c.decimals), c.text) << c.value;
}

TEST(Truncate, CountsCharactersAndShortensAtTheLimit) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t limit;
        std::string ellipsis;  // truncate_with_ellipsis
        std::string dots;      // truncate_with_dots
    };
    // A text whose code-point count reaches the limit keeps limit − 1 characters plus ".." or
    // "...", so 12 characters at limit 12 keep 11. Below the limit the text stays whole, and empty
    // text stays empty even at limit 0. The last case counts a, the lone continuation byte, the
    // cut-off sequence and z as four characters, so limit 3 keeps two.
    const Case cases[] = {
        {"shorter than the limit", "abcdefghijk", 12, "abcdefghijk", "abcdefghijk"},
        {"exactly the limit", "abcdefghijkl", 12, "abcdefghijk..", "abcdefghijk..."},
        {"longer", "abcdefghijklmnop", 12, "abcdefghijk..", "abcdefghijk..."},
        {"Japanese, 11 characters", "あいうえおかきくけこさ", 12, "あいうえおかきくけこさ", "あいうえおかきくけこさ"},
        {"Japanese, 12 characters", "あいうえおかきくけこさし", 12, "あいうえおかきくけこさ..",
         "あいうえおかきくけこさ..."},
        {"four-byte characters", "😀😁😂", 3, "😀😁..", "😀😁..."},
        {"mixed widths", "aé😀あb", 4, "aé😀..", "aé😀..."},
        {"limit 0, empty", "", 0, "", ""},
        {"limit 0", "a", 0, "..", "..."},
        {"limit 1", "a", 1, "..", "..."},
        {"limit 2, one character", "a", 2, "a", "a"},
        {"empty", "", 12, "", ""},
        // A lone continuation byte and a cut-off sequence are one character each.
        {"ill-formed bytes", "a\x80\xE3\x81z", 3, "a\x80..", "a\x80..."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::truncate_with_ellipsis(c.text, c.limit), c.ellipsis) << c.name;
        EXPECT_EQ(ui::truncate_with_dots(c.text, c.limit), c.dots) << c.name;
    }
}

// Measured at 10 px a code point: a text that fits stays, a longer one keeps the head that fits
// with "…", never splitting a character.
TEST(FitWithEllipsis, CutsWhatDoesNotFitAndShowsTheCut) {
    // Each byte that is not a UTF-8 continuation byte starts a code point and adds 10, so "…"
    // itself measures 10.
    const auto measure = [](std::string_view s) {
        float w = 0;
        for (const char c : s)
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) w += 10;
        return w;
    };
    // The kept head plus the ellipsis must fit. At 49, "sav…" is 40 wide, while "save…" would be
    // 50. Fifteen kana at 60 keep five plus the ellipsis. When not even one character fits, as
    // with "ab" at 5, the ellipsis alone is shown, though it is wider than the limit.
    const struct {
        std::string_view text;
        float width;
        std::string_view shown;
    } cases[] = {
        {"saved", 50, "saved"},
        {"saved", 49, "sav\u2026"},
        {"スナップショットを保存しました", 60, "スナップシ\u2026"},
        {"ab", 5, "\u2026"},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
        EXPECT_EQ(ui::fit_with_ellipsis(c.text, c.width, measure), c.shown);
    }
}

TEST(SearchText, NeedleIsTrimmedOfUnicodeSpaceAndLowerCasedInFull) {
    // Trimming removes Unicode whitespace such as U+3000 at both ends but keeps inner runs.
    // Lowercasing uses full mappings, so U+0130 becomes two code points, i plus a combining dot.
    const struct {
        const char* search;
        const char* needle;
    } cases[] = {
        {"  Svc  ", "svc"},
        {"\u3000Notepad.EXE\u3000", "notepad.exe"},
        {"\t \u3000 \n", ""},
        {"", ""},
        {"inner  Space", "inner  space"},
        {"ÄÖÜ", "äöü"},
        {"\u0130", "i\u0307"},
        {"ΟΔΟΣ", "οδος"},
        {" \xff\xfeX ", "\uFFFD\uFFFDx"},  // ill-formed bytes read as U+FFFD, as everywhere
    };
    for (const auto& c : cases) EXPECT_EQ(ui::search_needle(c.search), c.needle) << c.search;

    // An empty needle matches any text, including empty text.
    EXPECT_TRUE(ui::contains_text("anything", ""));
    EXPECT_TRUE(ui::contains_text("", ""));
    EXPECT_TRUE(ui::contains_text("svchost.exe", "host"));
    EXPECT_FALSE(ui::contains_text("svc", "svchost"));
    // σ and ς are one letter to the search, wherever either stands.
    EXPECT_TRUE(ui::contains_text("οδοστ.exe", "οδος"));
    EXPECT_TRUE(ui::contains_text("οδος.exe", "οδοσ"));
    EXPECT_TRUE(ui::contains_text("ςσς", "σςσ"));
    // A different letter in the sigma's place still fails, so the sigma rule widens matches to no
    // other letter.
    EXPECT_FALSE(ui::contains_text("οδοτ.exe", "οδος"));
}

}  // namespace
