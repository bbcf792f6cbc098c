#pragma once
// The path of an open file as the system resolved it, every link on the way followed, for the
// file reader and writer (inline: both are compiled into the portable platform library).
#include <windows.h>

#include <string>
#include <variant>

namespace platform {

// The drive-letter form ("\\?\C:\...", or "\\?\UNC\..." on a share), which every wide file call
// takes as it is; or the error code of the failed query.
inline std::variant<std::wstring, DWORD> final_path_of(HANDLE file) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()),
                                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return GetLastError();
        // Too small: n is the size needed, the terminating NUL included.
        if (n >= path.size()) {
            path.resize(n);
            continue;
        }
        path.resize(n);
        return path;
    }
}

}  // namespace platform
