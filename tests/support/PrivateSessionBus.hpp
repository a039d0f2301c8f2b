// A session bus of the test's own: a dbus-daemon started on a socket in a
// temporary folder, stopped when this goes. It knows no service files, so a
// call to a name nobody owns never starts a program of the machine (it fails
// with ServiceUnknown), and any connection may own any name, so a test can
// stand in for a service such as org.freedesktop.Notifications.
//
//     fixtures::PrivateSessionBus bus;
//     dbus::SessionBus connection(main, bus.address());
//     fixtures::SessionBusAddress scoped(bus.address());   // the login session's bus, for code that looks it up
#pragma once

#include <sys/types.h>

#include <string>

#include "support/ScopedVariable.hpp"
#include "support/TempFolder.hpp"

namespace vevu::fixtures {

class PrivateSessionBus {
public:
    // Throws std::runtime_error when the daemon does not start.
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // The bus's D-Bus address ("unix:path=...,guid=...").
    [[nodiscard]] const std::string& address() const noexcept { return address_; }

    // Stops the daemon now, as when the session's bus goes away.
    void stop();

private:
    TempFolder folder_{"vevu-bus"};
    pid_t pid_ = -1;
    std::string address_;
};

// DBUS_SESSION_BUS_ADDRESS for as long as it lives: code that connects to
// "the session bus" then reaches the test's own, or, given an address where
// nothing listens, finds none.
class SessionBusAddress : public ScopedVariable {
public:
    explicit SessionBusAddress(const std::string& address) : ScopedVariable("DBUS_SESSION_BUS_ADDRESS", address) {}
};

}  // namespace vevu::fixtures
