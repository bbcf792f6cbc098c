// The native build's file reader; the Windows build has its own in platform/win.
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/error_text.h"
#include "platform/file_read.h"
#include "platform/text.h"

namespace platform {
namespace {

FileFault fault_of_errno(int code) {
    switch (code) {
    case ENOENT:
    case ENOTDIR: return FileFault::Missing;
    case EACCES:
    case EPERM: return FileFault::Denied;
    default: return FileFault::Other;
    }
}

FileReadError error_of(int code) {
    if (code == 0) code = EIO;
    return {fault_of_errno(code),
            compose_os_error(sanitize_utf8(std::generic_category().message(code)), static_cast<std::uint32_t>(code))};
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::variant<std::string, FileReadError> read_whole_file(const std::string& path) {
    if (path.find('\0') != std::string::npos) return error_of(EINVAL);
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) return error_of(errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return error_of(errno);
    if (!S_ISREG(info.st_mode)) return error_of(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    std::string bytes;
    char chunk[1 << 14];
    for (;;) {
        const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return error_of(errno);
        if (got == 0) return bytes;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
}

}  // namespace platform
