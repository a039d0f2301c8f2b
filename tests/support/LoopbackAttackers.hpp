// Hostile local clients of the loopback server, for tests and benchmarks:
// each runs on a thread of its own until told to stop. Churners open
// connection after connection and leave at once, reset, or leave in the
// middle of a request; trickle holders keep more connections than the server
// has places, each trickling a request head that never ends, and replace
// every one the server lets go at once.
#pragma once

#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackClient.hpp"

namespace vevu::fixtures {

struct AttackState {
    std::atomic<bool> stop{false};
    // Connections the attackers opened.
    std::atomic<int> connections{0};
    // Attackers under way: churning, or holding all they mean to hold.
    std::atomic<int> underWay{0};
};

using Attacker = void (*)(std::uint16_t port, AttackState& state);

namespace attackers {

// Does `once` on fresh connections until stopped.
template <class Once>
void churn(std::uint16_t port, AttackState& state, Once once) {
    for (bool first = true; !state.stop; first = false) {
        try {
            LoopbackClient client = LoopbackClient::connect(port);
            once(client);
        } catch (const std::runtime_error&) {
            // The system ran short of something: try again.
        }
        ++state.connections;
        if (first) ++state.underWay;
    }
}

inline void connectAndLeave(std::uint16_t port, AttackState& state) {
    churn(port, state, [](LoopbackClient& client) { client.close(); });
}

inline void connectAndReset(std::uint16_t port, AttackState& state) {
    churn(port, state, [](LoopbackClient& client) { client.reset(); });
}

inline void leaveMidRequest(std::uint16_t port, AttackState& state) {
    churn(port, state, [](LoopbackClient& client) {
        client.send("POST /capture HTTP/1.1\r\nContent-Length: 40\r\n\r\n{\"id\":");
        client.close();
    });
}

// How many connections a trickle holder keeps: more than the server's places.
inline constexpr std::size_t kTrickleHeld = 70;

inline void trickleHolders(std::uint16_t port, AttackState& state) {
    constexpr auto kByteEvery = std::chrono::milliseconds(50);
    // A connection that could not be made is tried again on the next round.
    const auto open = [&] {
        try {
            LoopbackClient client = LoopbackClient::connect(port);
            client.send("GET /catalog HTTP/1.1\r\nX-Slow: ");
            ++state.connections;
            return client;
        } catch (const std::runtime_error&) {
            return LoopbackClient();
        }
    };
    std::vector<LoopbackClient> held;
    for (std::size_t i = 0; i < kTrickleHeld; ++i) held.push_back(open());
    ++state.underWay;
    auto nextByte = std::chrono::steady_clock::now() + kByteEvery;
    std::vector<pollfd> watched(kTrickleHeld);
    while (!state.stop) {
        for (std::size_t i = 0; i < kTrickleHeld; ++i) watched[i] = {held[i].fd(), POLLIN, 0};
        ::poll(watched.data(), watched.size(), 5);
        const bool byteDue = std::chrono::steady_clock::now() >= nextByte;
        for (std::size_t i = 0; i < kTrickleHeld; ++i) {
            const bool letGo = held[i].fd() < 0 || (watched[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
            if (letGo || (byteDue && !held[i].send("a"))) held[i] = open();
        }
        if (byteDue) nextByte += kByteEvery;
    }
}

}  // namespace attackers

// The attackers of one shape of attack, on threads of their own from
// construction (which waits until each is under way) to stop().
class Attack {
public:
    Attack(std::uint16_t port, const std::vector<Attacker>& attackers) {
        for (const Attacker attacker : attackers) {
            threads_.emplace_back([this, port, attacker] { attacker(port, state_); });
        }
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (state_.underWay < static_cast<int>(threads_.size()) && std::chrono::steady_clock::now() < bound) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~Attack() { stop(); }
    Attack(const Attack&) = delete;
    Attack& operator=(const Attack&) = delete;

    // Stops and joins every attacker; gives how many connections they opened.
    int stop() {
        state_.stop = true;
        for (std::thread& thread : threads_) {
            if (thread.joinable()) thread.join();
        }
        return state_.connections;
    }

private:
    AttackState state_;
    std::vector<std::thread> threads_;
};

// The shapes of attack the server is held to, by name.
struct AttackShape {
    const char* name;
    std::vector<Attacker> attackers;
};

inline void PrintTo(const AttackShape& shape, std::ostream* out) { *out << shape.name; }

inline std::vector<AttackShape> attackShapes() {
    using namespace attackers;
    return {
        {"ConnectAndLeave", {connectAndLeave}},
        {"ChurnEveryWay", {connectAndLeave, connectAndLeave, leaveMidRequest, connectAndReset}},
        {"TrickleAndComeBack", {trickleHolders}},
        {"Mix", {connectAndLeave, leaveMidRequest, connectAndReset, trickleHolders}},
    };
}

}  // namespace vevu::fixtures
