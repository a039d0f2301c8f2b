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
        net::endInOrderOnClose(*socket_);
        net::shutdownWrite(*socket_);
        poller_->remove(*socket_);
    }
    socket_ = nullptr;
    return written;
}

void ReplyDoor::shut() {
    const std::lock_guard guard(lock_);
    socket_ = nullptr;
}

}  // namespace vevu::detail
