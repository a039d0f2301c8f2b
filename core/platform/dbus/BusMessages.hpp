// The messages the session bus carries for the app: signals sent and
// received, method calls and their replies.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbus/BusError.hpp"
#include "platform/dbus/BusValue.hpp"

namespace vevu::dbus {

// A signal: sent by emitSignal, or received by a subscription.
struct Signal {
    std::string path;       // the object path it is about: "/app/vevu"
    std::string interface;  // "app.vevu.ios"
    std::string member;     // "startVoice"
    std::vector<Value> arguments;
    // Received: the sender's unique connection name (":1.42"). Sent: ignored.
    std::string sender;
};

// Which signals a subscription receives. Interface and member are required;
// an absent path takes every object's.
//
// The sender is the check that matters when a signal carries something to
// act on: only signals whose sender is that connection reach the handler.
// A well-known name ("org.freedesktop.Notifications") is followed to its
// current owner, so another program cannot speak in the name of a service
// it does not own, even by sending the signal to this connection directly;
// signals that arrive while the name has no owner are dropped. An absent
// sender takes signals from anyone on the bus: fine for a plain wake-up
// whose receiver checks what it is told.
struct SignalMatch {
    std::optional<std::string> sender;
    std::optional<std::string> path;
    std::string interface;
    std::string member;
};

// A method call to another connection on the bus.
struct MethodCall {
    std::string destination;  // a well-known or unique name
    std::string path;
    std::string interface;
    std::string member;
    std::vector<Value> arguments;
    // The signature the reply must have, as a tuple: "(u)", "(as)", "()".
    // A reply of another signature fails with badReply. Absent: any reply.
    std::optional<std::string> replySignature;
    std::chrono::milliseconds timeout{25000};
};

// What a method call came back with: the reply's values, or why there are
// none.
class MethodReply {
public:
    explicit MethodReply(std::vector<Value> values) : values_(std::move(values)) {}
    explicit MethodReply(BusError error) : error_(std::move(error)) {}

    [[nodiscard]] bool ok() const noexcept { return !error_.has_value(); }
    // The reply's values in order; throws the call's BusError when it failed.
    [[nodiscard]] const std::vector<Value>& values() const {
        if (error_) throw *error_;
        return values_;
    }
    [[nodiscard]] const std::optional<BusError>& error() const noexcept { return error_; }

private:
    std::vector<Value> values_;
    std::optional<BusError> error_;
};

using SignalHandler = std::function<void(const Signal& signal)>;
using ReplyHandler = std::function<void(MethodReply reply)>;

}  // namespace vevu::dbus
