// Internal to the loopback server: replies handed from any thread to the I/O
// thread, which the inbox wakes.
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
};

class ReplyInbox {
public:
    // Throws net::NetError.
    ReplyInbox() = default;

    // Any thread.
    void deliver(ReplyDelivery delivery);
    // Any thread: wakes the I/O thread without a delivery.
    void notify() noexcept { wake_.notify(); }
    // The I/O thread: everything delivered so far, in order.
    [[nodiscard]] std::vector<ReplyDelivery> take();
    // Readable while deliveries wait.
    [[nodiscard]] const net::Descriptor& descriptor() const noexcept { return wake_.descriptor(); }

private:
    std::mutex lock_;
    std::vector<ReplyDelivery> deliveries_;
    net::WakeSignal wake_;
};

}  // namespace vevu::detail
