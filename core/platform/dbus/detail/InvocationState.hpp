// The one pending answer behind every copy of a MethodInvocation.
#pragma once

#include <gio/gio.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/dbus/BusValue.hpp"
#include "platform/dbus/detail/GLibHandles.hpp"

namespace vevu::dbus::detail {

struct InvocationState {
    InvocationState(GDBusMethodInvocation* invocation, std::vector<Value> arguments);
    // Fails the call when nobody answered it.
    ~InvocationState();
    InvocationState(const InvocationState&) = delete;
    InvocationState& operator=(const InvocationState&) = delete;

    // The invocation, handed over to be answered; nullptr once answered.
    [[nodiscard]] GDBusMethodInvocation* take();
    [[nodiscard]] bool answered() const noexcept { return invocation_ == nullptr; }

    const std::string sender;
    const std::string path;
    const std::string interface;
    const std::string member;
    const std::vector<Value> arguments;
    const std::string outSignature;  // "(...)" of the declared out arguments

    std::mutex lock;

private:
    GDBusMethodInvocation* invocation_;  // owned until taken
};

}  // namespace vevu::dbus::detail
