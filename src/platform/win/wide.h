#pragma once
// UTF-8 <-> the UTF-16 of the Windows API (wchar_t is 16 bits wide here).
#include <optional>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace platform {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the Windows API speaks 16-bit wchar_t");

inline std::u16string_view as_utf16(std::wstring_view text) {
    return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

inline std::wstring widen(std::string_view utf8) {
    const std::u16string utf16 = utf8_to_utf16(utf8);
    return std::wstring(utf16.begin(), utf16.end());
}

// Unpaired surrogates become U+FFFD.
inline std::string narrow(std::wstring_view text) { return utf16_to_utf8(as_utf16(text)); }

// Empty when a surrogate is unpaired, for paths that must not be silently changed.
inline std::optional<std::string> narrow_exact(std::wstring_view text) { return utf16_to_utf8_exact(as_utf16(text)); }

}  // namespace platform
