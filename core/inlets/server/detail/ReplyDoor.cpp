#include "inlets/server/detail/ReplyDoor.hpp"

#include "platform/net/Socket.hpp"

namespace vevu::detail {

std::size_t ReplyDoor::pass(std::string_view answer) {
    const std::lock_guard guard(lock_);
    if (socket_ == nullptr) return 0;
    std::size_t written = 0;
    while (written < answer.size()) {
        const net::WriteOutcome outcome = net::writeSome(*socket_, answer.substr(written));
        if (outcome.kind != net::WriteOutcome::Kind::written) break;
        written += outcome.bytes;
    }
    if (written == answer.size()) {
        // The end of stream first: the peer has all it waits for before the
        // calls that only prepare the close.
        net::shutdownWrite(*socket_);
        net::endInOrderOnClose(*socket_);
        if (watched_) poller_->remove(*socket_);
    }
    socket_ = nullptr;
    return written;
}

bool ReplyDoor::watch(std::uint64_t token) {
    const std::lock_guard guard(lock_);
    if (socket_ == nullptr) return false;
    watched_ = watched_ || poller_->add(*socket_, token, net::Interest{});
    return watched_;
}

void ReplyDoor::shut() {
    const std::lock_guard guard(lock_);
    socket_ = nullptr;
}

}  // namespace vevu::detail
