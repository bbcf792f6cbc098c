#pragma once
// The operating system's own words for an error code, in the forms the program shows.
#include <windows.h>

#include <string>

namespace platform {

// The system's message for `code` in the default language, without trailing blanks and line
// breaks; empty when the system has none.
std::string system_message(DWORD code);

// "message (0x8007xxxx)", or the bare code when there is no message.
std::string system_error_text(DWORD code);

// system_error_text of the calling thread's last error. Call it right after the failing call:
// it reads the last error before it does anything else.
std::string last_error_text();

// "message (os error N)".
std::string os_error_text(DWORD code);

}  // namespace platform
