#include "platform/file_read.h"

#include <windows.h>

#include "platform/win/final_path.h"
#include "platform/win/handles.h"
#include "platform/win/system_error.h"
#include "platform/win/wide.h"

namespace platform {
namespace {

FileReadError error_of(DWORD code) { return {file_fault_of_win32(code), os_error_text(code)}; }

// Whether the folder lists an entry at `path` although opening it finds nothing: a Windows
// symbolic link to a missing target is listed as itself; Wine lists a Unix link to a missing
// target but cannot show it, and ends the search at once with "no more files" where a name that
// is not there at all gives "file not found".
bool listed_though_missing(const std::wstring& path) {
    WIN32_FIND_DATAW found{};
    const FindHandle search(FindFirstFileW(path.c_str(), &found));
    return search || GetLastError() == ERROR_NO_MORE_FILES;
}

}  // namespace

std::variant<std::string, FileReadError> read_whole_file(const std::string& path, std::uint64_t max_bytes) {
    // CreateFileW reads the name up to the first NUL and would open a shorter one.
    if (path.find('\0') != std::string::npos) return error_of(ERROR_INVALID_NAME);
    // Sharing everything: a reader must never be what makes another program's write or a
    // save's rename fail.
    UniqueHandle file(CreateFileW(widen(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return error_of(GetLastError());
    // A directory does not open this way (access denied); a device or a pipe does.
    if (GetFileType(file.get()) != FILE_TYPE_DISK) return error_of(ERROR_NOT_SUPPORTED);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) return error_of(GetLastError());
    if (static_cast<std::uint64_t>(size.QuadPart) > max_bytes) return error_of(ERROR_FILE_TOO_LARGE);
    std::string bytes;
    char chunk[1 << 14];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr)) return error_of(GetLastError());
        if (got == 0) return bytes;
        bytes.append(chunk, got);
        // A file that grows while it is read is held to the same limit.
        if (bytes.size() > max_bytes) return error_of(ERROR_FILE_TOO_LARGE);
    }
}

std::variant<FinalPath, FileReadError> final_path(const std::string& path) {
    if (path.find('\0') != std::string::npos) return error_of(ERROR_INVALID_NAME);
    const std::wstring wide = widen(path);
    // No access asked for and every sharing granted: this open can neither fail because another
    // program holds the file nor get in the way of one. Backup semantics open a folder too.
    const UniqueHandle file(CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) {
        const DWORD code = GetLastError();
        if (file_fault_of_win32(code) != FileFault::Missing) return error_of(code);
        return FinalPath{path, listed_though_missing(wide) ? PathKind::DanglingLink : PathKind::Missing};
    }
    auto found = final_path_of(file.get());
    // A file system that cannot name the file in drive-letter form (a volume mounted without a
    // letter, some redirectors) still has it at the name given; the writer refuses a link there.
    if (std::holds_alternative<DWORD>(found)) return FinalPath{path, PathKind::Found};
    return FinalPath{narrow(std::get<std::wstring>(found)), PathKind::Found};
}

}  // namespace platform
