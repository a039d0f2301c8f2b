// The loopback interface for local tools: HTTP/1.1 on 127.0.0.1 and ::1 at
// one port, one request and one answer per connection.
//
// One I/O thread owns every socket. A whole request is handed to the model
// through the main executor: the handler runs on the model's thread and
// answers through its LoopbackReply, at once or later, from any thread.
// Bytes that are no request get their fixed answers (400, 413) from the I/O
// thread itself. Peers that are not on the loopback address are dropped
// unanswered.
//
//     LoopbackServer server(main, [&model](LocalHttpRequest request, LoopbackReply reply) {
//         reply(model.handleLocalRequest(request));
//     }, [&model](std::optional<std::string> error) { model.setListenerError(error); });
//     server.start();
//
// Two limits protect the model from a hostile local client: a connection
// that has not sent a whole request within the request deadline, counted from
// accept and never extended by further bytes, is closed unanswered; and at
// most kLoopbackMaxConnections are open at once, any further one being
// accepted and closed at once, so the backlog never fills and the server
// keeps answering.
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

// At most this many connections are open at once; a further one is closed
// as soon as it is accepted.
inline constexpr std::size_t kLoopbackMaxConnections = 64;
// A connection has this long from accept to send a whole request, and the
// same from the answer to its last byte.
inline constexpr std::chrono::milliseconds kLoopbackRequestDeadline{10000};

struct LoopbackServerOptions {
    // 0 binds a free port, for tests; port() then tells which.
    std::uint16_t port = LocalListener::port;
    std::chrono::milliseconds requestDeadline = kLoopbackRequestDeadline;
    std::size_t maxConnections = kLoopbackMaxConnections;
    // After an answer, how long the peer has to close, and how much it may
    // still send meanwhile.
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
