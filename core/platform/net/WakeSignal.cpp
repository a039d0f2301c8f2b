#include "platform/net/WakeSignal.hpp"

#include <sys/eventfd.h>

#include <cerrno>
#include <cstdint>

#include "platform/net/NetError.hpp"

namespace vevu::net {

WakeSignal::WakeSignal() : event_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (!event_) throw NetError(NetStep::createSocket, errno);
}

void WakeSignal::notify() noexcept {
    // Fails only when the counter is at its maximum, when a wake is pending
    // anyway.
    ::eventfd_write(event_.get(), 1);
}

void WakeSignal::drain() noexcept {
    eventfd_t count = 0;
    ::eventfd_read(event_.get(), &count);
}

}  // namespace vevu::net
