#include "platform/net/Descriptor.hpp"

#include <unistd.h>

namespace vevu::net {

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        reset();
        fd_ = other.release();
    }
    return *this;
}

void Descriptor::reset() noexcept {
    // Never retried on EINTR: on Linux the descriptor is released whatever
    // close() answers, and a retry could close a descriptor reused meanwhile.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

int Descriptor::release() noexcept {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

}  // namespace vevu::net
