/*
 * Reads the process ID and, through the wide API, environment variables whose names and values are
 * UTF-8.
 */
#include "platform/this_process.h"

#include <process.h>
#include <stdlib.h>

#include "platform/text.h"

namespace platform {

std::uint32_t current_pid() { return static_cast<std::uint32_t>(_getpid()); }

std::optional<std::string> read_environment(const char* name) {
    const std::u16string wide_name = utf8_to_utf16(name);
    const wchar_t* value = _wgetenv(reinterpret_cast<const wchar_t*>(wide_name.c_str()));
    if (value == nullptr) return std::nullopt;
    // A value with an unpaired surrogate gives none, not an altered string.
    return utf16_to_utf8_exact(reinterpret_cast<const char16_t*>(value));
}

}  // namespace platform
