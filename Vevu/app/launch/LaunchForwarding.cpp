#include "Vevu/app/launch/LaunchForwarding.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "platform/net/Descriptor.hpp"

namespace vevu {

namespace {

using SteadyClock = std::chrono::steady_clock;

std::optional<sockaddr_un> addressOf(const std::filesystem::path& socket) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& text = socket.native();
    if (text.size() >= sizeof(address.sun_path)) return std::nullopt;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

int remainingMs(SteadyClock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    if (left <= 0) return 0;
    return left < std::numeric_limits<int>::max() ? static_cast<int>(left) : std::numeric_limits<int>::max();
}

bool waitFor(int fd, short events, SteadyClock::time_point deadline) {
    pollfd entry{fd, events, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, remainingMs(deadline));
        if (ready > 0) return true;
        if (ready == 0 || errno != EINTR) return false;
    }
}

bool sendAll(int fd, std::string_view bytes, SteadyClock::time_point deadline) {
    while (!bytes.empty()) {
        if (!waitFor(fd, POLLOUT, deadline)) return false;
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
        return got == 1 && answer == launchRequestTaken;
    }
}

}  // namespace

ForwardResult forwardLaunchRequest(const std::filesystem::path& socket, const LaunchRequest& request,
                                   SteadyClock::time_point deadline) {
    const auto address = addressOf(socket);
    if (!address) return ForwardResult::noListener;
    const std::string message = encodeLaunchRequest(request);
    const net::Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) return ForwardResult::noListener;
    int connected = -1;
    do {
        connected = ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address));
    } while (connected != 0 && errno == EINTR);
    if (connected != 0) return ForwardResult::noListener;
    if (sendAll(fd.get(), message, deadline) && answerTaken(fd.get(), deadline)) return ForwardResult::taken;
    return ForwardResult::noAnswer;
}

}  // namespace vevu
