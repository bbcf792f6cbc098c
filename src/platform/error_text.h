#pragma once
// The two forms in which the program shows an operating-system error, kept free of Windows
// headers so the exact texts are tested natively.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A Win32 last-error code as an HRESULT (FACILITY_WIN32); 0 stays 0.
std::uint32_t hresult_form(std::uint32_t last_error);

// "message (0x80070005)": the system's message without its trailing blanks and line breaks,
// then the code in its HRESULT form; the bare "0x80070005" when there is no message.
std::string compose_system_error(std::string_view message, std::uint32_t last_error);

// "message (os error 5)", the form for failed child processes and file writes.
std::string compose_os_error(std::string_view message, std::uint32_t code);

// "what (call): system text" for a failed call, or "what (call)" when the call left no
// system error (`system_text` empty): another call's leftover error would only mislead.
std::string compose_call_failure(std::string_view what, std::string_view call, std::string_view system_text);

// The message without the blanks, tabs and line breaks that system messages end with.
std::string_view trim_message_end(std::string_view message);

}  // namespace platform
