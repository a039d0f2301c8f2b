// The wake and power observers against stand-ins of systemd-logind and
// power-profiles-daemon on a private bus that plays the system bus, the
// connection to the system bus itself, and the network path's reading of
// Qt's reachability.
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CloudPollFakes.hpp"
#include "Vevu/shell/poll/CloudPoll.hpp"
#include "Vevu/shell/poll/LogindWakeSource.hpp"
#include "Vevu/shell/poll/PowerProfilesSource.hpp"
#include "Vevu/shell/poll/QtNetworkPathSource.hpp"
#include "kit/QtMainExecutor.hpp"
#include "support/FakeSystemServices.hpp"
#include "support/LogCapture.hpp"
#include "support/ModelRuntime.hpp"
#include "support/PrivateSessionBus.hpp"
#include "support/ScopedVariable.hpp"

namespace vevu {
namespace system_observer_tests {

// Runs the wake, power and network sources against fake services and checks what each one reports.
// A source gets the bus as a plain pointer and a callback through start(), so each test declares
// the bus first and lets it outlive the source. Signals and replies arrive through the event loop:
// tests wait with qWaitFor, up to this bound, then often pause a little so that a surplus report
// can still show up. Two tests put real sources under a CloudPoll, one of them without any bus.
constexpr int kWaitMs = 10'000;

// GoogleTest builds a new fixture for each test, so every test has its own bus daemon and no
// service name or signal carries over to the next.
class SystemObserverTest : public ::testing::Test {
protected:
    // The app's side of the bus, connected as connectSystemBus connects.
    [[nodiscard]] std::unique_ptr<dbus::SessionBus> systemBus() {
        // The variable only has to hold while the connection is made; the fakes are handed the
        // daemon's address directly and do not depend on it.
        fixtures::ScopedVariable address("DBUS_SYSTEM_BUS_ADDRESS", daemon.address());
        auto bus = dbus::SessionBus::connectSystemBus(qtMainExecutor());
        // An ASSERT cannot be used in a function that returns a value, so a failed connection is
        // recorded here and the null pointer still reaches the caller.
        EXPECT_NE(bus, nullptr);
        return bus;
    }

    // As a fixture member the daemon outlives the locals of a test body, so connections and fakes
    // are gone before it stops.
    fixtures::PrivateSessionBus daemon;
};

// ---- the system bus ------------------------------------------------------------

TEST_F(SystemObserverTest, TheSystemBusIsTheOneItsAddressNames) {
    const auto bus = systemBus();
    ASSERT_NE(bus, nullptr);
    EXPECT_TRUE(bus->isConnected());
    // The daemon hands out the unique name in answer to the connection's greeting, so a name shows
    // that the handshake was completed.
    EXPECT_FALSE(bus->uniqueName().empty());
}

TEST_F(SystemObserverTest, AMissingSystemBusLeavesTheObserversOffWithOneLogLine) {
    const fixtures::LogCapture log;
    std::unique_ptr<dbus::SessionBus> bus;
    {
        fixtures::ScopedVariable address("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/vevu/system_bus_socket");
        bus = dbus::SessionBus::connectSystemBus(qtMainExecutor());
    }
    EXPECT_EQ(bus, nullptr);
    EXPECT_TRUE(log.contains("There is no system bus"));
    const std::string text = log.text();
    const std::string line = "There is no system bus";
    // The first and the last match agree when the line occurs once. They would also agree if it
    // were missing, both being npos, which is why contains() is checked first.
    EXPECT_EQ(text.find(line), text.rfind(line)) << "one line: " << text;

    // The sources over no bus stay silent, and the poll runs all the same.
    poll::LogindWakeSource wake(nullptr);
    poll::PowerProfilesSource power(nullptr);
    fixtures::ModelRuntime rt;
    fixtures::CountingPollTimers timers(rt.clock, rt.main.port());
    fixtures::FakePollModel model;
    // The null third source stands for no network path. The sources are declared before the poll,
    // so they outlive it.
    poll::CloudPoll cloudPoll(timers, model, {}, {&wake, &power, nullptr});
    cloudPoll.startSystemObservers();
    EXPECT_FALSE(power.isLowPower());
    EXPECT_EQ(cloudPoll.armedInterval(), 60);
    // Sixty seconds on the test clock reach the armed interval exactly: one tick makes one model
    // call, and a single timer is armed again afterwards.
    rt.advance(60);
    EXPECT_EQ(model.calls, (std::vector<std::string>{"appBecameActive"}));
    EXPECT_EQ(timers.armed(), 1);
}

// ---- the wake ----------------------------------------------------------------------

TEST_F(SystemObserverTest, LogindsWakeEdgeIsTheWake) {
    const auto bus = systemBus();
    fixtures::FakeLogin1 login1(qtMainExecutor(), daemon.address());
    poll::LogindWakeSource source(bus.get());
    int wakes = 0;
    source.start([&] { ++wakes; });
    // A bus delivers a signal only to connections that have already subscribed, so the
    // subscription is settled before the first signal goes out.
    bus->settle();

    // logind sends true before the machine sleeps and false after it resumes, so each pair holds
    // one wake.
    login1.prepareForSleep(true);
    login1.prepareForSleep(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wakes > 0; }, kWaitMs));
    login1.prepareForSleep(true);
    login1.prepareForSleep(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wakes > 1; }, kWaitMs));
    // The wait above ends as soon as the second wake is counted. The pause lets late signals in:
    // were both edges counted, the total would become 4 instead of 2.
    QTest::qWait(50);
    EXPECT_EQ(wakes, 2) << "the going-to-sleep edges are no wakes";
}

