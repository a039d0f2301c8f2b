// Wakes a thread that waits in a Poller, from any other thread (an eventfd):
// the waiting thread adds descriptor() for reading and drains it when woken.
#pragma once

#include "platform/net/Descriptor.hpp"

namespace vevu::net {

class WakeSignal {
public:
    // Throws NetError.
    WakeSignal();

    // Any thread; never blocks. Several notifications before a drain wake
    // the waiter once.
    void notify() noexcept;
    // Clears the notifications, so that the descriptor stops being readable.
    void drain() noexcept;

    [[nodiscard]] const Descriptor& descriptor() const noexcept { return event_; }

private:
    Descriptor event_;
};

}  // namespace vevu::net
