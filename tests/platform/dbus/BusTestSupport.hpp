// Connections to a private session bus that share one stand-in for the
// app's main thread: the test pumps it, and every handler of every
// connection runs there.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/dbus/SessionBus.hpp"
#include "platform/exec/ManualExecutor.hpp"
#include "support/PrivateSessionBus.hpp"

namespace vevu::fixtures::bus {

using namespace std::chrono_literals;

class BusTest : public ::testing::Test {
protected:
    // A new connection to the test's bus.
    std::unique_ptr<dbus::SessionBus> connect() {
        return std::make_unique<dbus::SessionBus>(main.port(), daemon.address());
    }

    // Pumps the main executor until `done` holds; fails the test after 5 s.
    bool pumpUntil(const std::function<bool()>& done) {
        const bool held = main.runUntil(done, 5s);
        EXPECT_TRUE(held) << "timed out";
        return held;
    }

    // Waits, running nothing, until n handlers are queued on the executor.
    bool waitForQueued(std::size_t n) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (main.pendingCount() < n) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ADD_FAILURE() << "nothing queued";
                return false;
            }
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    PrivateSessionBus daemon;
    exec::ManualExecutor main;
};

// The signals a subscription received, in order.
struct Received {
    std::vector<dbus::Signal> signals;
    dbus::SignalHandler handler() {
        return [this](const dbus::Signal& signal) { signals.push_back(signal); };
    }
};

inline dbus::SignalMatch matching(std::string interface, std::string member,
                                  std::optional<std::string> sender = std::nullopt) {
    return {std::move(sender), std::nullopt, std::move(interface), std::move(member)};
}

inline dbus::Signal signal(std::string interface, std::string member, std::vector<dbus::Value> arguments = {}) {
    return {"/org/example/Thing", std::move(interface), std::move(member), std::move(arguments), {}};
}

}  // namespace vevu::fixtures::bus
