#pragma once
// A system command that the back end runs to completion and reads the output of.
#include <chrono>
#include <string>
#include <vector>

namespace sys_backend {

// A cold start of a script host with a device query can take several seconds; a command
// still running after this is taken to be hung, ended, and treated as having printed nothing.
inline constexpr std::chrono::milliseconds kSystemCommandTimeLimit{20'000};

struct SystemCommand {
    std::string program;            // looked up in the system folders, then along PATH
    std::vector<std::string> args;  // each reaches the program as one argument, byte for byte
    std::chrono::milliseconds time_limit = kSystemCommandTimeLimit;
};

}  // namespace sys_backend
