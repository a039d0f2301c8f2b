/*
 * Sends one launch request over a Unix stream socket and waits for a single answer byte. Connect,
 * send and wait share one deadline, and the time left is worked out afresh for each wait, so
 * interruptions by signals do not extend it. A failure before the connection stands gives
 * noListener, apart from a connect that ran out of time; a later one gives noAnswer, as the
 * request may have arrived.
 */
#include "Vevu/app/launch/LaunchForwarding.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "Vevu/app/launch/SocketAddress.hpp"
#include "platform/net/Descriptor.hpp"

namespace vevu {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Never negative, because poll would take that as waiting without end.
int remainingMs(SteadyClock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    if (left <= 0) return 0;
    return left < std::numeric_limits<int>::max() ? static_cast<int>(left) : std::numeric_limits<int>::max();
}

// A connect waits while the running app's queue of launches is full: no
// longer than the deadline.
bool boundConnect(int fd, SteadyClock::time_point deadline) {
    // At least 1 ms, since a zero SO_SNDTIMEO means no limit at all; 2500 ms becomes 2 s and
    // 500000 microseconds.
    const int ms = std::max(remainingMs(deadline), 1);
    const timeval limit{ms / 1000, (ms % 1000) * 1000};
    return ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit)) == 0;
}

bool waitFor(int fd, short events, SteadyClock::time_point deadline) {
    pollfd entry{fd, events, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, remainingMs(deadline));
        // An error or a hang-up also counts as ready; the send or recv that follows reports it.
        if (ready > 0) return true;
        if (ready == 0 || errno != EINTR) return false;
    }
}

bool sendAll(int fd, std::string_view bytes, SteadyClock::time_point deadline) {
    while (!bytes.empty()) {
        if (!waitFor(fd, POLLOUT, deadline)) return false;
        // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would end the
        // process. A send may take part of the bytes, so the loop goes on with the rest.
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

bool answerTaken(int fd, SteadyClock::time_point deadline) {
    for (;;) {
        if (!waitFor(fd, POLLIN, deadline)) return false;
        char answer = 0;
        const ssize_t got = ::recv(fd, &answer, 1, 0);
        if (got < 0 && errno == EINTR) continue;
        // A peer that closes without answering gives 0 bytes here, which counts as not taken.
        return got == 1 && answer == launchRequestTaken;
    }
}

}  // namespace

ForwardResult forwardLaunchRequest(const std::filesystem::path& socket, const LaunchRequest& request,
                                   SteadyClock::time_point deadline) {
    const auto address = socketAddress(socket);
    if (!address) return ForwardResult::noListener;
    // A request over the size limit throws std::length_error here, before a socket is opened.
    const std::string message = encodeLaunchRequest(request);
    const net::Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0 || !boundConnect(fd.get(), deadline)) return ForwardResult::noListener;
    int connected = -1;
    do {
        connected = ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address));
    } while (connected != 0 && errno == EINTR && SteadyClock::now() < deadline);
    // The queue stayed full until the deadline: the app is there but does
    // not take launches.
    if (connected != 0 && (errno == EAGAIN || errno == EINPROGRESS)) return ForwardResult::noAnswer;
    if (connected != 0) return ForwardResult::noListener;
    if (sendAll(fd.get(), message, deadline) && answerTaken(fd.get(), deadline)) return ForwardResult::taken;
    return ForwardResult::noAnswer;
}

}  // namespace vevu
