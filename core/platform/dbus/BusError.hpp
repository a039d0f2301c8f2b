// Why a session-bus operation failed. The cases say what went wrong, never
// what was sent: no argument of a call or signal reaches the message. A
// peer's refusal keeps only its D-Bus error name, which names a condition
// ("org.freedesktop.DBus.Error.ServiceUnknown"), not data.
#pragma once

#include <stdexcept>
#include <string>

namespace vevu::dbus {

class BusError : public std::runtime_error {
public:
    enum class Kind {
        unavailable,      // no session bus: no address is known, or it cannot be reached
        disconnected,     // the connection is closed (the bus went away, or this side closed it)
        invalidArgument,  // a name, object path, signature or value the bus cannot carry
        timedOut,         // no reply within the call's time-out
        remote,           // the peer answered with an error; remoteName() tells which
        badReply,         // a reply of another signature than the one asked for
        failed,           // any other failure
    };

    explicit BusError(Kind kind, std::string remoteName = {});

    [[nodiscard]] Kind kind() const noexcept { return kind_; }
    // The peer's D-Bus error name for `remote`; empty for the other kinds.
    [[nodiscard]] const std::string& remoteName() const noexcept { return remoteName_; }

    friend bool operator==(const BusError& a, const BusError& b) noexcept {
        return a.kind_ == b.kind_ && a.remoteName_ == b.remoteName_;
    }

private:
    Kind kind_;
    std::string remoteName_;
};

// A fixed English description of the kind, for diagnostics.
[[nodiscard]] const char* describe(BusError::Kind kind) noexcept;

}  // namespace vevu::dbus
