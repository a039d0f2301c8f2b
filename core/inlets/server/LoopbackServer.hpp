// The loopback interface for local tools: HTTP/1.1 on 127.0.0.1 and ::1 at
// one port, one request and one answer per connection.
//
// One I/O thread owns every socket. A whole request is handed to the model
// through the main executor: the handler runs on the model's thread and
// answers through its LoopbackReply, at once or later, from any thread. The
// thread that replies writes the answer itself as far as the socket takes it
// at once, so the peer need not wait for the I/O thread to wake; the I/O
// thread writes the rest and closes.
// Bytes that are no request get their fixed answers (400, 413) from the I/O
// thread itself. Peers that are not on the loopback address are dropped
// unanswered.
//
//     LoopbackServer server(main, [&model](LocalHttpRequest request, LoopbackReply reply) {
//         reply(model.handleLocalRequest(request));
//     }, [&model](std::optional<std::string> error) { model.setListenerError(error); });
//     server.start();
//
// What it promises a hostile local client, which needs no token to connect:
// - Bounded cost. A connection that has not sent a whole request within the
//   request deadline, counted from accept and never extended by further
//   bytes, is closed unanswered; so is one whose answer is not taken within
//   the deadline. At most kLoopbackMaxConnections are open at once. The
//   head and body limits of LocalHttpParser hold, and a request trickled a
//   byte at a time costs linear time. A connection closed before its answer
//   is reset, which spares both ends the closing handshake; an answered one
//   ends in order.
// - Good clients keep their answers while others connect, leave, reset or
//   trickle:
//   - A connection reaches the server with its first bytes; one that
//     connects and says nothing waits in the system, not in the server's
//     places. A new connection is read at once, so a request that came with
//     it goes straight on, and one whose peer has already left never takes
//     a place.
//   - A peer that has gone (closed or reset, also while its request is with
//     the model) stops counting toward the cap before anyone else is turned
//     away: when full, the server first serves what has arrived on the open
//     connections.
//   - When it is still full, a newcomer takes the place of the oldest
//     connection whose answer is already written, else of the oldest still
//     short of a whole request, which is closed unanswered. A newcomer that
//     is itself still short of its request takes such a place only from one
//     that has been reading for kLoopbackReadingHeadStart, and is closed
//     otherwise. So a client that sends its request at once gets a place
//     however many others trickle or churn, trickling clients cannot push
//     each other (or a client whose request is on its way) out as fast as
//     they reconnect, and one that trickles its request within the deadline
//     is answered as long as the server is not full.
//   - Requests with the model and answers being written are never dropped
//     to make room; while they fill every place, newcomers wait in the
//     system's backlog instead of being closed.
//   - What it cannot promise: connections are taken in the order the system
//     queued them, and telling a flood's from a good client's takes reading
//     them. Under a flood of connections faster than the I/O thread takes
//     them (three calls each: accept, read, close), a good request waits
//     behind every connection queued before it, and once the backlog is full
//     the system turns new ones away (their peers try again after 200 ms or
//     a second). A churned connection costs the I/O thread most of what
//     opening it cost its peer, nearly all of it the system's own work in
//     those three calls, so a peer that churns on a CPU of its own keeps
//     most of a CPU busy here as well, and good clients share the rest of
//     the machine.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "inlets/LocalHttpRequest.hpp"
#include "inlets/LocalListener.hpp"
#include "inlets/server/LoopbackReply.hpp"
#include "platform/exec/MainExecutor.hpp"

namespace vevu {

namespace detail {
class LoopbackEventLoop;
}

// At most this many connections are open at once; a further one takes the
// place of one that gives way, or waits in the backlog.
inline constexpr std::size_t kLoopbackMaxConnections = 64;
// A connection has this long from accept to send a whole request, and the
// same from the answer to its last byte.
inline constexpr std::chrono::milliseconds kLoopbackRequestDeadline{10000};

// When the server is full, a connection still short of its request keeps its
// place this long against a newcomer in the same state.
inline constexpr std::chrono::milliseconds kLoopbackReadingHeadStart{1000};

struct LoopbackServerOptions {
    // 0 binds a free port, for tests; port() then tells which.
    std::uint16_t port = LocalListener::port;
    std::chrono::milliseconds requestDeadline = kLoopbackRequestDeadline;
    std::size_t maxConnections = kLoopbackMaxConnections;
    // When the server is full, a newcomer still short of its request takes
    // the place of one still short of its own only once that one has been
    // reading this long.
    std::chrono::milliseconds readingHeadStart = kLoopbackReadingHeadStart;
    // After an answer, how long a peer that sent more than its request has
    // to close, and how much more it may send meanwhile.
    std::chrono::milliseconds lingerTime{2000};
    std::size_t lingerBytes = 1 << 20;
};

class LoopbackServer {
public:
    // The texts the listener reports when it is down.
    static constexpr std::string_view kDidNotStart = "Localhost listener did not start.";

    // Answers one request on the model's thread, through the reply.
    using RequestHandler = std::function<void(LocalHttpRequest request, LoopbackReply reply)>;
    // On the model's thread: nothing once the listener is up, or the text to
    // show while it is down ("Localhost listener did not start.", or that
    // text, a space and the system's reason).
    using StatusHandler = std::function<void(std::optional<std::string> listenerError)>;

    LoopbackServer(exec::MainExecutor main, RequestHandler handler, StatusHandler status,
                   LoopbackServerOptions options = {});
    // Stops the I/O thread and closes every socket; requests still with the
    // model are dropped unanswered.
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Binds 127.0.0.1 and, when it can, ::1, and starts serving. Does nothing
    // while the server listens. Reports the outcome through the status
    // handler; a failed start may be tried again.
    void start();

    [[nodiscard]] bool isListening() const noexcept;
    // The bound port; 0 before a successful start.
    [[nodiscard]] std::uint16_t port() const noexcept;
    // Whether ::1 is served besides 127.0.0.1.
    [[nodiscard]] bool servesIpv6() const noexcept;

private:
    struct Callbacks;
    exec::MainExecutor main_;
    std::shared_ptr<Callbacks> callbacks_;
    LoopbackServerOptions options_;
    std::unique_ptr<detail::LoopbackEventLoop> loop_;
    std::uint16_t port_ = 0;
    bool servesIpv6_ = false;
};

}  // namespace vevu
