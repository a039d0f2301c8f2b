// How the model answers one loopback request: with the whole response, once,
// now or later, from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vevu {

namespace detail {
class ReplyDoor;
class ReplyInbox;
}  // namespace detail

class LoopbackReply {
public:
    // Made by the server for one connection.
    LoopbackReply(std::weak_ptr<detail::ReplyInbox> inbox, std::uint64_t connection,
                  std::shared_ptr<detail::ReplyDoor> door);

    // Sends the response bytes (LocalHttp::response) and then closes the
    // connection. What the socket takes at once is written by the calling
    // thread itself. Only the first call of all copies counts; later calls,
    // and calls after the connection or the server has gone, are dropped.
    // When every copy is gone without a call, the connection closes
    // unanswered.
    void operator()(std::string responseBytes) const;

private:
    struct Slot;
    std::shared_ptr<Slot> slot_;
};

}  // namespace vevu
