#include "inlets/server/LoopbackReply.hpp"

#include <atomic>
#include <utility>

#include "inlets/server/detail/ReplyDoor.hpp"
#include "inlets/server/detail/ReplyInbox.hpp"

namespace vevu {

struct LoopbackReply::Slot {
    std::weak_ptr<detail::ReplyInbox> inbox;
    std::uint64_t connection = 0;
    std::shared_ptr<detail::ReplyDoor> door;
    std::atomic<bool> used{false};

    Slot(std::weak_ptr<detail::ReplyInbox> to, std::uint64_t id, std::shared_ptr<detail::ReplyDoor> way)
        : inbox(std::move(to)), connection(id), door(std::move(way)) {}
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

    // A request nobody will answer frees its connection.
    ~Slot() {
        if (used.exchange(true)) return;
        try {
            deliver(std::nullopt);
        } catch (...) {
            // Out of memory while unwinding: the connection then waits for
            // its deadline instead.
        }
    }

    void deliver(std::optional<std::string> bytes, std::size_t written = 0) const {
        const bool whole = bytes && door && written == bytes->size();
        if (const auto target = inbox.lock()) target->deliver({connection, std::move(bytes), written, whole});
    }
};

LoopbackReply::LoopbackReply(std::weak_ptr<detail::ReplyInbox> inbox, std::uint64_t connection,
                             std::shared_ptr<detail::ReplyDoor> door)
    : slot_(std::make_shared<Slot>(std::move(inbox), connection, std::move(door))) {}

void LoopbackReply::operator()(std::string responseBytes) const {
    if (slot_->used.exchange(true)) return;
    // The peer has what the socket took at once; the I/O thread writes the
    // rest, if any, and closes the connection.
    const std::size_t written = slot_->door ? slot_->door->pass(responseBytes) : 0;
    slot_->deliver(std::move(responseBytes), written);
}

}  // namespace vevu
