#include "platform/console_text.h"

#include <algorithm>
#include <iterator>

#include "platform/text.h"

namespace platform {

namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// The East Asian Wide and Fullwidth blocks, in order. Emoji, wide in a terminal, are left out:
// no console code page holds them.
constexpr Range kWide[] = {
    {0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF}, {0xA960, 0xA97F}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F}, {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

}  // namespace

std::string console_text(std::string_view bytes, const CodePageReader& from_code_page) {
    if (is_valid_utf8(bytes)) return std::string(bytes);
    if (std::optional<std::string> read = from_code_page(bytes)) return std::move(*read);
    return sanitize_utf8(bytes);
}

int console_columns(char32_t cp) {
    const Range* found =
        std::lower_bound(std::begin(kWide), std::end(kWide), cp, [](const Range& r, char32_t c) { return r.last < c; });
    return found != std::end(kWide) && found->first <= cp ? 2 : 1;
}

}  // namespace platform
