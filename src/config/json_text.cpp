/*
 * Writes a string as a quoted JSON literal. Valid UTF-8 is escaped as it stands; any other input
 * first goes through the platform's sanitizer, and the escaping then works byte by byte.
 */
#include "config/json_text.h"

#include "platform/text.h"

namespace config {

namespace {

void append_escaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case 0x08: out += "\\b"; break;
        case 0x09: out += "\\t"; break;
        case 0x0A: out += "\\n"; break;
        case 0x0C: out += "\\f"; break;
        case 0x0D: out += "\\r"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            } else {
                out += ch;
            }
        }
    }
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
    out += '"';
    if (platform::is_valid_utf8(text)) {
        append_escaped(out, text);
    } else {
        append_escaped(out, platform::sanitize_utf8(text));
    }
    out += '"';
}

}  // namespace config
