// The native build's file mapping; the Windows build has its own in platform/win.
#include "platform/mapped_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix_descriptor.h"

namespace platform {
namespace {

// Owns one mmap region: the FileBytes copies share it through their owner pointer, and the last
// one to go unmaps it. Copying is deleted, so each region is unmapped only once.
class Mapping {
public:
    Mapping(void* address, std::size_t length) : address_(address), length_(length) {}
    ~Mapping() { ::munmap(address_, length_); }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

private:
    void* address_;
    std::size_t length_;
};

Error errno_error(const char* step) { return fail(std::string(step) + ": " + std::strerror(errno)); }

}  // namespace

Result<FileBytes> map_file(const std::string& utf8_path, std::uint64_t max_bytes) {
    // open() reads the name up to the first NUL and would open a shorter one.
    if (utf8_path.find('\0') != std::string::npos) return fail("invalid file name");
    // The descriptor closes when map_file returns, but the mapping made below stays readable,
    // since closing a descriptor does not undo an mmap of it.
    const Descriptor file(::open(utf8_path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return errno_error("open");
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return errno_error("fstat");
    if (!S_ISREG(info.st_mode)) return fail("not a regular file");
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // The size is checked before the narrowing casts below, and an empty file is refused because
    // mmap takes no zero length.
    if (size == 0 || size > max_bytes) return fail("size out of range");
    void* address = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, file.get(), 0);
    if (address == MAP_FAILED) return errno_error("mmap");
    const auto length = static_cast<std::size_t>(size);
    const std::span<const unsigned char> view(static_cast<const unsigned char*>(address), length);
    // The span points into the mapping, and the Mapping handed over as owner keeps it mapped for
    // as long as any copy of the FileBytes lives.
    return FileBytes(view, std::make_shared<const Mapping>(address, length));
}

}  // namespace platform
