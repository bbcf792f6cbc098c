#pragma once
// Writing a whole file in one call, for the exports: the file is created or replaced, written,
// flushed and closed, and a failure says at which of those steps it happened, in the system's
// own words. The Win32 version lives in platform/win/file_write.cpp, the POSIX one (for the
// native tests) in platform/file_write_posix.cpp.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class FileWriteStage {
    Create,  // the file could not be created or replaced; nothing was written
    Write,   // writing, flushing or closing failed; what was written so far stays
};

struct FileWriteError {
    FileWriteStage stage;
    std::string text;  // "message (os error N)"
};

// Creates the file at `path` (UTF-8), or empties an existing one, and writes `bytes` to it.
// A path with a NUL inside fails at Create: it never opens the name cut short at the NUL.
// None on success.
std::optional<FileWriteError> write_whole_file(const std::string& path, std::string_view bytes);

}  // namespace platform
