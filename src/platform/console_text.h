#pragma once
// What a console program wrote, as the UTF-8 that every parser of command output takes. Windows'
// own commands write in the console's code page (CP932 on Japanese Windows), some programs in
// UTF-8; the choice is kept free of Windows headers so it is tested natively.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Reads bytes in the console's code page as UTF-8; none when it cannot.
using CodePageReader = std::function<std::optional<std::string>(std::string_view bytes)>;

// `bytes` themselves when they are valid UTF-8 (ASCII included), else what `from_code_page`
// reads from them, else the bytes with U+FFFD for every one that is not UTF-8.
std::string console_text(std::string_view bytes, const CodePageReader& from_code_page);

// The columns `cp` takes in a console's fixed-width layout: two for an East Asian wide or
// fullwidth character (a double-byte character of code page 932 or 936 is one of these), else one.
// Commands that pad their output into columns count them so.
int console_columns(char32_t cp);

}  // namespace platform
