// A desktop notification centre's surroundings: a notification server on a
// private session bus, the app's own connection to that bus, a folder for
// the pending file, and a clock and a calendar the test sets. The centres
// made here are woken by the test, which moves the clock and calls
// checkDue() as the alarm would.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "ReminderTestSupport.hpp"
#include "platform/dbus/SessionBus.hpp"
#include "platform/exec/ManualExecutor.hpp"
#include "platform/time/Calendar.hpp"
#include "reminders/DesktopNotificationCenter.hpp"
#include "support/FakeNotificationServer.hpp"
#include "support/PrivateSessionBus.hpp"
#include "support/TempFolder.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu::fixtures {

class NotificationServerTest : public ::testing::Test {
public:
    // Where the clock starts.
    static constexpr double startMs = reminders::nowMs;

protected:
    // A centre's settings over the pending file, in the test's calendar, on
    // `now`.
    DesktopNotificationCenter::Settings centerSettings(std::function<double()> now) {
        DesktopNotificationCenter::Settings made;
        made.pendingFile = pendingFile;
        made.now = std::move(now);
        made.calendar = [this] { return calendar; };
        made.wakeByAlarm = false;
        return made;
    }
    // The same on the test's clock.
    DesktopNotificationCenter::Settings centerSettings() {
        return centerSettings([this] { return clock; });
    }

    // Pumps the main executor until `done` holds; fails the test after 5 s.
    bool pumpUntil(const std::function<bool()>& done) {
        const bool held = main.runUntil(done, std::chrono::seconds(5));
        EXPECT_TRUE(held) << "timed out";
        return held;
    }

    // Adds the request and waits until the centre took it.
    void addTo(NotificationCenter& center, NotificationRequest request) {
        bool answered = false;
        center.add(std::move(request), [&](const std::optional<NotificationError>& error) {
            EXPECT_FALSE(error);
            answered = true;
        });
        pumpUntil([&] { return answered; });
    }

    // Adds a request due a second from now, moves the clock on a second and
    // lets the centre look: the server's id of the notification it showed.
    std::uint32_t showThroughServer(DesktopNotificationCenter& center, NotificationRequest request) {
        addTo(center, std::move(request));
        const std::size_t before = server.shown.size();
        clock += 1000;
        center.checkDue();
        pumpUntil([&] { return server.shown.size() > before; });
        pumpUntil([&] { return main.pendingCount() == 0; });
        return server.shown.empty() ? 0 : server.shown.back().id;
    }

    PrivateSessionBus daemon;
    exec::ManualExecutor main;
    FakeNotificationServer server{main.port(), daemon.address()};
    std::unique_ptr<dbus::SessionBus> appBus = std::make_unique<dbus::SessionBus>(main.port(), daemon.address());
    TempFolder folder;
    std::filesystem::path pendingFile = folder / "notifications" / "pending.json";
    double clock = startMs;
    time::Calendar calendar = newYork();
};

}  // namespace vevu::fixtures
