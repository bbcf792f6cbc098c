#pragma once
// Why a step on a file failed, in the few kinds that decide what comes next, and what each
// kind calls for while the settings are read at start and while a save puts its new file in
// place. Portable and pure: the Win32 twins hand their error numbers to it, and the table is
// tested natively.
#include <cstdint>

namespace platform {

enum class FileFault : std::uint8_t {
    Missing,  // nothing at the name, or its folder is missing
    Held,     // another program has it open without sharing it, or holds a lock on a range
    Denied,   // access denied: a file closed to this user, a pending delete, and under Wine a
              // rename over a file that any program has open
    Other,    // anything else: not a regular file, an I/O error, a bad name
};

// The kind of a Win32 error number (as GetLastError gives it) met on a file.
FileFault file_fault_of_win32(std::uint32_t code);

enum class FaultAction : std::uint8_t {
    Retry,      // likely to pass in a moment: try the same step again
    GiveUp,     // this attempt has failed; nothing is lost by the next one
    SkipSaves,  // the file is there but out of reach: this run must never write over it
};

// A failed open or read of the settings file at start, with or without time left to wait.
// Out of time, a held file is treated as one out of reach.
FaultAction on_read_fault(FileFault fault, bool time_left);

// A failed rename of a save's new file over the old one, with or without tries left.
FaultAction on_replace_fault(FileFault fault, bool tries_left);

}  // namespace platform
