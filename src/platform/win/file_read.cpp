#include "platform/file_read.h"

#include <windows.h>

#include "platform/win/handles.h"
#include "platform/win/system_error.h"
#include "platform/win/wide.h"

namespace platform {
namespace {

FileReadError error_of(DWORD code) { return {file_fault_of_win32(code), os_error_text(code)}; }

}  // namespace

std::variant<std::string, FileReadError> read_whole_file(const std::string& path) {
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
    std::string bytes;
    char chunk[1 << 14];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr)) return error_of(GetLastError());
        if (got == 0) return bytes;
        bytes.append(chunk, got);
    }
}

}  // namespace platform