TEST_F(SystemObserverTest, AWakeSignalFromAnotherProgramIsIgnored) {
    const auto bus = systemBus();
    fixtures::FakeLogin1 login1(qtMainExecutor(), daemon.address());
    // A second connection to the same bus, which does not own logind's name. Its signal matches in
    // path, interface and member, so only the sender tells the two apart.
    dbus::SessionBus impostor(qtMainExecutor(), daemon.address());
    poll::LogindWakeSource source(bus.get());
    int wakes = 0;
    source.start([&] { ++wakes; });
    bus->settle();

    (void)impostor.emitSignal({"/org/freedesktop/login1",
                               "org.freedesktop.login1.Manager",
                               "PrepareForSleep",
                               {dbus::Value::boolean(false)},
                               {}});
    // The impostor's signal is pushed out before the genuine one, so it has had its turn by the
    // time of the check; a count of 2 would mean it was taken for a wake.
    impostor.flush();
    login1.prepareForSleep(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wakes > 0; }, kWaitMs));
    QTest::qWait(50);
    EXPECT_EQ(wakes, 1);
}

// ---- the power profile -------------------------------------------------------------------

struct Followed {
    int changes = 0;
};

TEST_F(SystemObserverTest, ThePowerSaverProfileIsReadAtTheStartAndFollowed) {
    const auto bus = systemBus();
    fixtures::FakePowerProfiles daemonSide(qtMainExecutor(), daemon.address(), "power-saver");
    poll::PowerProfilesSource source(bus.get());
    Followed followed;
    source.start([&] { ++followed.changes; });
    // The source starts out as not low power and the profile arrives in a later reply, so the
    // first reading is itself a change and is counted as one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return source.isLowPower(); }, kWaitMs));
    EXPECT_EQ(followed.changes, 1);
    bus->settle();

    daemonSide.setProfile("balanced");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !source.isLowPower(); }, kWaitMs));
    EXPECT_EQ(followed.changes, 2);

    // Neither another profile that saves nothing nor another property is a
    // change of low-power mode.
    daemonSide.setProfile("performance");
    daemonSide.setOther();
    daemonSide.invalidateProfile("power-saver");  // the value is asked for again
    ASSERT_TRUE(QTest::qWaitFor([&] { return source.isLowPower(); }, kWaitMs));
    // The count goes to 1 with the first reading, 2 with "balanced" and 3 with the invalidated
    // profile; "performance" and the other property add nothing.
    EXPECT_EQ(followed.changes, 3);
    // One read at the start and one after the invalidation, whose signal names the property
    // without its value. The setProfile changes cost no read.
    EXPECT_EQ(daemonSide.reads, 2);
}

