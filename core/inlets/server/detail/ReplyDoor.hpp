// Internal to the loopback server: the way a reply takes straight to its
// connection's socket from the thread that gives it, so that the peer has its
// answer without waiting for the I/O thread to wake.
//
// The I/O thread owns the socket and may end the connection at any moment;
// the door keeps the two apart. It opens when the request goes to the model.
// The replier writes what the socket takes at once (when that is the whole
// answer, it ends the stream and has the socket close in order) and closes
// the door behind it; the I/O thread
// finishes the rest when the reply reaches it through the inbox. The I/O
// thread shuts the door before it ends the connection, after which nothing
// passes.
//
// While the request is with the model, the poller watches the socket only
// once the I/O thread asks it to (to learn of a peer that has gone when
// places are wanted): a watch begun and ended for every request would put two
// calls on every answer's way. Once the whole answer has passed, nothing on
// the connection is urgent: the replier also ends the poller's watch, if
// any, so that the peer closing it does not wake the I/O thread, which closes
// the socket on its next turn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "platform/net/Descriptor.hpp"
#include "platform/net/Poller.hpp"

namespace vevu::detail {

class ReplyDoor {
public:
    // The socket must stay open until the door is shut; `watched` tells
    // whether the poller watches it already.
    ReplyDoor(const net::Descriptor& socket, net::Poller& poller, bool watched)
        : socket_(&socket), poller_(&poller), watched_(watched) {}
    ReplyDoor(const ReplyDoor&) = delete;
    ReplyDoor& operator=(const ReplyDoor&) = delete;

    // The replier, once: writes what the socket takes of the answer now, and
    // when that is all of it, ends the stream and the poller's watch, and
    // makes the socket close in order. Gives how many bytes went: none once
    // the door is shut.
    std::size_t pass(std::string_view answer);

    // The I/O thread: has the poller watch the socket for a hang-up (a watch
    // of nothing else), under `token`, unless the answer has passed or the
    // door is shut. True when the socket is watched.
    [[nodiscard]] bool watch(std::uint64_t token);

    // The I/O thread, before it ends the connection: nothing passes after.
    void shut();

private:
    std::mutex lock_;
    const net::Descriptor* socket_;  // null once passed or shut
    net::Poller* poller_;
    bool watched_;
};

}  // namespace vevu::detail
