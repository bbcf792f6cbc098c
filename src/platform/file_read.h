#pragma once
// Reading a whole file in one call, for the settings, so that a file that is not there is told
// apart from one that is there but could not be read (held by another program, closed to this
// user), which the program must never write over; and finding where a file named through links
// really is, so that a save replaces the file and leaves the links. The Win32 version lives in
// platform/win/file_read.cpp, the POSIX one (for the native tests) in platform/file_read_posix.cpp.
#include <cstdint>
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
// fails (FileFault::Other), as does anything at the name that is not a regular file, and a file
// of more than `max_bytes` (the system's "file too large", FileFault::Other), which is never
// read into memory. One attempt: callers decide about waiting.
std::variant<std::string, FileReadError> read_whole_file(const std::string& path, std::uint64_t max_bytes);

enum class PathKind : std::uint8_t {
    Found,         // something is there; `path` is its final path, every link on the way followed
    Missing,       // nothing is there; `path` is the name asked for
    DanglingLink,  // a link is there whose target is missing; `path` is the link's name
};

struct FinalPath {
    std::string path;  // UTF-8
    PathKind kind = PathKind::Missing;
};

// Where the name `path` (UTF-8) leads: for a file reached through symbolic links (a Unix link
// under Wine, which Win32 shows as a plain file, or a Windows one), the target's own path, so
// that a temporary file beside it and a rename over it replace the target and keep the links.
// Where the system cannot name the file it found, the name given. Opens nothing for reading or
// writing; a loop of links or a name closed to this user fails.
std::variant<FinalPath, FileReadError> final_path(const std::string& path);

}  // namespace platform