TEST_F(SystemObserverTest, NoPowerDaemonOrARefusingOneMeansNotLowPower) {
    const auto bus = systemBus();
    {
        // The block ends this source before the fake daemon appears, so it cannot add to the reads
        // counted below.
        poll::PowerProfilesSource absent(bus.get());
        int changes = 0;
        absent.start([&] { ++changes; });
        QTest::qWait(100);
        EXPECT_FALSE(absent.isLowPower());
        EXPECT_EQ(changes, 0);
    }
    fixtures::FakePowerProfiles daemonSide(qtMainExecutor(), daemon.address(), "power-saver");
    // Set before the source starts, so that its very first read is refused.
    daemonSide.refuses = true;
    poll::PowerProfilesSource refused(bus.get());
    int changes = 0;
    refused.start([&] { ++changes; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return daemonSide.reads == 1; }, kWaitMs));
    // The read is counted on the daemon's side; the pause gives the refusal time to travel back to
    // the source.
    QTest::qWait(50);
    EXPECT_FALSE(refused.isLowPower());
    EXPECT_EQ(changes, 0);
}

TEST_F(SystemObserverTest, ADaemonThatStartsLaterIsReadAndOneThatQuitsSavesNoMorePower) {
    const auto bus = systemBus();
    poll::PowerProfilesSource source(bus.get());
    int changes = 0;
    source.start([&] { ++changes; });
    bus->settle();
    {
        // The fake takes its name only now, after the source has started, and gives it up at the
        // end of the block. The two changes counted below are low power going on and then off.
        fixtures::FakePowerProfiles daemonSide(qtMainExecutor(), daemon.address(), "power-saver");
        ASSERT_TRUE(QTest::qWaitFor([&] { return source.isLowPower(); }, kWaitMs));
        EXPECT_EQ(daemonSide.reads, 1) << "asked once it was there";
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !source.isLowPower(); }, kWaitMs));
    EXPECT_EQ(changes, 2);
}

TEST_F(SystemObserverTest, AProfileSignalFromAnotherProgramIsIgnored) {
    const auto bus = systemBus();
    fixtures::FakePowerProfiles daemonSide(qtMainExecutor(), daemon.address(), "balanced");
    dbus::SessionBus impostor(qtMainExecutor(), daemon.address());
    poll::PowerProfilesSource source(bus.get());
    source.start([] {});
    // The first answer must be in before the forged signal is sent. Arriving later, "balanced"
    // would put right a wrongly accepted "power-saver" and hide the mistake.
    ASSERT_TRUE(QTest::qWaitFor([&] { return daemonSide.reads == 1; }, kWaitMs));
    bus->settle();

    (void)impostor.emitSignal({"/net/hadess/PowerProfiles",
                               "org.freedesktop.DBus.Properties",
                               "PropertiesChanged",
                               {dbus::Value::string("net.hadess.PowerProfiles"),
                                dbus::Value::dictionary("s", "v",
                                                        {{dbus::Value::string("ActiveProfile"),
                                                          dbus::Value::variant(dbus::Value::string("power-saver"))}}),
                                dbus::Value::stringArray({})},
                               {}});
    impostor.flush();
    daemonSide.setOther();
    QTest::qWait(100);
    EXPECT_FALSE(source.isLowPower());
}

// ---- the poll over the real sources ---------------------------------------------------------

