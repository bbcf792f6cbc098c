#include "platform/file_write.h"

#include <windows.h>

#include <algorithm>
#include <variant>

#include "platform/file_faults.h"
#include "platform/win/final_path.h"
#include "platform/win/handles.h"
#include "platform/win/system_error.h"
#include "platform/win/wide.h"

namespace platform {
namespace {

// A held file is tried again this often, this long apart (about 250 ms in all), when the
// caller waits a moment.
constexpr int kReplaceRetries = 5;
constexpr DWORD kReplaceRetryPauseMs = 50;

// The attributes a save carries over from the file it replaces: the ones a file can be created
// with. Read-only is refused before anything is written.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_TEMPORARY;
// What is no regular file: a save never renames anything over it (a directory, a device, a link).
constexpr DWORD kNotRegular = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT;

FileWriteError error_at(FileWriteStage stage, DWORD code) { return {stage, os_error_text(code)}; }

std::optional<FileWriteError> write_wide(const std::wstring& path, std::string_view bytes, DWORD attributes) {
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr));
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

// Resolved once, so that the temporary file and the target stand in the same folder whatever
// happens to the current folder meanwhile (the settings folder may be ".").
std::optional<std::wstring> full_path(const std::wstring& path) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return std::nullopt;
    std::wstring full(size, L'\0');
    const DWORD n = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (n == 0 || n >= size) return std::nullopt;
    full.resize(n);
    return full;
}

// The attributes the new file is created with, or why the file at `target` must not be
// replaced: it is read-only (Windows would refuse the rename, Wine 8 would not) or no regular
// file. A missing file is created plain.
std::variant<DWORD, FileWriteError> attributes_to_keep(const std::wstring& target) {
    const DWORD existing = GetFileAttributesW(target.c_str());
    if (existing == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (file_fault_of_win32(code) == FileFault::Missing) return DWORD{FILE_ATTRIBUTE_NORMAL};
        return error_at(FileWriteStage::Replace, code);
    }
    if (existing & (kNotRegular | FILE_ATTRIBUTE_READONLY))
        return error_at(FileWriteStage::Replace, ERROR_ACCESS_DENIED);
    const DWORD kept = existing & kKeptAttributes;
    return kept != 0 ? kept : DWORD{FILE_ATTRIBUTE_NORMAL};
}

// One rename, which replaces the file in a single step on NTFS and under Wine: at no moment is
// there no file at `target`. Tried again while another program holds the target, up to `retries`
// times.
DWORD rename_over(const std::wstring& temp, const std::wstring& target, int retries) {
    for (int tries = 0;; ++tries) {
        if (MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return ERROR_SUCCESS;
        }
        const DWORD code = GetLastError();
        if (on_replace_fault(file_fault_of_win32(code), tries < retries) != FaultAction::Retry) return code;
        Sleep(kReplaceRetryPauseMs);
    }
}

}  // namespace

std::optional<FileWriteError> write_whole_file(const std::string& path, std::string_view bytes) {
    // CreateFileW reads the name up to the first NUL and would open a shorter one.
    if (path.find('\0') != std::string::npos) return error_at(FileWriteStage::Create, ERROR_INVALID_NAME);
    return write_wide(widen(path), bytes, FILE_ATTRIBUTE_NORMAL);
}

std::optional<FileWriteError> replace_whole_file(const std::string& path, std::string_view bytes, HeldFileWait wait) {
    if (path.find('\0') != std::string::npos) return error_at(FileWriteStage::Create, ERROR_INVALID_NAME);
    const std::optional<std::wstring> target = full_path(widen(path));
    if (!target) return error_at(FileWriteStage::Create, GetLastError());
    const auto attributes = attributes_to_keep(*target);
    if (const auto* refused = std::get_if<FileWriteError>(&attributes)) return *refused;

    const std::wstring temp = *target + L".tmp";
    // The leftover of a save cut short may be hidden like the file it copied, and CREATE_ALWAYS
    // refuses a hidden file unless asked for a hidden one: it is made plain first.
    SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (auto error = write_wide(temp, bytes, std::get<DWORD>(attributes))) {
        DeleteFileW(temp.c_str());
        return error;
    }
    const DWORD code = rename_over(temp, *target, wait == HeldFileWait::Moment ? kReplaceRetries : 0);
    if (code == ERROR_SUCCESS) return std::nullopt;
    DeleteFileW(temp.c_str());
    return error_at(FileWriteStage::Replace, code);
}

std::variant<std::string, FileWriteError> create_link_target(const std::string& path) {
    if (path.find('\0') != std::string::npos) return error_at(FileWriteStage::Create, ERROR_INVALID_NAME);
    // Opening the link with OPEN_ALWAYS follows it and creates the target, on Windows and for a
    // Unix link under Wine alike; no write access is needed to create a file.
    const UniqueHandle file(CreateFileW(widen(path).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return error_at(FileWriteStage::Create, GetLastError());
    auto found = final_path_of(file.get());
    if (const DWORD* code = std::get_if<DWORD>(&found)) return error_at(FileWriteStage::Create, *code);
    return narrow(std::get<std::wstring>(found));
}

}  // namespace platform
