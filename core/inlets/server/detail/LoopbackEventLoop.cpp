#include "inlets/server/detail/LoopbackEventLoop.hpp"

#include <pthread.h>

#include <algorithm>
#include <exception>
#include <string_view>
#include <utility>

#include "inlets/LocalHttpParser.hpp"
#include "platform/log/Log.hpp"
#include "platform/net/NetError.hpp"
#include "platform/net/Socket.hpp"

namespace vevu::detail {
namespace {

using namespace std::chrono_literals;

constexpr log::Logger kLog("loopback");

constexpr std::uint64_t kInboxToken = 0;
constexpr std::uint64_t kFirstListenerToken = 1;
constexpr std::uint64_t kFirstConnectionToken = 16;

// Connections taken per wake of a listener, so that a flood of them cannot
// starve the connections already open.
constexpr int kAcceptBatch = 64;
// How long accepting rests when the process is out of descriptors.
constexpr auto kAcceptPause = 100ms;
// The longest sleep without a deadline in sight.
constexpr auto kIdleWait = 1000ms;

constexpr net::Interest kReadable{.read = true, .write = false};

bool sameInterest(const std::optional<net::Interest>& a, const std::optional<net::Interest>& b) {
    if (!a || !b) return a.has_value() == b.has_value();
    return a->read == b->read && a->write == b->write;
}

}  // namespace

LoopbackEventLoop::LoopbackEventLoop(std::vector<net::Descriptor> listeners, exec::MainExecutor main,
                                     std::weak_ptr<LoopbackCallbacks> callbacks, const LoopbackServerOptions& options)
    : main_(std::move(main)),
      callbacks_(std::move(callbacks)),
      options_(options),
      limits_{options.requestDeadline, options.lingerTime, options.lingerBytes},
      inbox_(std::make_shared<ReplyInbox>()),
      nextConnection_(kFirstConnectionToken),
      scratch_(static_cast<std::size_t>(LocalHttpParser::kMaxBodyBytes)) {
    // Room for every descriptor watched, so one look sees all that is ready.
    arrived_.reserve(options.maxConnections + listeners.size() + 1);
    if (!poller_.add(inbox_->descriptor(), kInboxToken, kReadable)) {
        throw net::NetError(net::NetStep::createSocket, errno);
    }
    std::uint64_t token = kFirstListenerToken;
    for (net::Descriptor& socket : listeners) {
        if (!poller_.add(socket, token, kReadable)) {
            throw net::NetError(net::NetStep::listen, errno);
        }
        listeners_.push_back({std::move(socket), token++});
    }
}

LoopbackEventLoop::~LoopbackEventLoop() {
    stopping_ = true;
    inbox_->notify();
    if (thread_.joinable()) thread_.join();
}

void LoopbackEventLoop::start() {
    thread_ = std::thread([this] { run(); });
}

void LoopbackEventLoop::run() {
    // Named, so that profiles, debuggers and the system's thread lists show
    // it for what it is.
    ::pthread_setname_np(::pthread_self(), "vevu-loopback");
    std::vector<net::PollEvent> events;
    events.reserve(128);
    while (!stopping_) {
        poller_.wait(events, timeoutFrom(Clock::now()));
        const Clock::time_point now = Clock::now();
        // The open connections first: a peer that has gone frees its place,
        // and a request that has arrived goes on, before anyone new is let in.
        for (const net::PollEvent& event : events) {
            if (!isListener(event.token)) handleSafely(event, now);
        }
        for (const net::PollEvent& event : events) {
            if (isListener(event.token)) handleSafely(event, now);
        }
        // Then the replies whose answers the peers already have (they do not
        // wake the loop): ending their connections keeps nobody waiting, so
        // it is done while the model answers what was just handed on. When
        // places are wanted, freePlaces takes them at once.
        takeRepliesSafely(now);
        expire(now);
        resumeAcceptingIfDue(now);
    }
}

void LoopbackEventLoop::handleSafely(const net::PollEvent& event, Clock::time_point now) {
    try {
        handle(event, now);
    } catch (const std::exception&) {
        // Out of memory, or a main executor that refused the task: the
        // connection is given up, the server goes on.
        kLog.error("a loopback connection was given up after a failure");
        drop(event.token);
    }
}

bool LoopbackEventLoop::isListener(std::uint64_t token) const noexcept {
    return token >= kFirstListenerToken && token < kFirstConnectionToken;
}

void LoopbackEventLoop::handle(const net::PollEvent& event, Clock::time_point now) {
    if (event.token == kInboxToken) {
        inbox_->clearWake();
        takeReplies(now);
        return;
    }
    for (Listener& listener : listeners_) {
        if (listener.token != event.token) continue;
        if (event.error) {
            listenerFailed(listener, net::pendingError(listener.socket));
        } else {
            acceptFrom(listener, now);
        }
        return;
    }
    const auto found = connections_.find(event.token);
    if (found == connections_.end()) return;
    std::optional<LocalHttpRequest> request = serveConnection(*found->second.connection, event, now);
    settle(event.token);
    if (request) handOn(event.token, std::move(*request));
}

std::optional<LocalHttpRequest> LoopbackEventLoop::serveConnection(LoopbackConnection& connection,
                                                                   const net::PollEvent& event, Clock::time_point now) {
    // A hang-up or an error shows in the next read or write.
    const bool trouble = event.hangUp || event.error;
    switch (connection.phase()) {
        case LoopbackConnection::Phase::reading:
            if (event.readable || trouble) return connection.receive(scratch_, now);
            break;
        case LoopbackConnection::Phase::awaitingReply:
            // Only a hang-up is reported here: a reset, or the peer closing
            // after its whole answer went out through the reply door. A peer
            // that half-closed still waits for its answer.
            if (trouble) connection.onHangUp();
            break;
        case LoopbackConnection::Phase::writing:
            if (event.writable || trouble) connection.onWritable(now);
            break;
        case LoopbackConnection::Phase::closing:
            if (event.readable || trouble) connection.onClosingReadable(scratch_);
            break;
        case LoopbackConnection::Phase::done: break;
    }
    return std::nullopt;
}

void LoopbackEventLoop::acceptFrom(Listener& listener, Clock::time_point now) {
    for (int taken = 0; taken < kAcceptBatch && listener.socket && accepting_; ++taken) {
        if (!roomForOneMore(now)) {
            holdAcceptingWhileFull();
            return;
        }
        net::Accepted accepted = net::acceptConnection(listener.socket);
        switch (accepted.outcome) {
            case net::AcceptOutcome::none: return;
            case net::AcceptOutcome::retry: continue;
            case net::AcceptOutcome::outOfResources: pauseAccepting(now); return;
            case net::AcceptOutcome::failed: listenerFailed(listener, accepted.error); return;
            case net::AcceptOutcome::accepted: break;
        }
        // A peer off the loopback address is closed at once, unanswered, as
        // `accepted` goes.
        if (!LoopbackConnection::isLoopbackPeer(accepted.peer)) continue;
        admit(std::move(accepted.socket), now);
    }
}

bool LoopbackEventLoop::full() const noexcept { return connections_.size() >= options_.maxConnections; }

bool LoopbackEventLoop::roomForOneMore(Clock::time_point now) {
    if (!full() || yieldingConnection() != connections_.end()) return true;
    // Every place holds a request with the model or an answer being written:
    // some may be done by now.
    freePlaces(now);
    return !full() || yieldingConnection() != connections_.end();
}

void LoopbackEventLoop::freePlaces(Clock::time_point now) {
    takeRepliesSafely(now);
    expire(now);
    watchForHangUps();
    poller_.wait(arrived_, std::chrono::milliseconds(0));
    for (const net::PollEvent& event : arrived_) {
        if (!isListener(event.token)) handleSafely(event, now);
    }
}

void LoopbackEventLoop::watchForHangUps() {
    for (auto& [id, entry] : connections_) {
        if (entry.registered || entry.connection->phase() != LoopbackConnection::Phase::awaitingReply) continue;
        // A socket the system will not watch keeps its place until its
        // answer.
        if (entry.connection->watchForHangUp(id)) entry.registered = net::Interest{};
    }
}

LoopbackEventLoop::Connections::iterator LoopbackEventLoop::yieldingConnection() {
    auto oldestReading = connections_.end();
    for (auto it = connections_.begin(); it != connections_.end(); ++it) {
        const LoopbackConnection& connection = *it->second.connection;
        // An answered connection loses nothing by closing now.
        if (connection.phase() == LoopbackConnection::Phase::closing) return it;
        if (oldestReading == connections_.end() && connection.canGiveWay()) oldestReading = it;
    }
    return oldestReading;
}

void LoopbackEventLoop::admit(net::Descriptor socket, Clock::time_point now) {
    auto connection = std::make_unique<LoopbackConnection>(std::move(socket), now, limits_);
    // The request is often there already, and a peer that connected only to
    // leave is often gone already: both are settled without a turn of the
    // loop, and the second never takes a place.
    std::optional<LocalHttpRequest> request = connection->receive(scratch_, now);
    if (connection->phase() == LoopbackConnection::Phase::done) return;
    // A peer that has gone stops counting before anyone is turned away.
    if (full()) freePlaces(now);
    if (full() && !makeRoomFor(*connection, now)) {
        connection->giveWay(scratch_);
        return;
    }
    const std::uint64_t id = nextConnection_++;
    connections_.emplace(id, Entry{std::move(connection), std::nullopt});
    settle(id);
    if (request) handOn(id, std::move(*request));
}

bool LoopbackEventLoop::makeRoomFor(const LoopbackConnection& newcomer, Clock::time_point now) {
    const auto yielding = yieldingConnection();
    if (yielding == connections_.end()) return false;
    LoopbackConnection& held = *yielding->second.connection;
    // Between two connections still short of a request, the one that has had
    // its head start keeps its place; so connections that trickle cannot
    // push each other out as fast as they reconnect, and a good client that
    // has just connected is not pushed out before its request has arrived.
    const bool bothReading =
        newcomer.phase() == LoopbackConnection::Phase::reading && held.phase() == LoopbackConnection::Phase::reading;
    if (bothReading && now - held.acceptedAt() < options_.readingHeadStart) return false;
    held.giveWay(scratch_);
    settle(yielding->first);
    return true;
}

void LoopbackEventLoop::listenerFailed(Listener& listener, int error) {
    poller_.remove(listener.socket);
    listener.socket.reset();
    kLog.error("a loopback listener failed; it stays down until the next launch");
    report(std::string(LoopbackServer::kDidNotStart) + " " + net::describeSystemError(error));
}

void LoopbackEventLoop::pauseAccepting(Clock::time_point now) {
    if (!acceptResumesAt_) {
        kLog.notice("out of descriptors: accepting rests");
        acceptResumesAt_ = now + kAcceptPause;
    }
    watchListeners(false);
}

void LoopbackEventLoop::holdAcceptingWhileFull() {
    heldWhileFull_ = true;
    watchListeners(false);
}

void LoopbackEventLoop::resumeAcceptingIfDue(Clock::time_point now) {
    if (acceptResumesAt_ && now >= *acceptResumesAt_) acceptResumesAt_.reset();
    if (heldWhileFull_ && !full()) heldWhileFull_ = false;
    watchListeners(!acceptResumesAt_ && !heldWhileFull_);
}

void LoopbackEventLoop::watchListeners(bool accepting) {
    if (accepting_ == accepting) return;
    accepting_ = accepting;
    for (Listener& listener : listeners_) {
        if (listener.socket &&
            !poller_.change(listener.socket, listener.token, accepting ? kReadable : net::Interest{})) {
            listenerFailed(listener, errno);
        }
    }
}

void LoopbackEventLoop::takeRepliesSafely(Clock::time_point now) {
    try {
        takeReplies(now);
    } catch (const std::exception&) {
        kLog.error("loopback replies could not be taken");
    }
}

void LoopbackEventLoop::takeReplies(Clock::time_point now) {
    for (ReplyDelivery& delivery : inbox_->take()) {
        const auto found = connections_.find(delivery.connection);
        if (found == connections_.end()) continue;
        LoopbackConnection& connection = *found->second.connection;
        // The replier has ended the poller's watch along with the answer.
        if (delivery.passedWhole) found->second.registered.reset();
        if (delivery.bytes) {
            connection.reply(std::move(*delivery.bytes), delivery.written, now);
        } else {
            connection.abandon();
        }
        settle(delivery.connection);
    }
}

void LoopbackEventLoop::handOn(std::uint64_t id, LocalHttpRequest request) {
    // Last of what the loop does with the connection: the model's thread may
    // take the request up at once.
    const auto found = connections_.find(id);
    if (found == connections_.end()) return;
    LoopbackReply reply(inbox_, id,
                        found->second.connection->openReplyDoor(poller_, found->second.registered.has_value()));
    if (!main_) return;  // nobody to answer: the reply's end frees the connection
    main_([callbacks = callbacks_, request = std::move(request), reply]() mutable {
        const auto target = callbacks.lock();
        if (target && target->handler) target->handler(std::move(request), reply);
    });
}

void LoopbackEventLoop::settle(std::uint64_t id) {
    const auto found = connections_.find(id);
    if (found == connections_.end()) return;
    Entry& entry = found->second;
    const LoopbackConnection& connection = *entry.connection;
    if (connection.phase() == LoopbackConnection::Phase::done) {
        connections_.erase(found);
        return;
    }
    // A request with the model is watched for its peer's hang-up only once
    // places are wanted (watchForHangUps), unless its socket is watched
    // already: a watch begun and ended for every request costs two calls.
    if (connection.phase() == LoopbackConnection::Phase::awaitingReply && !entry.registered) return;
    const std::optional<net::Interest> wanted = connection.interest();
    if (sameInterest(entry.registered, wanted)) return;
    bool watched = true;
    if (!wanted) {
        poller_.remove(connection.socket());
    } else if (entry.registered) {
        watched = poller_.change(connection.socket(), id, *wanted);
    } else {
        watched = poller_.add(connection.socket(), id, *wanted);
    }
    if (!watched) {
        // The system would not watch it: give the connection up.
        if (entry.registered) poller_.remove(connection.socket());
        connections_.erase(found);
        return;
    }
    entry.registered = wanted;
}

void LoopbackEventLoop::drop(std::uint64_t id) {
    const auto found = connections_.find(id);
    if (found == connections_.end()) return;
    connections_.erase(found);
}

void LoopbackEventLoop::expire(Clock::time_point now) {
    for (auto it = connections_.begin(); it != connections_.end();) {
        it->second.connection->expire(now);
        if (it->second.connection->phase() != LoopbackConnection::Phase::done) {
            ++it;
            continue;
        }
        it = connections_.erase(it);
    }
}

std::chrono::milliseconds LoopbackEventLoop::timeoutFrom(Clock::time_point now) const {
    Clock::time_point wake = now + kIdleWait;
    if (acceptResumesAt_) wake = std::min(wake, *acceptResumesAt_);
    for (const auto& [id, entry] : connections_) {
        if (const auto ends = entry.connection->deadline()) wake = std::min(wake, *ends);
    }
    if (wake <= now) return 0ms;
    // Rounded up, so that a wake never comes just before a deadline.
    return std::chrono::ceil<std::chrono::milliseconds>(wake - now);
}

void LoopbackEventLoop::report(std::optional<std::string> listenerError) {
    if (!main_) return;
    main_([callbacks = callbacks_, listenerError = std::move(listenerError)] {
        const auto target = callbacks.lock();
        if (target && target->status) target->status(listenerError);
    });
}

}  // namespace vevu::detail
