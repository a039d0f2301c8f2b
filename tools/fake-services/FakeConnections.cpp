/*
 * Gives each accepted connection a number its handlers can read, and lets a handler cut its
 * connection. `enqueue` wraps the task so that the pool thread stores the number in a
 * thread-local, where `currentConnection` reads it. `dropConnection` does not use that number: it
 * searches the process's open descriptors through /proc, which ties it to Linux.
 */
#include "FakeConnections.hpp"

#include <filesystem>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace vevu::fake {

namespace {

thread_local std::uint64_t connectionOfThisThread = 0;

struct Endpoint {
    std::string address;
    int port = -1;
};

Endpoint endpointOf(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        return {text, ntohs(v4.sin_port)};
    }
    if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        return {text, ntohs(v6.sin6_port)};
    }
    return {};
}

// Files and pipes fail the first call, a listening socket the second. Which end is which matters:
// with server port 8080 and client port 50000, a client socket in this same process has the ports
// swapped and does not match.
bool isConnection(int fd, const httplib::Request& request) {
    sockaddr_storage local{};
    sockaddr_storage peer{};
    socklen_t localSize = sizeof local;
    socklen_t peerSize = sizeof peer;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0) return false;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) return false;
    const Endpoint ours = endpointOf(local);
    const Endpoint theirs = endpointOf(peer);
    return ours.port == request.local_port && theirs.port == request.remote_port &&
           theirs.address == request.remote_addr;
}

}  // namespace

ConnectionTaskQueue::ConnectionTaskQueue(std::size_t threads) : pool_(threads) {}

void ConnectionTaskQueue::enqueue(std::function<void()> task) {
    const std::uint64_t connection = nextConnection_++;
    pool_.enqueue([task = std::move(task), connection] {
        connectionOfThisThread = connection;
        task();
        // Pool threads are reused, so the number must not outlast its task.
        connectionOfThisThread = 0;
    });
}

void ConnectionTaskQueue::shutdown() { pool_.shutdown(); }

std::uint64_t currentConnection() noexcept { return connectionOfThisThread; }

void dropConnection(const httplib::Request& request) {
    // The server does not hand its socket to handlers; the socket is the
    // one open descriptor whose two ends are this request's addresses.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        int fd = -1;
        try {
            fd = std::stoi(entry.path().filename().string());
        } catch (const std::exception&) {
            continue;
        }
        // Shut down but not closed: the server still owns the descriptor, and a closed number
        // could be reused under it.
        if (isConnection(fd, request)) {
            ::shutdown(fd, SHUT_RDWR);
            return;
        }
    }
}

}  // namespace vevu::fake
