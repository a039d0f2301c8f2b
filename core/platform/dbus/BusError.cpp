/*
 * Builds the text and state of a bus failure: a fixed phrase for the kind, followed by the peer's
 * error name in parentheses when there is one.
 */
#include "platform/dbus/BusError.hpp"

#include <utility>

namespace vevu::dbus {
namespace {

std::string message(BusError::Kind kind, const std::string& remoteName) {
    std::string text = describe(kind);
    if (!remoteName.empty()) text += " (" + remoteName + ")";
    return text;
}

}  // namespace

// The base class is initialised before the members, so message() reads remoteName before it is
// moved from.
BusError::BusError(Kind kind, std::string remoteName)
    : std::runtime_error(message(kind, remoteName)), kind_(kind), remoteName_(std::move(remoteName)) {}

const char* describe(BusError::Kind kind) noexcept {
    switch (kind) {
        case BusError::Kind::unavailable: return "no session bus";
        case BusError::Kind::disconnected: return "the bus connection is closed";
        case BusError::Kind::invalidArgument: return "a name, path, signature or value the bus cannot carry";
        case BusError::Kind::timedOut: return "no reply in time";
        case BusError::Kind::remote: return "the peer answered with an error";
        case BusError::Kind::badReply: return "a reply of another signature than expected";
        case BusError::Kind::failed: return "the bus operation failed";
    }
    // Reached only by a value outside the enumerators, for instance one made by a cast; without it
    // the function would end with no result.
    return "unknown bus error";
}

}  // namespace vevu::dbus
