#pragma once
// The owner of a POSIX file descriptor, for the native twins of the file layer (*_posix.cpp):
// closed once, when the owner goes.
#include <unistd.h>

namespace platform {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }  // negative: the open failed

private:
    int fd_;
};

}  // namespace platform
