/*
 * Hands replies across threads through one locked vector: delivering appends and then wakes if
 * needed, while taking swaps the whole batch out and leaves the vector empty.
 */
#include "inlets/server/detail/ReplyInbox.hpp"

#include <utility>

namespace vevu::detail {

void ReplyInbox::deliver(ReplyDelivery delivery) {
    const bool urgent = !delivery.passedWhole;
    {
        const std::lock_guard guard(lock_);
        deliveries_.push_back(std::move(delivery));
    }
    // Comes after the push, so a thread woken here finds the delivery already in place.
    if (urgent) wake_.notify();
}

std::vector<ReplyDelivery> ReplyInbox::take() {
    std::vector<ReplyDelivery> taken;
    const std::lock_guard guard(lock_);
    taken.swap(deliveries_);
    return taken;
}

}  // namespace vevu::detail
