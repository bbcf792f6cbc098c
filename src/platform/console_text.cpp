#include "platform/console_text.h"

#include "platform/text.h"

namespace platform {

std::string console_text(std::string_view bytes, const CodePageReader& from_code_page) {
    if (is_valid_utf8(bytes)) return std::string(bytes);
    if (std::optional<std::string> read = from_code_page(bytes)) return std::move(*read);
    return sanitize_utf8(bytes);
}

}  // namespace platform
