/*
 * Carries a claimed instance through an exec: prepare clears close-on-exec on the lock and socket
 * descriptors and writes their numbers, with the process id, into an environment variable. After
 * the exec, take parses that variable and checks both descriptors against the instance's own paths
 * before it builds a claim from them. The process id still matches then because exec keeps it,
 * while a forked child has another. takeOrClaim makes an ordinary claim when take returns none.
 */
#include "Vevu/app/launch/InstanceHandOff.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "Vevu/app/launch/SocketAddress.hpp"

namespace vevu::InstanceHandOff {

namespace {

struct Named {
    pid_t process = -1;
    int lock = -1;
    int socket = -1;
};

// The variable's three numbers; none unless it holds exactly those.
std::optional<Named> parse(std::string_view text) {
    // "812:5:6" gives process 812, lock 5 and socket 6; "812:5" fails at the missing second colon
    // and "812:5:6x" at the check after the loop. from_chars accepts a minus sign, so negative
    // numbers pass here and are turned away by take.
    Named named;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    int* const fields[] = {&named.process, &named.lock, &named.socket};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto [next, error] = std::from_chars(at, end, *fields[i]);
        if (error != std::errc() || next == at) return std::nullopt;
        at = next;
        if (i < 2) {
            if (at == end || *at != ':') return std::nullopt;
            ++at;
        }
    }
    if (at != end) return std::nullopt;
    return named;
}

// Reads errno, so it has to be called straight after the step that failed, before another call can
// overwrite the reason.
[[noreturn]] void refuse(const char* step) {
    throw SingleInstanceError(std::string("cannot listen for later launches (") + step + "): " + std::strerror(errno));
}

// Whether the descriptor listens on exactly this socket file.
bool listensOn(int fd, const std::filesystem::path& socket) {
    int listening = 0;
    socklen_t size = sizeof(listening);
    // SO_ACCEPTCONN reads 1 once listen has been called, so a socket that is merely bound does not
    // pass.
    if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || listening != 1) return false;
    sockaddr_un bound{};
    socklen_t length = sizeof(bound);
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0 || bound.sun_family != AF_UNIX) {
        return false;
    }
    // The reported length counts the family field too, so its offset comes off first; strnlen then
    // drops the terminating zero, if one was counted.
    const std::size_t pathBytes = length - offsetof(sockaddr_un, sun_path);
    return std::string_view(bound.sun_path, ::strnlen(bound.sun_path, pathBytes)) == socket.native();
}

// Zero clears FD_CLOEXEC, with which listenOn opened its socket.
bool keepAcrossExec(int fd) { return ::fcntl(fd, F_SETFD, 0) == 0; }

}  // namespace

net::Descriptor listenOn(const std::filesystem::path& socket) {
    const std::optional<sockaddr_un> address = socketAddress(socket);
    if (!address) {
        errno = ENAMETOOLONG;
        refuse("its path");
    }
    // bind fails while a file has this name, even one that no process listens on any more.
    if (::unlink(socket.c_str()) != 0 && errno != ENOENT) refuse("removing a stale socket");
    net::Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) refuse("socket");
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0) refuse("bind");
    // The folder is this user's alone already; the socket is too.
    if (::chmod(socket.c_str(), 0600) != 0) refuse("chmod");
    // Connections are refused until this call, so none can be queued before the socket file has
    // its final mode.
    if (::listen(fd.get(), waitingLaunches) != 0) refuse("listen");
    return fd;
}

void prepare(InstanceClaim& claim) {
    if (!claim.lock) throw SingleInstanceError("only the first launch hands the instance over");
    // A socket that already listens is kept: listening anew would unlink the file that later
    // launches connect to.
    if (!claim.listening) claim.listening = listenOn(claim.socket);
    if (!keepAcrossExec(claim.lock->descriptor()) || !keepAcrossExec(claim.listening.get())) {
        refuse("keeping it open");
    }
    const std::string named = std::to_string(::getpid()) + ":" + std::to_string(claim.lock->descriptor()) + ":" +
                              std::to_string(claim.listening.get());
    if (::setenv(variable, named.c_str(), 1) != 0) refuse("naming it");
}

std::optional<InstanceClaim> take(const std::filesystem::path& runtimeFolder, const std::string& name) {
    // The text is parsed before the variable is removed, since unsetenv may leave this pointer
    // invalid.
    const char* text = std::getenv(variable);
    const std::optional<Named> named = text ? parse(text) : std::nullopt;
    ::unsetenv(variable);
    // Another process's numbers (a parent's, left in the environment) or
    // the standard streams are never touched.
    if (!named || named->process != ::getpid() || named->lock <= STDERR_FILENO || named->socket <= STDERR_FILENO ||
        named->lock == named->socket) {
        return std::nullopt;
    }
    const SingleInstance::InstancePaths paths = SingleInstance::paths(runtimeFolder, name);
    std::optional<InstanceLock> lock = InstanceLock::adopt(net::Descriptor(named->lock), paths.lock);
    // Owned even when the lock was refused, so that a failed check below closes the socket too
    // instead of leaving it open for the fallback claim.
    net::Descriptor listening(named->socket);
    if (!lock || !listensOn(listening.get(), paths.socket) || ::fcntl(listening.get(), F_SETFD, FD_CLOEXEC) != 0) {
        return std::nullopt;
    }
    return InstanceClaim{std::move(lock), paths.socket, false, std::move(listening)};
}

InstanceClaim takeOrClaim(const std::filesystem::path& runtimeFolder, const std::string& name,
                          const LaunchRequest& request) {
    if (std::optional<InstanceClaim> handed = take(runtimeFolder, name)) return std::move(*handed);
    return SingleInstance::claim(runtimeFolder, name, request);
}

}  // namespace vevu::InstanceHandOff
