#pragma once
// Writing a whole file in one call, for the exports: the file is created or replaced, written,
// flushed and closed, and a failure says at which of those steps it happened, in the system's
// own words. And replacing a file in one step, for the settings. The Win32 version lives in
// platform/win/file_write.cpp, the POSIX one (for the native tests) in platform/file_write_posix.cpp.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

enum class FileWriteStage {
    Create,   // the file could not be created or replaced; nothing was written
    Write,    // writing, flushing or closing failed; what was written so far stays
    Replace,  // the new content could not take the old file's place, which stays as it was
};

struct FileWriteError {
    FileWriteStage stage;
    std::string text;  // "message (os error N)"
};

// Creates the file at `path` (UTF-8), or empties an existing one, and writes `bytes` to it.
// A path with a NUL inside fails at Create: it never opens the name cut short at the NUL.
// None on success.
std::optional<FileWriteError> write_whole_file(const std::string& path, std::string_view bytes);

// How long a replacement waits for a file that another program holds.
enum class HeldFileWait : std::uint8_t {
    Moment,  // about 250 ms: a save the user has just caused
    None,    // one try: a save tried again later, which further tries follow anyway
};

// Puts `bytes` in place of the file at `path` (UTF-8, relative to the current folder or
// absolute) so that a reader, a crash or a power loss finds either the old file whole or the
// new one, and never no file: the bytes are written and flushed to `path` + ".tmp", created
// with the old file's attributes (hidden, system, archive, not indexed), which one rename then
// puts in the old file's place. The new file's security is the folder's, as any new file's. A
// file held by another program (a scanner, a sync client) is tried again as `wait` says; a
// read-only file, a folder or anything else that is no regular file at `path` (a symbolic
// link included: pass the final path to replace its target) is left as it is (an
// access-denied failure, before anything is written). Whenever the call fails, `path` is as it
// was and the temporary file is removed; one left behind by a save cut short is never read,
// and the next save writes over it. None on success.
std::optional<FileWriteError> replace_whole_file(const std::string& path, std::string_view bytes,
                                                 HeldFileWait wait = HeldFileWait::Moment);

// Creates, empty, the missing file that the symbolic link at `path` (UTF-8) points to, and gives
// its final path (platform/file_read.h), where a replacement then puts the content and leaves
// the link; a target that has appeared meanwhile is opened as it is. Fails at Create, writing
// nothing, when the target's folder is missing.
std::variant<std::string, FileWriteError> create_link_target(const std::string& path);

}  // namespace platform
