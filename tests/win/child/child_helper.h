#pragma once
// This test program doubles as the child that the tests start: run with kHelperMarker as its
// first argument it plays one of the roles below (before the test main runs) and exits.
//   echo OUT ERR CODE   writes OUT to standard output and ERR to standard error, exits CODE
//   args ...            prints each argument it received as "<byte count>:<bytes>\n"
//   flood BYTES         writes BYTES to each stream, interleaved in small pieces
//   sleep MS            sleeps
//   stdin               reads standard input to its end and prints how many bytes came
//   write-handle VALUE  writes one byte to the handle VALUE (if it names anything)
//   job                 prints "in job" or "no job"
//   tree FILE           starts a sleeping copy of itself, writes "PID GRANDCHILD_PID" to FILE,
//                       then sleeps
//   orphan              starts a sleeping copy of itself that inherits its standard output,
//                       prints the copy's PID and exits at once
#include <chrono>
#include <string>
#include <vector>

inline constexpr char kHelperMarker[] = "--pellora-child-helper";

// For children that are meant to finish: far beyond the few seconds a loaded Wine can take to
// start a process, so that only a real hang runs into it.
inline constexpr std::chrono::milliseconds kNoLimit{90'000};

// This program's own path, in UTF-8.
std::string self_path();

// The arguments that make this program play `role`: the marker, then `role`.
std::vector<std::string> helper_args(std::vector<std::string> role);
