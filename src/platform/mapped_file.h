#pragma once
// A whole file's bytes, read-only and mapped: the pages belong to the file, shared with every
// other process that maps it and dropped by the system under memory pressure, so holding a large
// file costs no private memory. Bytes made in memory can be held the same way. The Win32 form
// lives in platform/win/mapped_file.cpp (CreateFileMappingW, MapViewOfFile), the POSIX one (for
// the native tests) in platform/mapped_file_posix.cpp (mmap).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/result.h"

namespace platform {

// Copies share one mapping (or one buffer), which goes when the last copy does.
class FileBytes {
public:
    FileBytes() = default;
    // Bytes held in memory rather than mapped.
    FileBytes(std::vector<unsigned char> held) {
        auto owner = std::make_shared<const std::vector<unsigned char>>(std::move(held));
        view_ = std::span<const unsigned char>(owner->data(), owner->size());
        owner_ = std::move(owner);
    }
    // A view that stays valid while `owner` lives.
    FileBytes(std::span<const unsigned char> view, std::shared_ptr<const void> owner)
        : owner_(std::move(owner)), view_(view) {}

    std::span<const unsigned char> bytes() const { return view_; }
    const unsigned char* data() const { return view_.data(); }
    std::size_t size() const { return view_.size(); }

private:
    std::shared_ptr<const void> owner_;
    std::span<const unsigned char> view_;
};

// Maps the regular file at the UTF-8 path read-only. Fails, saying why, when it cannot be opened
// or mapped, is no regular file, is empty, or is larger than max_bytes.
Result<FileBytes> map_file(const std::string& utf8_path, std::uint64_t max_bytes);

}  // namespace platform
