#pragma once
// Reading a whole file in one call, for the settings, so that a file that is not there is told
// apart from one that is there but could not be read (held by another program, closed to this
// user), which the program must never write over. The Win32 version lives in
// platform/win/file_read.cpp, the POSIX one (for the native tests) in platform/file_read_posix.cpp.
#include <string>
#include <variant>

#include "platform/file_faults.h"

namespace platform {

struct FileReadError {
    FileFault fault;
    std::string text;  // "message (os error N)"
};

// The bytes of the file at `path` (UTF-8), opened so that other programs may go on reading,
// writing, renaming or deleting it; or why the open or a read failed. A path with a NUL inside
// fails (FileFault::Other), as does anything at the name that is not a regular file. One
// attempt: callers decide about waiting.
std::variant<std::string, FileReadError> read_whole_file(const std::string& path);

}  // namespace platform
