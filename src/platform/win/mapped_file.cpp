#include "platform/mapped_file.h"

#include <windows.h>

#include "platform/win/handles.h"
#include "platform/win/system_error.h"
#include "platform/win/wide.h"

namespace platform {
namespace {

// The view keeps the section and the file open by itself: both handles close once it exists.
class View {
public:
    explicit View(const void* address) : address_(address) {}
    ~View() { UnmapViewOfFile(address_); }
    View(const View&) = delete;
    View& operator=(const View&) = delete;

private:
    const void* address_;
};

Error last_error_at(const char* call) { return fail(std::string(call) + ": " + last_error_text()); }

}  // namespace

Result<FileBytes> map_file(const std::string& utf8_path, std::uint64_t max_bytes) {
    // CreateFileW reads the name up to the first NUL and would open a shorter one.
    if (utf8_path.find('\0') != std::string::npos) return fail("CreateFileW: " + os_error_text(ERROR_INVALID_NAME));
    // A folder opens only with FILE_FLAG_BACKUP_SEMANTICS, so this opens files alone.
    UniqueHandle file(CreateFileW(widen(utf8_path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return last_error_at("CreateFileW");
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) return last_error_at("GetFileSizeEx");
    if (size.QuadPart <= 0 || static_cast<std::uint64_t>(size.QuadPart) > max_bytes) return fail("size out of range");
    UniqueHandle section(CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!section) return last_error_at("CreateFileMappingW");
    const void* address = MapViewOfFile(section.get(), FILE_MAP_READ, 0, 0, 0);
    if (!address) return last_error_at("MapViewOfFile");
    auto view = std::make_shared<const View>(address);
    const std::span<const unsigned char> bytes(static_cast<const unsigned char*>(address),
                                               static_cast<std::size_t>(size.QuadPart));
    return FileBytes(bytes, std::move(view));
}

}  // namespace platform
