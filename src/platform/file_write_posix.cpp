// The native build's file writer; the Windows build has its own in platform/win.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/error_text.h"
#include "platform/file_write.h"
#include "platform/posix_descriptor.h"
#include "platform/text.h"

namespace platform {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The words for errno after a failed call. A stream can fail without setting errno; EIO then
// stands for it, so the text never reads "Success".
FileWriteError error_at(FileWriteStage stage, int code) {
    if (code == 0) code = EIO;
    return {stage,
            compose_os_error(sanitize_utf8(std::generic_category().message(code)), static_cast<std::uint32_t>(code))};
}

}  // namespace

std::optional<FileWriteError> write_whole_file(const std::string& path, std::string_view bytes) {
    // fopen would silently open the name cut at the NUL.
    if (path.find('\0') != std::string::npos) return error_at(FileWriteStage::Create, EINVAL);

    errno = 0;
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) return error_at(FileWriteStage::Create, errno);

    errno = 0;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        return error_at(FileWriteStage::Write, errno);
    }
    // Buffered bytes reach the disk only here: a full disk shows up at the flush or the close.
    errno = 0;
    if (std::fflush(file.get()) != 0) return error_at(FileWriteStage::Write, errno);
    errno = 0;
    if (std::fclose(file.release()) != 0) return error_at(FileWriteStage::Write, errno);
    return std::nullopt;
}

// A held file is never met here: POSIX renames over open files, so `wait` has nothing to wait for.
std::optional<FileWriteError> replace_whole_file(const std::string& path, std::string_view bytes,
                                                 HeldFileWait /*wait*/) {
    if (path.find('\0') != std::string::npos) return error_at(FileWriteStage::Create, EINVAL);
    struct stat existing {};
    if (::lstat(path.c_str(), &existing) == 0) {
        // A folder or a link is left alone, as is a read-only file.
        if (!S_ISREG(existing.st_mode)) return error_at(FileWriteStage::Replace, EACCES);
        if (!(existing.st_mode & S_IWUSR)) return error_at(FileWriteStage::Replace, EACCES);
    }
    const std::string temp = path + ".tmp";
    if (auto error = write_whole_file(temp, bytes)) {
        ::unlink(temp.c_str());
        return error;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        const int code = errno;
        ::unlink(temp.c_str());
        return error_at(FileWriteStage::Replace, code);
    }
    return std::nullopt;
}

std::variant<std::string, FileWriteError> create_link_target(const std::string& path) {
    if (path.find('\0') != std::string::npos) return error_at(FileWriteStage::Create, EINVAL);
    // open follows the link and creates its target; without O_EXCL, which would refuse the link.
    const Descriptor created(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666));
    if (created.get() < 0) return error_at(FileWriteStage::Create, errno);
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real) return error_at(FileWriteStage::Create, errno);
    return std::string(real.get());
}

}  // namespace platform
