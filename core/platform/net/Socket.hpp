// The few socket calls a loopback server makes, non-blocking throughout.
// Nothing here blocks, and nothing raises SIGPIPE.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/net/Descriptor.hpp"
#include "platform/net/Endpoint.hpp"

namespace vevu::net {

// A listening TCP socket on the loopback address of the family (127.0.0.1 or
// ::1), never on the wildcard address. Address reuse is on, so a restart
// binds at once, but port sharing is not: no other process can listen on
// the same port beside it. The IPv6 socket takes IPv6 peers only, never
// mapped IPv4 ones. Port 0 picks a free port. Throws NetError.
[[nodiscard]] Descriptor listenOnLoopback(AddressFamily family, std::uint16_t port);

// For protocols in which the client speaks first: the listener hands a
// connection to accept only once its first bytes (or its end of stream) have
// arrived, so a peer that connects and says nothing is held by the system,
// not by the server; after about `wait` it is handed over all the same.
// Throws NetError.
void deferAcceptUntilData(const Descriptor& listener, std::chrono::seconds wait);

// The port a socket is bound to. Throws NetError.
[[nodiscard]] std::uint16_t localPort(const Descriptor& socket);

enum class AcceptOutcome {
    accepted,
    none,            // no connection is waiting
    retry,           // a connection failed before it was taken, or a signal came: try again
    outOfResources,  // no descriptor or memory left for the connection just now
    failed,          // the listening socket itself failed; `error` says why
};

struct Accepted {
    AcceptOutcome outcome = AcceptOutcome::none;
    Descriptor socket;             // non-blocking, close-on-exec; only when accepted
    std::optional<Endpoint> peer;  // absent for an address of another family
    int error = 0;                 // the errno value, when not accepted
};

[[nodiscard]] Accepted acceptConnection(const Descriptor& listener);

struct ReadOutcome {
    enum class Kind { data, endOfStream, wouldBlock, failed };
    Kind kind = Kind::wouldBlock;
    std::size_t bytes = 0;  // for data
    int error = 0;          // for failed
};

// One receive of at most the buffer's size.
[[nodiscard]] ReadOutcome readSome(const Descriptor& socket, std::span<char> buffer);

struct WriteOutcome {
    enum class Kind { written, wouldBlock, failed };
    Kind kind = Kind::wouldBlock;
    std::size_t bytes = 0;  // for written: may be fewer than given
    int error = 0;          // for failed
};

// One send of as much of the bytes as the socket takes.
[[nodiscard]] WriteOutcome writeSome(const Descriptor& socket, std::string_view bytes);

// Whether bytes from the peer wait to be read (closing the socket now would
// reset the connection). Reads nothing.
[[nodiscard]] bool hasUnreadBytes(const Descriptor& socket) noexcept;

// Makes closing the socket reset the connection instead of ending it in
// order: unsent bytes are dropped and neither end waits after the close. Set
// on a listener, every connection it accepts starts so.
void resetOnClose(const Descriptor& socket) noexcept;
// Undoes resetOnClose: closing ends the connection in order, after what was
// written has been sent.
void endInOrderOnClose(const Descriptor& socket) noexcept;

// Sends the end of stream after what was written; reading goes on.
void shutdownWrite(const Descriptor& socket) noexcept;

// The socket's pending error (SO_ERROR), 0 when none.
[[nodiscard]] int pendingError(const Descriptor& socket) noexcept;

}  // namespace vevu::net
