/*
 * Formats numbers, byte counts and transfer rates as short texts, shortens UTF-8 text by code
 * point count or by measured width, and matches search text. format_bytes and format_rate pick a
 * binary unit and print through format_fixed. The two truncate functions share truncate_with and
 * differ only in the suffix. contains_text treats final and medial sigma as the same letter, so a
 * needle from search_needle still matches a word whose sigma form differs.
 */
#include "ui/widgets/format.h"

#include <array>
#include <charconv>
#include <cmath>

#include "platform/text.h"

namespace ui {
namespace {

// Binary multiples: the "KB", "MB" and "GB" labels below stand for 1024, 1024² and 1024³ bytes.
constexpr std::uint64_t kKiB = 1024;
constexpr std::uint64_t kMiB = kKiB * 1024;
constexpr std::uint64_t kGiB = kMiB * 1024;

std::string with_unit(double value, int decimals, std::string_view unit) {
    std::string text = format_fixed(value, decimals);
    text += ' ';
    text += unit;
    return text;
}

std::string whole_with_unit(std::uint64_t value, std::string_view unit) {
    std::string text = std::to_string(value);
    text += ' ';
    text += unit;
    return text;
}

std::string truncate_with(std::string_view text, std::size_t limit, std::string_view suffix) {
    // One code point of the limit is kept back for the suffix. For example, limit 5 on "abcdefg"
    // keeps 4, giving "abcd..".
    const std::size_t keep = limit == 0 ? 0 : limit - 1;
    std::size_t end = 0;
    for (std::size_t taken = 0; taken < keep && end < text.size(); ++taken) {
        platform::decode_utf8_at(text, end);
    }
    // A text that ends within the kept code points is returned whole, with no suffix.
    if (end >= text.size()) return std::string(text);
    std::string out(text.substr(0, end));
    out += suffix;
    return out;
}

// Written as UTF-8 bytes: they are compared, never drawn, so they need no glyph in the atlas.
constexpr std::string_view kFinalSigma = "\xCF\x82";  // U+03C2 final sigma
constexpr std::string_view kSigma = "\xCF\x83";       // U+03C3 sigma, of the same two-byte length

// Each final sigma becomes a medial one. Both are two bytes long, so resuming the search after the
// replacement skips nothing.
std::string with_medial_sigma(std::string_view text) {
    std::string out(text);
    for (std::size_t at = out.find(kFinalSigma); at != std::string::npos;
         at = out.find(kFinalSigma, at + kSigma.size()))
        out.replace(at, kFinalSigma.size(), kSigma);
    return out;
}

}  // namespace

std::string format_fixed(double value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    // to_chars rounds the exact binary value; printf's rounding differs between C runtimes.
    std::array<char, 400> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    if (error != std::errc()) return "NaN";
    return std::string(buffer.data(), end);
}

std::string format_bytes(std::uint64_t bytes) {
    const double value = static_cast<double>(bytes);
    // Examples: 1536 gives "1.5 KB", 1023 gives "1023 B", and 3·2³⁰ gives "3.00 GB".
    if (bytes >= kGiB) return with_unit(value / static_cast<double>(kGiB), 2, "GB");
    if (bytes >= kMiB) return with_unit(value / static_cast<double>(kMiB), 1, "MB");
    if (bytes < kKiB) return whole_with_unit(bytes, "B");
    return with_unit(value / static_cast<double>(kKiB), 1, "KB");
}

std::string format_rate(std::uint64_t bps) {
    const double value = static_cast<double>(bps);
    // Rates have no GB step, so 2 GiB/s prints as "2048.00 MB/s".
    if (bps >= kMiB) return with_unit(value / static_cast<double>(kMiB), 2, "MB/s");
    if (bps < kKiB) return whole_with_unit(bps, "B/s");
    return with_unit(value / static_cast<double>(kKiB), 1, "KB/s");
}

std::string truncate_with_ellipsis(std::string_view text, std::size_t limit) {
    return truncate_with(text, limit, "..");
}

std::string truncate_with_dots(std::string_view text, std::size_t limit) { return truncate_with(text, limit, "..."); }

std::string fit_with_ellipsis(std::string_view text, float width,
                              const std::function<float(std::string_view)>& measure) {
    constexpr std::string_view kEllipsis = "\u2026";
    if (measure(text) <= width) return std::string(text);
    // Drops one code point per pass from the end and measures the rest with the ellipsis appended.
    // Once only the ellipsis is left, it is returned even if it is wider than width.
    for (std::size_t end = text.size(); end > 0;) {
        --end;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // a code point's first byte
        std::string head(text.substr(0, end));
        head += kEllipsis;
        if (end == 0 || measure(head) <= width) return head;
    }
    return std::string(kEllipsis);
}

std::string search_needle(std::string_view search) { return platform::to_lower(platform::trim_white_space(search)); }

bool contains_text(std::string_view haystack, std::string_view needle) {
    // When neither side holds a final sigma, a plain byte search is enough. In both paths the
    // match is byte-exact, so letter case must already agree.
    if (haystack.find(kFinalSigma) == std::string_view::npos && needle.find(kFinalSigma) == std::string_view::npos)
        return haystack.find(needle) != std::string_view::npos;
    return with_medial_sigma(haystack).find(with_medial_sigma(needle)) != std::string::npos;
}

}  // namespace ui
