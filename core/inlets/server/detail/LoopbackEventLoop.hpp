// Internal to the loopback server: the I/O thread. It owns the listening
// sockets and every connection, and talks to the model only through the main
// executor and the reply inbox.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "inlets/server/LoopbackConnection.hpp"
#include "inlets/server/LoopbackServer.hpp"
#include "inlets/server/detail/ReplyInbox.hpp"
#include "platform/net/Poller.hpp"

namespace vevu::detail {

struct LoopbackCallbacks {
    LoopbackServer::RequestHandler handler;
    LoopbackServer::StatusHandler status;
};

class LoopbackEventLoop {
public:
    using Clock = LoopbackConnection::Clock;

    // Takes the bound listening sockets; throws net::NetError when the
    // poller or the inbox cannot be made.
    LoopbackEventLoop(std::vector<net::Descriptor> listeners, exec::MainExecutor main,
                      std::weak_ptr<LoopbackCallbacks> callbacks, const LoopbackServerOptions& options);
    // Stops the thread and closes every socket.
    ~LoopbackEventLoop();
    LoopbackEventLoop(const LoopbackEventLoop&) = delete;
    LoopbackEventLoop& operator=(const LoopbackEventLoop&) = delete;

    // Starts the I/O thread. Throws std::system_error.
    void start();

private:
    struct Listener {
        net::Descriptor socket;
        std::uint64_t token = 0;
    };

    struct Entry {
        std::unique_ptr<LoopbackConnection> connection;
        std::optional<net::Interest> registered;  // what the poller watches for
    };

    void run();
    void handle(const net::PollEvent& event, Clock::time_point now);
    void acceptFrom(Listener& listener, Clock::time_point now);
    void listenerFailed(Listener& listener, int error);
    void pauseAccepting(Clock::time_point now);
    void resumeAcceptingIfDue(Clock::time_point now);
    void takeReplies(Clock::time_point now);
    void handOn(std::uint64_t id, LocalHttpRequest request);
    // Brings the poller in line with the connection's phase; forgets the
    // connection once it is done.
    void settle(std::uint64_t id);
    void drop(std::uint64_t id);
    void expire(Clock::time_point now);
    [[nodiscard]] std::chrono::milliseconds timeoutFrom(Clock::time_point now) const;
    void report(std::optional<std::string> listenerError);

    std::vector<Listener> listeners_;
    exec::MainExecutor main_;
    std::weak_ptr<LoopbackCallbacks> callbacks_;
    LoopbackServerOptions options_;
    LoopbackConnection::Limits limits_;
    net::Poller poller_;
    std::shared_ptr<ReplyInbox> inbox_;
    std::unordered_map<std::uint64_t, Entry> connections_;
    std::uint64_t nextConnection_;
    std::optional<Clock::time_point> acceptResumesAt_;
    std::vector<char> scratch_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace vevu::detail
