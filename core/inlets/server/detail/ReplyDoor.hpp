// Internal to the loopback server: the way a reply takes straight to its
// connection's socket from the thread that gives it, so that the peer has its
// answer without waiting for the I/O thread to wake.
//
// The I/O thread owns the socket and may end the connection at any moment;
// the door keeps the two apart. It opens when the request goes to the model.
// The replier writes what the socket takes at once (ending the stream when
// that is the whole answer) and closes the door behind it; the I/O thread
// finishes the rest when the reply reaches it through the inbox. The I/O
// thread shuts the door before it ends the connection, after which nothing
// passes.
#pragma once

#include <cstddef>
#include <mutex>
#include <string_view>

#include "platform/net/Descriptor.hpp"

namespace vevu::detail {

class ReplyDoor {
public:
    enum class Passed { nothing, part, whole };

    // The socket must stay open until the door is shut.
    explicit ReplyDoor(const net::Descriptor& socket) : socket_(&socket) {}
    ReplyDoor(const ReplyDoor&) = delete;
    ReplyDoor& operator=(const ReplyDoor&) = delete;

    // The replier, once: writes what the socket takes of the answer now, and
    // ends the stream when that is all of it. Gives how many bytes went: none
    // once the door is shut.
    std::size_t pass(std::string_view answer);

    // The I/O thread, before it ends the connection: shuts the door and
    // tells what had passed.
    Passed shut();

private:
    std::mutex lock_;
    const net::Descriptor* socket_;  // null once passed or shut
    Passed passed_ = Passed::nothing;
};

}  // namespace vevu::detail
