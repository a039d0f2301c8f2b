#include "inlets/server/LoopbackServer.hpp"

#include <system_error>
#include <utility>
#include <vector>

#include "inlets/server/detail/LoopbackEventLoop.hpp"
#include "platform/log/Log.hpp"
#include "platform/net/NetError.hpp"
#include "platform/net/Socket.hpp"

namespace vevu {
namespace {

constexpr log::Logger kLog("loopback");

// The text for a listener that could not be set up: the plain sentence when
// no socket could be made at all, with the system's reason when binding or
// listening failed (the port is taken, say).
std::string startFailure(const net::NetError& error) {
    if (error.step() == net::NetStep::createSocket || error.step() == net::NetStep::setOption) {
        return std::string(LoopbackServer::kDidNotStart);
    }
    return std::string(LoopbackServer::kDidNotStart) + " " + error.description();
}

// A client speaks first, so a connection reaches the server only with its
// first bytes: one that connects and says nothing waits in the system, not in
// one of the server's places, for as long as a request may take.
//
// Every connection starts out set to reset on close: until its whole answer
// is written nothing is owed, and a reset spares both ends the closing
// handshake and the wait that follows it, which adds up when a local client
// opens and drops connections as fast as it can. Set once on the listener,
// it costs those connections nothing; an answered one is switched to an
// orderly end.
net::Descriptor listenFor(net::AddressFamily family, const LoopbackServerOptions& options) {
    net::Descriptor listener = net::listenOnLoopback(family, options.port);
    net::deferAcceptUntilData(listener, std::chrono::ceil<std::chrono::seconds>(options.requestDeadline));
    net::resetOnClose(listener);
    return listener;
}

}  // namespace

struct LoopbackServer::Callbacks : detail::LoopbackCallbacks {};

LoopbackServer::LoopbackServer(exec::MainExecutor main, RequestHandler handler, StatusHandler status,
                               LoopbackServerOptions options)
    : main_(std::move(main)),
      callbacks_(std::make_shared<Callbacks>(Callbacks{{std::move(handler), std::move(status)}})),
      options_(options) {}

LoopbackServer::~LoopbackServer() = default;

void LoopbackServer::start() {
    if (loop_) return;
    std::optional<std::string> failure;
    try {
        std::vector<net::Descriptor> listeners;
        listeners.push_back(listenFor(net::AddressFamily::ipv4, options_));
        const std::uint16_t bound = net::localPort(listeners.front());
        try {
            LoopbackServerOptions same = options_;
            same.port = bound;
            listeners.push_back(listenFor(net::AddressFamily::ipv6, same));
        } catch (const net::NetError&) {
            // IPv6 off, or ::1 taken at this port: 127.0.0.1 alone serves.
            kLog.notice("::1 could not be bound; listening on 127.0.0.1 only");
        }
        const bool ipv6 = listeners.size() > 1;
        auto loop = std::make_unique<detail::LoopbackEventLoop>(std::move(listeners), main_, callbacks_, options_);
        loop->start();
        loop_ = std::move(loop);
        port_ = bound;
        servesIpv6_ = ipv6;
    } catch (const net::NetError& error) {
        failure = startFailure(error);
    } catch (const std::system_error&) {
        failure = std::string(kDidNotStart);
    }
    if (failure) kLog.error("the loopback listener did not start");
    if (!main_) return;
    main_([callbacks = std::weak_ptr<Callbacks>(callbacks_), failure] {
        const auto target = callbacks.lock();
        if (target && target->status) target->status(failure);
    });
}

bool LoopbackServer::isListening() const noexcept { return loop_ != nullptr; }

std::uint16_t LoopbackServer::port() const noexcept { return port_; }

bool LoopbackServer::servesIpv6() const noexcept { return servesIpv6_; }

}  // namespace vevu
