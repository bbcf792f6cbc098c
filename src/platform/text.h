#pragma once
// Text is UTF-8 inside the program and UTF-16 at the operating-system boundary. Whatever
// cannot be decoded becomes U+FFFD, one per maximal ill-formed subpart, so the same bytes
// always give the same text whichever way they are read.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr char32_t kReplacementChar = U'\uFFFD';

// Decodes the code point that starts at `pos` and moves `pos` past it. An ill-formed
// subpart yields U+FFFD and moves past that subpart only. `pos` must be < text.size().
char32_t decode_utf8_at(std::string_view text, std::size_t& pos);

// The code points of a UTF-8 text, by the same rule.
std::u32string decode_utf8(std::string_view text);

// Appends the UTF-8 form of `cp`; surrogates and values above U+10FFFF append U+FFFD.
void append_utf8(std::string& out, char32_t cp);

bool is_valid_utf8(std::string_view text);
std::string sanitize_utf8(std::string_view text);

std::u16string utf8_to_utf16(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string utf16_to_utf8(std::u16string_view text);
// For callers that must reject rather than repair: empty when a surrogate is unpaired.
std::optional<std::string> utf16_to_utf8_exact(std::u16string_view text);

// Full Unicode lower-casing: the simple mapping of every code point, İ (U+0130) expanded to
// "i" + U+0307, and capital sigma as final ς at the end of a word, σ elsewhere.
std::string to_lower(std::string_view text);

// The Unicode White_Space property.
bool is_white_space(char32_t cp);
// Removes white space from both ends; the bytes in between are kept as they are.
std::string trim_white_space(std::string_view text);

}  // namespace platform
