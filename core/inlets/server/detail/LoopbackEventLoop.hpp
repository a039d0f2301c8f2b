// Internal to the loopback server: the I/O thread. It owns the listening
// sockets and every connection, and talks to the model only through the main
// executor, the reply inbox and the reply doors (through which a reply is
// written by the thread that gives it).
//
// Each turn serves the open connections before it accepts new ones. A new
// connection is read at once, so a request that is already there goes on
// without waiting for a turn, and a peer that has already gone never takes a
// place. When a newcomer finds every place taken, the server first serves
// whatever has arrived on the open connections (peers that left free their
// places, requests that became whole go on to the model); if it is still
// full, the newcomer takes the place of a connection that gives way (see
// makeRoomFor) or, if none does, is closed; and when none could give way to
// anyone, accepting rests and newcomers wait in the system's backlog until a
// place frees.
//
// A request with the model is watched for its peer's hang-up only from the
// first time places are wanted: until then nobody needs its place, and the
// watch would cost two calls on every answer's way.
//
// A reply whose whole answer the replier wrote itself does not wake the
// thread, nor does its peer closing: nothing is urgent once the peer has its
// answer. Every turn ends by taking such replies, so their connections end
// on the next wake (a newcomer, or the idle wake at the latest), and at once
// when their places are wanted.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <thread>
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

    // Connections by id; ids grow with every accept, so the first in order is
    // the oldest.
    using Connections = std::map<std::uint64_t, Entry>;

    void run();
    // Handles one event; a failure gives up its connection, never the loop.
    void handleSafely(const net::PollEvent& event, Clock::time_point now);
    void handle(const net::PollEvent& event, Clock::time_point now);
    // Gives the request once it is whole, for the model.
    [[nodiscard]] std::optional<LocalHttpRequest> serveConnection(LoopbackConnection& connection,
                                                                  const net::PollEvent& event, Clock::time_point now);
    [[nodiscard]] bool isListener(std::uint64_t token) const noexcept;
    void acceptFrom(Listener& listener, Clock::time_point now);
    [[nodiscard]] bool full() const noexcept;
    // Whether a newcomer could have a place: one is free, or some connection
    // could give way to it, or one frees up by what has already arrived.
    [[nodiscard]] bool roomForOneMore(Clock::time_point now);
    // Frees the places of connections that are done without waiting for the
    // next turn: handles what is ready on the open connections and the inbox
    // now (peers that have gone, requests that became whole, replies), and
    // ends those past their deadlines. Accepts nothing.
    void freePlaces(Clock::time_point now);
    // Has the poller watch every request with the model for its peer's
    // hang-up, from now on: until places are wanted, nobody needs to know.
    void watchForHangUps();
    // The connection to close for a newcomer: the oldest answered one still
    // lingering, else the oldest still reading its request; end() if none.
    [[nodiscard]] Connections::iterator yieldingConnection();
    // Takes a new connection: reads what came with it, then gives it a place
    // if it still needs one and one is free or can be made; else it ends.
    void admit(net::Descriptor socket, Clock::time_point now);
    // Full: closes the connection that gives way to the newcomer, if any
    // does. One still reading gives way to a newcomer that is still reading
    // only after the reading head start.
    [[nodiscard]] bool makeRoomFor(const LoopbackConnection& newcomer, Clock::time_point now);
    void listenerFailed(Listener& listener, int error);
    void pauseAccepting(Clock::time_point now);
    void holdAcceptingWhileFull();
    void resumeAcceptingIfDue(Clock::time_point now);
    void watchListeners(bool accepting);
    void takeReplies(Clock::time_point now);
    // takeReplies, logging a failure instead of letting it stop the loop.
    void takeRepliesSafely(Clock::time_point now);
    // Posts the request to the model, with the reply that answers it.
    void handOn(std::uint64_t id, LocalHttpRequest request);
    // Brings the poller in line with the connection's phase; forgets the
    // connection once it is done. Closing a socket ends its watch (sockets
    // are never duplicated), so a forgotten connection needs no call to the
    // poller.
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
    Connections connections_;
    std::uint64_t nextConnection_;
    // Accepting rests until then: the process is out of descriptors.
    std::optional<Clock::time_point> acceptResumesAt_;
    // Accepting rests until a place frees: none can give way.
    bool heldWhileFull_ = false;
    bool accepting_ = true;
    // Events of a look at the connections in the middle of a turn.
    std::vector<net::PollEvent> arrived_;
    std::vector<char> scratch_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace vevu::detail
