/*
 * Fetches the system's wording for an error code through FormatMessageW and wraps it, with the
 * code, in two display formats.
 */
#include "platform/win/system_error.h"

#include "platform/error_text.h"
#include "platform/win/handles.h"
#include "platform/win/wide.h"

namespace platform {

std::string system_message(DWORD code) {
    LocalMemPtr buffer;
    // With ALLOCATE_BUFFER the "buffer" argument receives a pointer to the allocated text.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                       nullptr, code, 0, reinterpret_cast<LPWSTR>(buffer.put()), 0, nullptr);
    // Zero length means FormatMessageW found no text for this code or failed.
    if (length == 0 || !buffer) return {};
    // The returned length bounds the view, so no terminating NUL is needed.
    return std::string(trim_message_end(narrow(std::wstring_view(buffer.get(), length))));
}

std::string system_error_text(DWORD code) { return compose_system_error(system_message(code), code); }

std::string last_error_text() {
    const DWORD code = GetLastError();
    return system_error_text(code);
}

std::string os_error_text(DWORD code) { return compose_os_error(system_message(code), code); }

}  // namespace platform
