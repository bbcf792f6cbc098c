#pragma once
// Runs a program to completion with its output captured: no console window, standard input
// empty, standard output and standard error read at the same time (a child that fills one pipe
// cannot stall the other), and a time limit after which the child and everything it started
// are ended. Only the child's own pipe ends are inherited, so a program that some other thread
// starts meanwhile can never hold one of our pipes open.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace platform {

struct ChildOutput {
    std::uint32_t exit_code = 0;
    std::string stdout_bytes;  // as the child wrote them, in no particular encoding
    std::string stderr_bytes;
};

// Runs `program` with `args`, each quoted by the Windows rules so that the child's argument
// parser sees exactly these strings. A `program` without a directory is looked up in the
// system folders (system32, then Windows) and then along PATH (".exe" added when it has no
// extension), never in the current directory. Fails with the "os error" text when the program
// cannot be found or started, and with a time-limit text when it was still running at
// `time_limit` (it has then been ended, together with every process it started). Once the
// child has exited, a process it left running is not waited for (beyond a second's draining of
// the pipes it may hold) and is ended when the call returns.
Result<ChildOutput> run_child(std::string_view program, const std::vector<std::string>& args,
                              std::chrono::milliseconds time_limit);

// The same for callers whose child parses its command line in its own way: `raw_arguments`
// follows the quoted program name on the command line exactly as given.
Result<ChildOutput> run_child_raw(std::string_view program, std::string_view raw_arguments,
                                  std::chrono::milliseconds time_limit);

// The time-limit failure text (Japanese, like every text the user may read).
std::string child_time_limit_text(std::chrono::milliseconds time_limit);

}  // namespace platform
