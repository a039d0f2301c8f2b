// Load on a loopback server from client threads, each request on a
// connection of its own (connect, send, read to close); a plain blocking
// server to hold ours to; and our server with a thread playing the model's.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "inlets/server/LoopbackServer.hpp"
#include "platform/exec/ManualExecutor.hpp"
#include "platform/net/Socket.hpp"
#include "tests/support/LoopbackClient.hpp"

namespace vevu::bench {

struct Load {
    double seconds = 0;
    std::vector<double> latenciesUs;          // of every request, answered as expected or not
    int failures = 0;                         // answers that did not start as expected
    std::map<std::string, int> failureKinds;  // how each failed, by kind
    std::size_t responseBytes = 0;

    [[nodiscard]] double rate() const {
        return seconds > 0 ? static_cast<double>(latenciesUs.size() - static_cast<std::size_t>(failures)) / seconds : 0;
    }
    // Takes in the requests of another stretch of the same load.
    void add(const Load& other) {
        seconds += other.seconds;
        latenciesUs.insert(latenciesUs.end(), other.latenciesUs.begin(), other.latenciesUs.end());
        failures += other.failures;
        for (const auto& [kind, count] : other.failureKinds) failureKinds[kind] += count;
        responseBytes = other.responseBytes;
    }
    [[nodiscard]] double percentile(double p) {
        if (latenciesUs.empty()) return 0;
        std::sort(latenciesUs.begin(), latenciesUs.end());
        const auto at = static_cast<std::size_t>(p * static_cast<double>(latenciesUs.size() - 1));
        return latenciesUs[at];
    }
};

// How much each client thread sends: a number of requests, or for a time,
// whichever ends first.
struct LoadBudget {
    int requestsPerClient = INT_MAX;
    std::chrono::steady_clock::duration duration = std::chrono::hours(1);
};

// One exchange of a good client: connect, send, read to close. Gives the
// answer, and what went wrong when it is not the one expected.
inline std::string exchange(std::uint16_t port, const std::string& bytes, const std::string& expected,
                            std::optional<std::string>& failure) {
    vevu::fixtures::LoopbackClient client;
    try {
        client = vevu::fixtures::LoopbackClient::connect(port);
    } catch (const std::runtime_error& error) {
        failure = error.what();
        return {};
    }
    const bool sent = client.send(bytes);
    const vevu::fixtures::LoopbackClient::Received received = client.readToClose(std::chrono::seconds(10));
    if (received.bytes.compare(0, expected.size(), expected) == 0) return received.bytes;
    if (!sent) {
        failure = "the request could not be sent";
    } else if (!received.closed) {
        failure = "no end within 10 s";
    } else if (received.reset) {
        failure = received.bytes.empty() ? "reset unanswered" : "reset after part of an answer";
    } else {
        failure = received.bytes.empty() ? "closed unanswered" : "another answer: " + received.bytes.substr(0, 24);
    }
    return received.bytes;
}

// `request(thread, i)` gives each request's bytes; every answer should start
// with `expected`.
template <class Request>
Load drive(std::uint16_t port, int clients, LoadBudget budget, Request request, const std::string& expected) {
    using Clock = std::chrono::steady_clock;
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
    std::vector<std::size_t> sizes(static_cast<std::size_t>(clients));
    std::atomic<int> failures{0};
    std::mutex failureLock;
    std::map<std::string, int> failureKinds;
    const auto start = Clock::now();
    const auto end = start + budget.duration;
    std::vector<std::thread> threads;
    for (int t = 0; t < clients; ++t) {
        threads.emplace_back([&, t] {
            auto& mine = latencies[static_cast<std::size_t>(t)];
            for (int i = 0; i < budget.requestsPerClient && Clock::now() < end; ++i) {
                const std::string bytes = request(t, i);
                const auto sent = Clock::now();
                std::optional<std::string> failure;
                const std::string answer = exchange(port, bytes, expected, failure);
                mine.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
                if (failure) {
                    ++failures;
                    const std::lock_guard guard(failureLock);
                    ++failureKinds[*failure];
                }
                sizes[static_cast<std::size_t>(t)] = answer.size();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    Load load;
    load.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (auto& list : latencies) load.latenciesUs.insert(load.latenciesUs.end(), list.begin(), list.end());
    load.failures = failures;
    load.failureKinds = std::move(failureKinds);
    load.responseBytes = sizes.front();
    return load;
}

// A plain server on blocking sockets, one thread: accept, one read, write,
// close. Without an answer it sends back what it read; with one, that answer.
class EchoServer {
public:
    explicit EchoServer(std::string answer = {})
        : answer_(std::move(answer)),
          listener_(vevu::net::listenOnLoopback(vevu::net::AddressFamily::ipv4, 0)),
          port_(vevu::net::localPort(listener_)),
          thread_([this] { serve(); }) {}
    ~EchoServer() {
        stop_ = true;
        thread_.join();
    }
    EchoServer(const EchoServer&) = delete;
    EchoServer& operator=(const EchoServer&) = delete;
    [[nodiscard]] std::uint16_t port() const { return port_; }

private:
    void serve() {
        std::vector<char> buffer(65536);
        while (!stop_) {
            pollfd ready{listener_.get(), POLLIN, 0};
            if (::poll(&ready, 1, 50) <= 0) continue;
            const int fd = ::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
            if (got > 0) {
                const std::string_view reply =
                    answer_.empty() ? std::string_view(buffer.data(), static_cast<std::size_t>(got)) : answer_;
                sendAll(fd, reply);
            }
            ::close(fd);
        }
    }

    static void sendAll(int fd, std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) return;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
    }

    std::string answer_;
    vevu::net::Descriptor listener_;
    std::uint16_t port_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Our server on a free port, its handler run by a thread of its own that
// plays the model's thread.
class ServedModel {
public:
    explicit ServedModel(vevu::LoopbackServer::RequestHandler handler)
        : pump_([this] {
              while (!stop_) executor_.runFor(std::chrono::milliseconds(50));
          }),
          server_(executor_.port(), std::move(handler), nullptr, options()) {
        server_.start();
        if (!server_.isListening()) throw std::runtime_error("the server did not start");
    }
    ~ServedModel() {
        stop_ = true;
        pump_.join();
    }
    ServedModel(const ServedModel&) = delete;
    ServedModel& operator=(const ServedModel&) = delete;
    [[nodiscard]] std::uint16_t port() const { return server_.port(); }

private:
    static vevu::LoopbackServerOptions options() {
        vevu::LoopbackServerOptions options;
        options.port = 0;
        return options;
    }

    vevu::exec::ManualExecutor executor_;
    std::atomic<bool> stop_{false};
    std::thread pump_;
    vevu::LoopbackServer server_;
};

}  // namespace vevu::bench
