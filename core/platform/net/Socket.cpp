#include "platform/net/Socket.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/net/NetError.hpp"

namespace vevu::net {
namespace {

void set(const Descriptor& socket, int level, int option, int value) {
    if (::setsockopt(socket.get(), level, option, &value, sizeof value) != 0) throw NetError(NetStep::setOption, errno);
}

void enable(const Descriptor& socket, int level, int option) { set(socket, level, option, 1); }

void bindLoopback(const Descriptor& socket, AddressFamily family, std::uint16_t port) {
    int result = 0;
    if (family == AddressFamily::ipv4) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        result = ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } else {
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_port = htons(port);
        address.sin6_addr = in6addr_loopback;
        result = ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
    if (result != 0) throw NetError(NetStep::bind, errno);
}

std::optional<Endpoint> endpointOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        std::array<std::uint8_t, 4> bytes{};
        std::memcpy(bytes.data(), &v4.sin_addr, bytes.size());
        return Endpoint::ipv4(bytes, ntohs(v4.sin_port));
    }
    if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        std::array<std::uint8_t, 16> bytes{};
        std::memcpy(bytes.data(), &v6.sin6_addr, bytes.size());
        return Endpoint::ipv6(bytes, ntohs(v6.sin6_port));
    }
    return std::nullopt;
}

AcceptOutcome outcomeOfAcceptError(int error) {
    switch (error) {
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
            return AcceptOutcome::none;
        case EINTR:
        case ECONNABORTED:
        case EPROTO:
        case EPERM:  // refused by a firewall rule
        case ENETDOWN:
        case ENOPROTOOPT:
        case EHOSTDOWN:
        case ENONET:
        case EHOSTUNREACH:
        case EOPNOTSUPP:
        case ENETUNREACH: return AcceptOutcome::retry;
        case EMFILE:
        case ENFILE:
        case ENOBUFS:
        case ENOMEM: return AcceptOutcome::outOfResources;
        default: return AcceptOutcome::failed;
    }
}

}  // namespace

Descriptor listenOnLoopback(AddressFamily family, std::uint16_t port) {
    const int domain = family == AddressFamily::ipv4 ? AF_INET : AF_INET6;
    Descriptor socket(::socket(domain, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket) throw NetError(NetStep::createSocket, errno);
    enable(socket, SOL_SOCKET, SO_REUSEADDR);
    if (family == AddressFamily::ipv6) enable(socket, IPPROTO_IPV6, IPV6_V6ONLY);
    bindLoopback(socket, family, port);
    if (::listen(socket.get(), SOMAXCONN) != 0) throw NetError(NetStep::listen, errno);
    return socket;
}

void deferAcceptUntilData(const Descriptor& listener, std::chrono::seconds wait) {
    const auto seconds = std::clamp<std::chrono::seconds::rep>(wait.count(), 1, std::numeric_limits<int>::max());
    set(listener, IPPROTO_TCP, TCP_DEFER_ACCEPT, static_cast<int>(seconds));
}

std::uint16_t localPort(const Descriptor& socket) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw NetError(NetStep::localAddress, errno);
    }
    const std::optional<Endpoint> endpoint = endpointOf(address);
    if (!endpoint) throw NetError(NetStep::localAddress, EAFNOSUPPORT);
    return endpoint->port;
}

Accepted acceptConnection(const Descriptor& listener) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    Accepted accepted;
    accepted.socket = Descriptor(
        ::accept4(listener.get(), reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!accepted.socket) {
        accepted.error = errno;
        accepted.outcome = outcomeOfAcceptError(accepted.error);
        return accepted;
    }
    accepted.outcome = AcceptOutcome::accepted;
    accepted.peer = endpointOf(address);
    return accepted;
}

ReadOutcome readSome(const Descriptor& socket, std::span<char> buffer) {
    while (true) {
        const ssize_t got = ::recv(socket.get(), buffer.data(), buffer.size(), 0);
        if (got > 0) return {ReadOutcome::Kind::data, static_cast<std::size_t>(got), 0};
        if (got == 0) return {buffer.empty() ? ReadOutcome::Kind::data : ReadOutcome::Kind::endOfStream, 0, 0};
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return {ReadOutcome::Kind::wouldBlock, 0, 0};
        return {ReadOutcome::Kind::failed, 0, errno};
    }
}

WriteOutcome writeSome(const Descriptor& socket, std::string_view bytes) {
    while (true) {
        const ssize_t sent = ::send(socket.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent >= 0) return {WriteOutcome::Kind::written, static_cast<std::size_t>(sent), 0};
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return {WriteOutcome::Kind::wouldBlock, 0, 0};
        return {WriteOutcome::Kind::failed, 0, errno};
    }
}

bool hasUnreadBytes(const Descriptor& socket) noexcept {
    char byte = 0;
    while (true) {
        const ssize_t got = ::recv(socket.get(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (got < 0 && errno == EINTR) continue;
        return got > 0;
    }
}

void resetOnClose(const Descriptor& socket) noexcept {
    const linger abort{.l_onoff = 1, .l_linger = 0};
    ::setsockopt(socket.get(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
}

void endInOrderOnClose(const Descriptor& socket) noexcept {
    const linger inOrder{.l_onoff = 0, .l_linger = 0};
    ::setsockopt(socket.get(), SOL_SOCKET, SO_LINGER, &inOrder, sizeof inOrder);
}

void shutdownWrite(const Descriptor& socket) noexcept { ::shutdown(socket.get(), SHUT_WR); }

int pendingError(const Descriptor& socket) noexcept {
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
    return error;
}

}  // namespace vevu::net
