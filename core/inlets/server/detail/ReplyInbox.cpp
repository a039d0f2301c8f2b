#include "inlets/server/detail/ReplyInbox.hpp"

#include <utility>

namespace vevu::detail {

void ReplyInbox::deliver(std::uint64_t connection, std::optional<std::string> bytes) {
    {
        const std::lock_guard guard(lock_);
        deliveries_.push_back({connection, std::move(bytes)});
    }
    wake_.notify();
}

std::vector<ReplyDelivery> ReplyInbox::take() {
    wake_.drain();
    std::vector<ReplyDelivery> taken;
    const std::lock_guard guard(lock_);
    taken.swap(deliveries_);
    return taken;
}

}  // namespace vevu::detail
