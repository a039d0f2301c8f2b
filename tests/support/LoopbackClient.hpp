// A blocking TCP client for tests and benchmarks of the loopback server,
// with the misbehaviours a hostile local tool may show: sending in pieces,
// half-closing, resetting, connecting from another loopback address.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace vevu::fixtures {

class LoopbackClient {
public:
    // Connects to host:port, host a numeric IPv4 or IPv6 address; `from` binds
    // the local end to another IPv4 address first (127.0.0.2). Throws
    // std::runtime_error when no connection is made.
    static LoopbackClient connect(std::uint16_t port, const std::string& host = "127.0.0.1",
                                  const std::optional<std::string>& from = std::nullopt) {
        LoopbackClient client;
        sockaddr_storage address{};
        socklen_t length = 0;
        if (!fill(host, port, address, length)) throw std::runtime_error("not a numeric address: " + host);
        client.fd_ = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (client.fd_ < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
        const int on = 1;
        ::setsockopt(client.fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (from) {
            sockaddr_storage local{};
            socklen_t localLength = 0;
            if (!fill(*from, 0, local, localLength) ||
                ::bind(client.fd_, reinterpret_cast<sockaddr*>(&local), localLength) != 0) {
                throw std::runtime_error("cannot bind the client to " + *from);
            }
        }
        if (::connect(client.fd_, reinterpret_cast<sockaddr*>(&address), length) != 0) {
            throw std::runtime_error(std::string("connect: ") + std::strerror(errno));
        }
        return client;
    }

    LoopbackClient() = default;
    LoopbackClient(LoopbackClient&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    LoopbackClient& operator=(LoopbackClient&& other) noexcept {
        if (this != &other) {
            close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~LoopbackClient() { close(); }

    [[nodiscard]] int fd() const { return fd_; }

    // Every byte, or false once the connection refuses more.
    bool send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR) continue;
            if (sent <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    void shutdownWrite() { ::shutdown(fd_, SHUT_WR); }

    // Closes with a reset instead of an orderly end of stream.
    void reset() {
        const linger abort{1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        close();
    }

    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    // True when a byte or the end of stream is there to read within the time.
    bool readableWithin(std::chrono::milliseconds timeout) const {
        pollfd ready{fd_, POLLIN, 0};
        return ::poll(&ready, 1, static_cast<int>(timeout.count())) > 0;
    }

    struct Received {
        std::string bytes;
        bool closed = false;  // the peer's end of stream (or a reset) came
        bool reset = false;   // the connection was reset
    };

    // Reads until the peer closes or the time is up.
    Received readToClose(std::chrono::milliseconds timeout = std::chrono::seconds(5)) const {
        Received received;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        char buffer[16384];
        while (true) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !readableWithin(left)) return received;
            const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
            if (got > 0) {
                received.bytes.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            received.closed = true;
            received.reset = got < 0;
            return received;
        }
    }

private:
    static bool fill(const std::string& host, std::uint16_t port, sockaddr_storage& address, socklen_t& length) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
        if (::inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
            v4->sin_family = AF_INET;
            v4->sin_port = htons(port);
            length = sizeof(sockaddr_in);
            return true;
        }
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
        if (::inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
            v6->sin6_family = AF_INET6;
            v6->sin6_port = htons(port);
            length = sizeof(sockaddr_in6);
            return true;
        }
        return false;
    }

    int fd_ = -1;
};

// One whole exchange: connect, send the request, read to close.
inline std::string roundTrip(std::uint16_t port, std::string_view request,
                             std::chrono::milliseconds timeout = std::chrono::seconds(5),
                             const std::string& host = "127.0.0.1") {
    LoopbackClient client = LoopbackClient::connect(port, host);
    client.send(request);
    return client.readToClose(timeout).bytes;
}

// The descriptors this process holds open.
inline std::size_t openDescriptorCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

}  // namespace vevu::fixtures
