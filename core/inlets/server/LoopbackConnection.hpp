// One accepted loopback connection: it reads exactly one request, waits for
// the one answer, writes it, and closes.
//
//   reading ──ready──> awaitingReply ──reply──> writing ──> (closing) ──> done
//      │  └─invalid / tooLarge: the fixed answer──────┘
//      └─ end of stream, error or deadline before a whole request: done
//
// The answer is written by the thread that gives it, as far as the socket
// takes it at once (see detail::ReplyDoor); the I/O thread writes the rest.
// A connection that ends before its whole answer is written ends with a
// reset; one that was answered ends in order.
//
// After the answer is written the connection sends its end of stream and
// closes. A peer that sent more than its request is waited for, for a short
// while, until it closes: whatever it still sends is drained unseen, so that
// closing with unread bytes never resets the connection before the peer has
// read its answer.
//
// When the server is full, a connection may have to give way to a newcomer
// (evict): one whose answer is written yields before one still reading its
// request; one whose request is with the model, or whose answer is still
// being written, never yields.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "inlets/LocalHttpParser.hpp"
#include "inlets/LocalHttpRequest.hpp"
#include "inlets/server/detail/ReplyDoor.hpp"
#include "platform/net/Descriptor.hpp"
#include "platform/net/Endpoint.hpp"
#include "platform/net/Poller.hpp"

namespace vevu {

class LoopbackConnection {
public:
    using Clock = std::chrono::steady_clock;

    enum class Phase { reading, awaitingReply, writing, closing, done };

    struct Limits {
        std::chrono::milliseconds requestDeadline;  // from accept to a whole request; from the answer to its last byte
        std::chrono::milliseconds lingerTime;       // after the answer, for the peer to close
        std::size_t lingerBytes;                    // drained at most after the answer
    };

    // The socket is set to reset on close (as the server's listener sets
    // every connection it accepts); the connection sets it to end in order
    // once the whole answer is written.
    LoopbackConnection(net::Descriptor socket, Clock::time_point acceptedAt, const Limits& limits);
    // Shuts the reply door first: the socket closes only after that.
    ~LoopbackConnection();
    LoopbackConnection(const LoopbackConnection&) = delete;
    LoopbackConnection& operator=(const LoopbackConnection&) = delete;

    // True only for a peer on the loopback address: an IPv4 address of
    // 127.0.0.0/8 or the IPv6 address ::1. IPv4 addresses mapped into IPv6
    // (::ffff:127.0.0.1) are refused, as is a peer of another family.
    [[nodiscard]] static bool isLoopbackPeer(const std::optional<net::Endpoint>& peer);

    // Reading: takes the chunks that have arrived (scratch is where each
    // lands) and judges the whole buffer after each. Gives the request once
    // it is whole; the connection then awaits its reply and reads no more.
    // Bytes that no request can come of get their fixed answer at once.
    [[nodiscard]] std::optional<LocalHttpRequest> receive(std::span<char> scratch, Clock::time_point now);

    // Awaiting the reply: the door through which the thread that gives the
    // reply writes what the socket takes at once; `watched` tells whether
    // `poller` watches the socket already.
    [[nodiscard]] std::shared_ptr<detail::ReplyDoor> openReplyDoor(net::Poller& poller, bool watched);
    // Awaiting the reply, the door open: has the door's poller watch the
    // socket for a hang-up from now on, under `token`. False when it is not
    // watched (the answer has passed, or the system refused).
    [[nodiscard]] bool watchForHangUp(std::uint64_t token);
    // Awaiting the reply: writes the rest of the answer, after the first
    // `written` bytes that went through the door.
    void reply(std::string bytes, std::size_t written, Clock::time_point now);
    // Awaiting the reply: nobody will answer; the connection ends.
    void abandon();

    // Writing: more of the answer. Closing: drains what the peer sends.
    void onWritable(Clock::time_point now);
    void onClosingReadable(std::span<char> scratch);

    // Awaiting the reply: the peer reset the connection, so no answer can
    // reach it, or it closed after the whole answer went through the door;
    // either way the connection ends.
    void onHangUp();

    // Whether the connection would give way to a newcomer: closing or
    // reading.
    [[nodiscard]] bool canGiveWay() const noexcept;
    // Ends the connection to make room for a newcomer, unanswered if it was
    // still reading. A closing one drains what the peer sent first.
    void giveWay(std::span<char> scratch);

    // Ends the connection at once when its phase's deadline has passed.
    void expire(Clock::time_point now);

    [[nodiscard]] Phase phase() const noexcept { return phase_; }
    [[nodiscard]] Clock::time_point acceptedAt() const noexcept { return acceptedAt_; }
    // What to wait for in the phase: while the reply is awaited, only a reset
    // (which every watch reports; the server asks for it only once places
    // are wanted); nothing once done.
    [[nodiscard]] std::optional<net::Interest> interest() const noexcept;
    // When the phase ends by itself; nothing while the reply is awaited.
    [[nodiscard]] std::optional<Clock::time_point> deadline() const noexcept;
    [[nodiscard]] const net::Descriptor& socket() const noexcept { return socket_; }

private:
    void startWriting(std::string bytes, std::size_t written, Clock::time_point now);
    void writeSome(Clock::time_point now);
    // Ends the connection: in order once its answer is written, else with a
    // reset.
    void end();
    // Reads and drops what the peer sent after its answer; false once the
    // peer has closed, failed or sent more than the linger allows.
    [[nodiscard]] bool drain(std::span<char> scratch);

    net::Descriptor socket_;
    Clock::time_point acceptedAt_;
    Limits limits_;
    Phase phase_ = Phase::reading;
    Clock::time_point phaseEnds_;
    LocalHttpParser::Receiver receiver_;
    std::shared_ptr<detail::ReplyDoor> door_;
    std::string answer_;
    std::size_t answerWritten_ = 0;
    bool streamEnded_ = false;  // the whole answer went through the door, and its end
    std::size_t drained_ = 0;
};

}  // namespace vevu
