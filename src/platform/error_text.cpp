/*
 * Turns Win32 error codes and system messages into the program's display texts. hresult_form and
 * trim_message_end are the building blocks, and the compose functions join them into the hex-code,
 * "os error" and call-failure forms.
 */
#include "platform/error_text.h"

#include <cstdio>

namespace platform {

// Example: 5 becomes 0x80070005, while 0 and 0x80004005 are returned unchanged.
std::uint32_t hresult_form(std::uint32_t last_error) {
    // Read as a signed 32-bit value: codes with the top bit set are HRESULTs already.
    return static_cast<std::int32_t>(last_error) > 0 ? (last_error & 0xFFFFu) | 0x80070000u : last_error;
}

std::string_view trim_message_end(std::string_view message) {
    const auto end = message.find_last_not_of(" \t\r\n");
    // A message of only blanks and line breaks yields an empty view.
    return end == std::string_view::npos ? std::string_view{} : message.substr(0, end + 1);
}

std::string compose_system_error(std::string_view message, std::uint32_t last_error) {
    char code[16];
    // "0x", eight hex digits and the terminator fit within the 16 bytes.
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hresult_form(last_error)));
    const std::string_view text = trim_message_end(message);
    if (text.empty()) return code;
    std::string out(text);
    out += " (";
    out += code;
    out += ')';
    return out;
}

std::string compose_os_error(std::string_view message, std::uint32_t code) {
    std::string out(trim_message_end(message));
    out += " (os error ";
    out += std::to_string(code);
    out += ')';
    return out;
}

std::string compose_call_failure(std::string_view what, std::string_view call, std::string_view system_text) {
    std::string out(what);
    out += " (";
    out += call;
    out += ')';
    // Without system text the result stops at "what (call)".
    if (!system_text.empty()) {
        out += ": ";
        out += system_text;
    }
    return out;
}

}  // namespace platform