TEST_F(SystemObserverTest, ThePollFollowsTheWakeAndThePowerOfTheSystemServices) {
    const auto bus = systemBus();
    fixtures::FakeLogin1 login1(qtMainExecutor(), daemon.address());
    fixtures::FakePowerProfiles daemonSide(qtMainExecutor(), daemon.address(), "balanced");
    poll::LogindWakeSource wake(bus.get());
    poll::PowerProfilesSource power(bus.get());
    fixtures::ModelRuntime rt;
    fixtures::CountingPollTimers timers(rt.clock, rt.main.port());
    fixtures::FakePollModel model;
    poll::CloudPoll cloudPoll(timers, model, {}, {&wake, &power, nullptr});
    cloudPoll.startSystemObservers();
    EXPECT_EQ(cloudPoll.armedInterval(), 60);
    // The starting profile is read before it is changed, so the switch to 300 below comes from
    // following the change and not from the first reading.
    ASSERT_TRUE(QTest::qWaitFor([&] { return daemonSide.reads == 1; }, kWaitMs));
    bus->settle();

    daemonSide.setProfile("power-saver");
    ASSERT_TRUE(QTest::qWaitFor([&] { return cloudPoll.armedInterval() == 300; }, kWaitMs));
    EXPECT_EQ(timers.armed(), 1);

    // The number of timers started so far is taken before the wake, so a larger number afterwards
    // shows that the wake armed the poll anew.
    const std::size_t arms = timers.started.size();
    login1.prepareForSleep(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return timers.started.size() > arms; }, kWaitMs));
    // The list holds the calls since the test began, so the change of power profile made none of
    // its own.
    EXPECT_EQ(model.calls, (std::vector<std::string>{"refresh(5)"}));
    EXPECT_EQ(timers.armed(), 1);
}

// ---- the network path ---------------------------------------------------------------------------

TEST(NetworkPath, OnlyADisconnectedPathIsUnusable) {
    using Reachability = QNetworkInformation::Reachability;
    struct Case {
        Reachability reachability;
        bool usable;
    };
    // Unknown counts as usable: a system that cannot tell its state must not be treated as
    // offline.
    for (const Case& row :
         {Case{Reachability::Disconnected, false}, Case{Reachability::Unknown, true}, Case{Reachability::Local, true},
          Case{Reachability::Site, true}, Case{Reachability::Online, true}}) {
        EXPECT_EQ(poll::QtNetworkPathSource::isUsable(row.reachability), row.usable)
            << static_cast<int>(row.reachability);
    }
}

// Qt's network information is loaded once per process, over Qt's one
// connection to the system bus: this is the only test that loads it.
TEST(NetworkPath, NetworkManagersStateReachesThePollAsAUsablePath) {
    // The flag outlives the test, so a repeated run in the same process is skipped: exchange()
    // returns false the first time and true from then on.
    static bool ranBefore = false;
    if (std::exchange(ranBefore, true)) GTEST_SKIP() << "Qt's network information is bound to the first run's bus";
    using Manager = fixtures::FakeNetworkManager;
    fixtures::PrivateSessionBus daemon;
    // Unlike in the fixture, the address holds for the whole test, so it is in place whenever Qt
    // opens its connection.
    const fixtures::ScopedVariable address("DBUS_SYSTEM_BUS_ADDRESS", daemon.address());
    Manager manager(daemon.address(), Manager::disconnected);
    poll::QtNetworkPathSource source;
    std::vector<bool> reports;
    source.start([&](bool usable) { reports.push_back(usable); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.empty(); }, kWaitMs)) << "the state at the start";
    EXPECT_EQ(reports, (std::vector<bool>{false}));

    // Each state flips the usability of the one before, from false at the start to true, false and
    // true, so every step is a change to report and the wait can end.
    for (const auto& [state, usable] :
         {std::pair{Manager::connectedSite, true}, std::pair{Manager::disconnected, false},
          std::pair{Manager::connectedGlobal, true}}) {
        const std::size_t before = reports.size();
        manager.setState(state);
        ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() > before; }, kWaitMs)) << state;
        EXPECT_EQ(reports.back(), usable) << state;
    }
}

}  // namespace system_observer_tests
}  // namespace vevu
