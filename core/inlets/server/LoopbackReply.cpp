#include "inlets/server/LoopbackReply.hpp"

#include <atomic>
#include <utility>

#include "inlets/server/detail/ReplyInbox.hpp"

namespace vevu {

struct LoopbackReply::Slot {
    std::weak_ptr<detail::ReplyInbox> inbox;
    std::uint64_t connection = 0;
    std::atomic<bool> used{false};

    Slot(std::weak_ptr<detail::ReplyInbox> to, std::uint64_t id) : inbox(std::move(to)), connection(id) {}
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

    void deliver(std::optional<std::string> bytes) const {
        if (const auto target = inbox.lock()) target->deliver(connection, std::move(bytes));
    }
};

LoopbackReply::LoopbackReply(std::weak_ptr<detail::ReplyInbox> inbox, std::uint64_t connection)
    : slot_(std::make_shared<Slot>(std::move(inbox), connection)) {}

void LoopbackReply::operator()(std::string responseBytes) const {
    if (slot_->used.exchange(true)) return;
    slot_->deliver(std::move(responseBytes));
}

}  // namespace vevu
