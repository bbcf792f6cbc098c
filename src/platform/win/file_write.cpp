#include "platform/file_write.h"

#include <windows.h>

#include <algorithm>

#include "platform/win/handles.h"
#include "platform/win/system_error.h"
#include "platform/win/wide.h"

namespace platform {
namespace {

// A held file is tried again this often, this long apart (about 250 ms in all).
constexpr int kReplaceRetries = 5;
constexpr DWORD kReplaceRetryPauseMs = 50;

FileWriteError error_at(FileWriteStage stage, DWORD code) { return {stage, os_error_text(code)}; }

std::optional<FileWriteError> write_wide(const std::wstring& path, std::string_view bytes) {
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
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

// ReplaceFileW refuses a relative path (error 267), and the settings folder may be ".".
std::optional<std::wstring> full_path(const std::wstring& path) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return std::nullopt;
    std::wstring full(size, L'\0');
    const DWORD n = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (n == 0 || n >= size) return std::nullopt;
    full.resize(n);
    return full;
}

}  // namespace

std::optional<FileWriteError> write_whole_file(const std::string& path, std::string_view bytes) {
    // CreateFileW reads the name up to the first NUL and would open a shorter one.
    if (path.find('\0') != std::string::npos) return error_at(FileWriteStage::Create, ERROR_INVALID_NAME);
    return write_wide(widen(path), bytes);
}

std::optional<FileWriteError> replace_whole_file(const std::string& path, std::string_view bytes) {
    if (path.find('\0') != std::string::npos) return error_at(FileWriteStage::Create, ERROR_INVALID_NAME);
    const std::optional<std::wstring> target = full_path(widen(path));
    if (!target) return error_at(FileWriteStage::Create, GetLastError());
    const DWORD attributes = GetFileAttributesW(target->c_str());
    bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // Windows refuses to replace a read-only file (Wine does not): the user keeps it as it is.
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY)) return error_at(FileWriteStage::Replace, ERROR_ACCESS_DENIED);

    const std::wstring temp = *target + L".tmp";
    if (auto error = write_wide(temp, bytes)) {
        DeleteFileW(temp.c_str());
        return error;
    }
    DWORD code = ERROR_SUCCESS;
    for (int retry = 0;;) {
        // ReplaceFileW keeps the old file's attributes and security, and fails (error 2) when
        // there is no old file, which only a move can then create.
        const BOOL done = exists ? ReplaceFileW(target->c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                                nullptr, nullptr)
                                 : MoveFileExW(temp.c_str(), target->c_str(), MOVEFILE_WRITE_THROUGH);
        if (done) return std::nullopt;
        code = GetLastError();
        if (exists && code == ERROR_FILE_NOT_FOUND) {
            exists = false;  // removed meanwhile
            continue;
        }
        if (code != ERROR_SHARING_VIOLATION || retry++ == kReplaceRetries) break;
        Sleep(kReplaceRetryPauseMs);
    }
    DeleteFileW(temp.c_str());
    return error_at(FileWriteStage::Replace, code);
}

}  // namespace platform
