// The native build's file reader; the Windows build has its own in platform/win.
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/error_text.h"
#include "platform/file_read.h"
#include "platform/posix_descriptor.h"
#include "platform/text.h"

namespace platform {
namespace {

// ENOTDIR counts as missing: a part of the path that is a file and not a folder means nothing can
// be at the name.
FileFault fault_of_errno(int code) {
    switch (code) {
    case ENOENT:
    case ENOTDIR: return FileFault::Missing;
    case EACCES:
    case EPERM: return FileFault::Denied;
    default: return FileFault::Other;
    }
}

// A failed call that left errno at 0 reports EIO, so the text never reads as success.
FileReadError error_of(int code) {
    if (code == 0) code = EIO;
    return {fault_of_errno(code),
            compose_os_error(sanitize_utf8(std::generic_category().message(code)), static_cast<std::uint32_t>(code))};
}

}  // namespace

std::variant<std::string, FileReadError> read_whole_file(const std::string& path, std::uint64_t max_bytes) {
    if (path.find('\0') != std::string::npos) return error_of(EINVAL);
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; such a name is then refused
    // below as not a regular file.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) return error_of(errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return error_of(errno);
    if (!S_ISREG(info.st_mode)) return error_of(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    // The size is checked before any byte is read.
    if (static_cast<std::uint64_t>(info.st_size) > max_bytes) return error_of(EFBIG);
    std::string bytes;
    char chunk[1 << 14];
    for (;;) {
        const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
        // A read cut short by a signal is repeated, not reported.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return error_of(errno);
        if (got == 0) return bytes;
        bytes.append(chunk, static_cast<std::size_t>(got));
        // A file that grows while it is read is held to the same limit.
        if (bytes.size() > max_bytes) return error_of(EFBIG);
    }
}

std::variant<FinalPath, FileReadError> final_path(const std::string& path) {
    if (path.find('\0') != std::string::npos) return error_of(EINVAL);
    // realpath with a null buffer allocates its result; the unique_ptr frees it.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (real) return FinalPath{real.get(), PathKind::Found};
    const int code = errno;
    // Only missing-kind failures go on; a loop of links, a denied folder or any other error is
    // returned.
    if (fault_of_errno(code) != FileFault::Missing) return error_of(code);
    struct stat link {};
    // lstat looks at the name itself, not its target: a link there that realpath could not follow
    // is a dangling link.
    const bool dangling = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    return FinalPath{path, dangling ? PathKind::DanglingLink : PathKind::Missing};
}

}  // namespace platform
