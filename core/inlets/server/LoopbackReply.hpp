// How the model answers one loopback request: with the whole response, once,
// now or later, from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vevu {

namespace detail {
class ReplyInbox;
}

class LoopbackReply {
public:
    // Made by the server for one connection.
    LoopbackReply(std::weak_ptr<detail::ReplyInbox> inbox, std::uint64_t connection);

    // Sends the response bytes (LocalHttp::response) and then closes the
    // connection. Only the first call of all copies counts; later calls, and
    // calls after the connection or the server has gone, are dropped. When
    // every copy is gone without a call, the connection closes unanswered.
    void operator()(std::string responseBytes) const;

private:
    struct Slot;
    std::shared_ptr<Slot> slot_;
};

}  // namespace vevu
