// The native build's process facts; the Windows build has its own in platform/win.
#include "platform/this_process.h"

#include <cstdlib>

#include <unistd.h>

#include "platform/text.h"

namespace platform {

std::uint32_t current_pid() { return static_cast<std::uint32_t>(::getpid()); }

std::optional<std::string> read_environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || !is_valid_utf8(value)) return std::nullopt;
    return std::string(value);
}

}  // namespace platform
