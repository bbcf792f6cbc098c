#include "platform/file_write.h"

#include <windows.h>

#include <algorithm>

#include "platform/win/handles.h"
#include "platform/win/system_error.h"
#include "platform/win/wide.h"

namespace platform {
namespace {

FileWriteError error_at(FileWriteStage stage, DWORD code) { return {stage, os_error_text(code)}; }

}  // namespace

std::optional<FileWriteError> write_whole_file(const std::string& path, std::string_view bytes) {
    // CreateFileW reads the name up to the first NUL and would open a shorter one.
    if (path.find('\0') != std::string::npos) return error_at(FileWriteStage::Create, ERROR_INVALID_NAME);

    UniqueHandle file(CreateFileW(widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return error_at(FileWriteStage::Create, GetLastError());
    while (!bytes.empty()) {
        // WriteFile takes a 32-bit length.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file.get(), bytes.data(), chunk, &written, nullptr)) {
            return error_at(FileWriteStage::Write, GetLastError());
        }
        // A write that succeeds without progress would loop for ever.
        if (written == 0) return error_at(FileWriteStage::Write, ERROR_WRITE_FAULT);
        bytes.remove_prefix(written);
    }
    if (!FlushFileBuffers(file.get())) return error_at(FileWriteStage::Write, GetLastError());
    // Closed here rather than by the owner, so that a failing close is reported.
    if (!CloseHandle(file.release())) return error_at(FileWriteStage::Write, GetLastError());
    return std::nullopt;
}

}  // namespace platform
