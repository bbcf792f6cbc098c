#pragma once
// Facts of the running process that the portable code asks for: its id and its environment.
// The Win32 version lives in platform/win/this_process.cpp, the POSIX one (for the native
// tests) in platform/this_process_posix.cpp.
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The id of this process.
std::uint32_t current_pid();

// The value of the environment variable `name` as UTF-8; none when it is unset or is not valid
// UTF-8 (POSIX) or UTF-16 (Windows, which reads the wide environment, so that no character the
// ANSI code page lacks is lost).
std::optional<std::string> read_environment(const char* name);

}  // namespace platform
