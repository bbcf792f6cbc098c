#include "platform/win/console_output.h"

#include <windows.h>

#include <limits>

#include "platform/console_text.h"
#include "platform/win/wide.h"

namespace platform {
namespace {

// The UTF-16 length of `bytes` in `code_page` (or the text itself with `out`); 0 on failure.
int code_page_to_utf16(std::string_view bytes, unsigned code_page, DWORD flags, wchar_t* out, int out_size) {
    return MultiByteToWideChar(code_page, flags, bytes.data(), static_cast<int>(bytes.size()), out, out_size);
}

}  // namespace

unsigned console_code_page() {
    DWORD code_page = 0;
    const int got = GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTCODEPAGE | LOCALE_RETURN_NUMBER,
                                   reinterpret_cast<LPWSTR>(&code_page), sizeof(code_page) / sizeof(wchar_t));
    return got > 0 && code_page != 0 ? code_page : GetOEMCP();
}

std::optional<std::string> code_page_text(std::string_view bytes, unsigned code_page) {
    if (bytes.empty()) return std::string();
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
    // Strict first; where a byte is not of the code page, the substitutes keep the rest readable.
    DWORD flags = MB_ERR_INVALID_CHARS;
    int length = code_page_to_utf16(bytes, code_page, flags, nullptr, 0);
    if (length == 0 && GetLastError() == ERROR_NO_UNICODE_TRANSLATION) {
        flags = 0;
        length = code_page_to_utf16(bytes, code_page, flags, nullptr, 0);
    }
    if (length == 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (code_page_to_utf16(bytes, code_page, flags, wide.data(), length) != length) return std::nullopt;
    return narrow(wide);
}

std::string console_output_text(std::string_view bytes) {
    return console_text(bytes, [](std::string_view b) { return code_page_text(b, console_code_page()); });
}

}  // namespace platform
