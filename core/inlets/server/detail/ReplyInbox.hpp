// Internal to the loopback server: replies handed from any thread to the I/O
// thread, which takes them at the start of every turn. A reply the I/O thread
// still has to act on wakes it; one whose whole answer is already with the
// peer waits for the next turn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/WakeSignal.hpp"

namespace vevu::detail {

struct ReplyDelivery {
    std::uint64_t connection = 0;
    std::optional<std::string> bytes;  // absent: the request will never be answered
    std::size_t written = 0;           // how many of them the replier wrote itself
    // All of them were written, and the replier ended the poller's watch of
    // the socket (see ReplyDoor): nothing is urgent, so the I/O thread is
    // not woken.
    bool passedWhole = false;
};

class ReplyInbox {
public:
    // Throws net::NetError.
    ReplyInbox() = default;

    // Any thread: wakes the I/O thread unless the whole answer passed.
    void deliver(ReplyDelivery delivery);
    // Any thread: wakes the I/O thread without a delivery.
    void notify() noexcept { wake_.notify(); }
    // The I/O thread: everything delivered so far, in order.
    [[nodiscard]] std::vector<ReplyDelivery> take();
    // The I/O thread, once woken: clears the wake.
    void clearWake() noexcept { wake_.drain(); }
    // Readable once woken, until the wake is cleared.
    [[nodiscard]] const net::Descriptor& descriptor() const noexcept { return wake_.descriptor(); }

private:
    std::mutex lock_;
    std::vector<ReplyDelivery> deliveries_;
    net::WakeSignal wake_;
};

}  // namespace vevu::detail
