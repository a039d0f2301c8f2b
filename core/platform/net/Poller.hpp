// Readiness of many sockets at once (epoll, level-triggered): a descriptor
// stays reported while it is ready, so a handler may take one chunk per turn
// and leave the rest for the next.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/net/Descriptor.hpp"

struct epoll_event;

namespace vevu::net {

// With neither, a watched descriptor still reports errors and hang-ups.
struct Interest {
    bool read = false;
    bool write = false;
};

struct PollEvent {
    std::uint64_t token = 0;  // as given when the descriptor was added
    bool readable = false;
    bool writable = false;
    bool hangUp = false;  // both directions closed, or reset
    bool error = false;   // a pending error; read it with pendingError()
};

class Poller {
public:
    // Throws NetError.
    Poller();
    ~Poller();
    Poller(const Poller&) = delete;
    Poller& operator=(const Poller&) = delete;

    // False when the system refuses (out of memory, or the watch limit is
    // reached); the caller then gives the descriptor up.
    [[nodiscard]] bool add(const Descriptor& descriptor, std::uint64_t token, Interest interest);
    [[nodiscard]] bool change(const Descriptor& descriptor, std::uint64_t token, Interest interest);
    // Before the descriptor is closed.
    void remove(const Descriptor& descriptor) noexcept;

    // Waits until some descriptor is ready or the timeout passes, and puts
    // what is ready into `events` (cleared first; empty after a timeout or a
    // signal). At most `events.capacity()` events, and at least 64, per call.
    void wait(std::vector<PollEvent>& events, std::chrono::milliseconds timeout);

private:
    Descriptor epoll_;
    // What one wait hands back, kept between waits.
    std::vector<epoll_event> ready_;
};

}  // namespace vevu::net
