// The cloud poll: its interval for the app's state, the re-arms that follow
// each change, the handlers of a beat, a wake and a network path, and the
// one timer that stands armed after every step. The timers run on the test's
// fake clock: moving it fires them, and nothing sleeps.
#include "Vevu/shell/poll/CloudPoll.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CloudPollFakes.hpp"
#include "support/ModelRuntime.hpp"

namespace vevu {
namespace cloud_poll_tests {

using Calls = std::vector<std::string>;

// Drives one poll through fakes the test holds: flags for the screen, sources for wake, power and
// path, and a model that logs calls. Changing a plain field tells the poll nothing; it is read at
// the next re-arm, which a handler, a beat or failWith() brings about.
class CloudPollTest : public ::testing::Test {
protected:
    // A test that destroyed its poll is exempt. One that builds the poll without start() sets the
    // started flag by hand to get this check.
    void TearDown() override {
        // Whatever a test did last, one poll stands armed.
        if (poll && started) {
            EXPECT_EQ(timers.armed(), 1);
        }
    }

    // Flags set before this call already shape the first timer; with all of them false it is the
    // background's 60 seconds.
    void start() {
        poll =
            std::make_unique<poll::CloudPoll>(timers, model, presence(), poll::SystemSourceSet{&wake, &power, &path});
        poll->startSystemObservers();
        started = true;
        expectOneArmed();
    }

    // The lambdas read the fixture's flags when called, so a flag flipped after the start is seen
    // without handing the poll anything new.
    [[nodiscard]] poll::ScreenPresence presence() {
        return {[this] { return appActive; }, [this] { return windowOpen; }, [this] { return panelVisible; }};
    }

    void expectOneArmed() const { EXPECT_EQ(timers.armed(), 1) << "exactly one poll timer stands armed"; }

    // The interval of the poll armed now, checked against the timer made.
    [[nodiscard]] double armedSeconds() const {
        expectOneArmed();
        EXPECT_FALSE(timers.started.empty());
        // EXPECT does not end the function, and back() on an empty vector is undefined, so an
        // impossible wait is returned instead.
        if (timers.started.empty()) return -1;
        EXPECT_EQ(poll->armedInterval(), timers.started.back());
        return timers.started.back();
    }

    [[nodiscard]] std::size_t arms() const { return timers.started.size(); }

    // The calls the poll made on the model since the last look.
    [[nodiscard]] Calls takeCalls() { return std::exchange(model.calls, {}); }

    fixtures::ModelRuntime rt;
    fixtures::CountingPollTimers timers{rt.clock, rt.main.port()};
    fixtures::FakePollModel model;
    fixtures::FakeWakeSource wake;
    fixtures::FakePowerSource power;
    fixtures::FakeNetworkPathSource path;
    bool appActive = false;
    bool windowOpen = false;
    bool panelVisible = false;
    bool started = false;
    // Declared last and so destroyed first, while the timers, model and sources it refers to still
    // exist.
    std::unique_ptr<poll::CloudPoll> poll;
};

// ---- the interval --------------------------------------------------------------

struct IntervalCase {
    const char* state;
    bool onScreen;
    bool lowPower;
    std::vector<double> byFailures;  // for 0, 1, 2, 3, 4, 5, 6, 7 and 12 failures
};

TEST_F(CloudPollTest, TheIntervalFollowsTheScreenThePowerAndTheFailures) {
    const std::vector<std::int64_t> failureCounts{0, 1, 2, 3, 4, 5, 6, 7, 12};
    // One or two failures give 15 seconds in every row. From the third on, the row's base wait
    // doubles per failure up to 600: on screen 20 becomes 40, 80, 160, 320, then 640 cut to 600.
    // In the background, low power raises the base from 60 to 300, so the third failure already
    // reaches the limit; on screen it changes nothing.
    const std::vector<IntervalCase> cases{
        {"on screen", true, false, {20, 15, 15, 40, 80, 160, 320, 600, 600}},
        {"on screen in low-power mode", true, true, {20, 15, 15, 40, 80, 160, 320, 600, 600}},
        {"in the background", false, false, {60, 15, 15, 120, 240, 480, 600, 600, 600}},
        {"in the background in low-power mode", false, true, {300, 15, 15, 600, 600, 600, 600, 600, 600}},
    };
    start();
    for (const IntervalCase& row : cases) {
        appActive = row.onScreen;
        // Assigned directly, not through set(), so that failWith() below is the only thing that
        // re-arms.
        power.lowPower = row.lowPower;
        for (std::size_t i = 0; i < failureCounts.size(); ++i) {
            SCOPED_TRACE(std::string(row.state) + ", failures " + std::to_string(failureCounts[i]));
            model.failWith(failureCounts[i]);
            EXPECT_EQ(armedSeconds(), row.byFailures[i]);
            EXPECT_EQ(poll->armedTolerance(), row.byFailures[i] / 10);
        }
    }
}

TEST_F(CloudPollTest, FailuresCountOnlyWhileTheModelCanSync) {
    start();
    model.syncs = false;
    model.failWith(5);
    EXPECT_EQ(armedSeconds(), 60);
    model.syncs = true;
    // The same count is told again because switching syncs on does not notify the poll. Five
    // failures in the background give 60 doubled three times, 480.
    model.failWith(5);
    EXPECT_EQ(armedSeconds(), 480);
}

TEST_F(CloudPollTest, AWindowThePanelOrActivationEachPutTheAppOnScreen) {
    start();
    EXPECT_FALSE(poll->isOnScreen());
    // Each flag is cleared again before the next is tried, so every one has to be enough alone.
    for (bool* part : {&appActive, &windowOpen, &panelVisible}) {
        *part = true;
        EXPECT_TRUE(poll->isOnScreen());
        *part = false;
    }
    // Parts that do not exist yet count as not showing.
    poll::CloudPoll bare(timers, model, {}, {});
    // This second poll is never started, so it adds no timer to the count that TearDown checks.
    EXPECT_FALSE(bare.isOnScreen());
}

TEST_F(CloudPollTest, WithThePanelUpTheBeatIsTwentySecondsAheadThenSixtyOnceItIsGone) {
    panelVisible = true;
    start();
    EXPECT_EQ(armedSeconds(), 20);
    EXPECT_EQ(poll->armedTolerance(), 2);

    // The 20-second timer stays armed after this; the longer wait comes only with the re-arm.
    panelVisible = false;  // the panel hidden, another app active
    model.failWith(0);     // the next re-arm
    EXPECT_EQ(armedSeconds(), 60);
    EXPECT_EQ(poll->armedTolerance(), 6);
}

// ---- the beat and the re-arms ----------------------------------------------------

TEST_F(CloudPollTest, TheTimerFiresOnceAfterItsIntervalAndTheBeatReArms) {
    start();
    const std::size_t before = arms();
    // Just short of the 60 seconds nothing may happen; the 0.1 below completes them.
    rt.advance(59.9);
    EXPECT_TRUE(takeCalls().empty());
    expectOneArmed();

    rt.advance(0.1);
    EXPECT_EQ(takeCalls(), (Calls{"appBecameActive"}));
    EXPECT_EQ(arms(), before + 1);
    EXPECT_EQ(armedSeconds(), 60);

    // And so on, one beat per interval.
    rt.advance(120);
    // Each beat arms the next from its own time, so the two fall at 120 and 180 seconds after the
    // start.
    EXPECT_EQ(takeCalls(), (Calls{"appBecameActive", "appBecameActive"}));
    expectOneArmed();
}

TEST_F(CloudPollTest, EveryReArmStopsThePreviousTimer) {
    start();
    // The first timer is due at 60. The wake at 50 replaces it with one due at 110, so 65 must be
    // quiet and 110 brings the single beat.
    rt.advance(50);
    wake.wake();  // re-armed with a full minute from now
    expectOneArmed();
    (void)takeCalls();

    rt.advance(15);  // the first timer's time is past: it must not fire
    EXPECT_TRUE(takeCalls().empty());
    rt.advance(45);
    EXPECT_EQ(takeCalls(), (Calls{"appBecameActive"}));
    expectOneArmed();
}

TEST_F(CloudPollTest, EachTriggerReArmsWithTheStateItFinds) {
    start();
    struct Trigger {
        const char* name;
        std::function<void()> fire;
    };
    // The triggers share one poll and leave their state behind. The beat moves the clock by
    // exactly the armed interval, so only one falls due, and the path report flips the current
    // state, because repeating it would re-arm nothing.
    const std::vector<Trigger> triggers{
        {"activation", [&] { poll->activated(); }},
        {"beat", [&] { rt.advance(*poll->armedInterval()); }},
        {"wake", [&] { wake.wake(); }},
        {"power change", [&] { power.set(!power.lowPower); }},
        {"failure count", [&] { model.failWith(model.failures + 1); }},
        {"network path", [&] { path.report(!model.isOnline); }},
    };
    for (const Trigger& trigger : triggers) {
        SCOPED_TRACE(trigger.name);
        const std::size_t before = arms();
        trigger.fire();
        EXPECT_EQ(arms(), before + 1);
        expectOneArmed();
    }
}

TEST_F(CloudPollTest, ActivationRefreshesWithATwoSecondAgeAndArmsTheOnScreenInterval) {
    start();
    // Set before the call because the poll reads the screen state while re-arming; the other way
    // round it would arm 60.
    appActive = true;
    poll->activated();
    EXPECT_EQ(takeCalls(), (Calls{"refresh(2)"}));
    EXPECT_EQ(armedSeconds(), 20);
}

TEST_F(CloudPollTest, EnteringLowPowerInTheBackgroundArmsFiveMinutesAndLeavingItOne) {
    start();
    power.set(true);
    EXPECT_EQ(armedSeconds(), 300);
    power.set(false);
    EXPECT_EQ(armedSeconds(), 60);
}

TEST_F(CloudPollTest, ThreeFailuresInTheBackgroundGiveTwoMinutesAndSixTheLongestWait) {
    start();
    model.failWith(3);
    EXPECT_EQ(armedSeconds(), 120);
    model.failWith(6);
    EXPECT_EQ(armedSeconds(), 600);
    // The beat does not clear the failure count, which stays at six in the fake, so the wait after
    // it is again the longest.
    rt.advance(600);
    EXPECT_EQ(takeCalls(), (Calls{"appBecameActive"}));
    EXPECT_EQ(armedSeconds(), 600);
}

// ---- wake and the network path ---------------------------------------------------------

TEST_F(CloudPollTest, WakeRefreshesWhenOnlineAndReArmsEitherWay) {
    start();
    const std::size_t before = arms();
    wake.wake();
    EXPECT_EQ(takeCalls(), (Calls{"refresh(5)"}));
    EXPECT_EQ(arms(), before + 1);

    // Set on the model directly and not reported as a path change, so the second re-arm comes from
    // the wake alone.
    model.isOnline = false;
    wake.wake();
    EXPECT_TRUE(takeCalls().empty()) << "no refresh while offline";
    EXPECT_EQ(arms(), before + 2);
    expectOneArmed();
}

TEST_F(CloudPollTest, APathBetweenTwoUsableStatesChangesNothing) {
    start();
    const std::size_t before = arms();
    // The model is online already, so the report reaches it but changes nothing, and the running
    // timer is left alone.
    path.report(true);
    EXPECT_EQ(takeCalls(), (Calls{"setPathOnline(true)"}));
    EXPECT_EQ(arms(), before);

    path.report(false);
    EXPECT_EQ(arms(), before + 1);
    path.report(false);
    EXPECT_EQ(arms(), before + 1);
    path.report(true);
    // Of the four reports only two changed the state, hence two re-arms.
    EXPECT_EQ(arms(), before + 2);
    expectOneArmed();
}

TEST_F(CloudPollTest, ASleepLongerThanTheIntervalBringsOneBeatNotABurst) {
    start();
    // The continuous clock jumps by the hour the computer slept; the timer
    // that ran out meanwhile is called once, then the wake arrives.
    rt.clock.advanceTo(rt.clock.continuousNow() + std::chrono::hours(1));
    // Delivers the overdue beat before the wake, which fixes the order of the calls checked below.
    rt.drain();
    wake.wake();
    rt.drain();
    EXPECT_EQ(takeCalls(), (Calls{"appBecameActive", "refresh(5)"}));
    expectOneArmed();
    // Both re-arms counted from the time after the jump, so the next beat is a full 60 seconds
    // away and 59 stay quiet.
    rt.advance(59);
    EXPECT_TRUE(takeCalls().empty());
}

// ---- the start and the end ---------------------------------------------------------------

TEST_F(CloudPollTest, NothingIsArmedBeforeTheStartAndTheObserversStartOnce) {
    // Built by hand because start() would go on to start the observers, and the state before that
    // is what is checked here.
    poll = std::make_unique<poll::CloudPoll>(timers, model, presence(), poll::SystemSourceSet{&wake, &power, &path});
    EXPECT_EQ(timers.armed(), 0);
    EXPECT_EQ(poll->armedInterval(), std::nullopt);
    EXPECT_EQ(poll->armedTolerance(), std::nullopt);
    poll->startSystemObservers();
    // The repeat must neither register with the sources again nor arm a second timer.
    poll->startSystemObservers();
    started = true;
    EXPECT_EQ((std::vector<int>{wake.starts, power.starts, path.starts}), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(arms(), 1u);
    EXPECT_TRUE(model.onBeatChange);
}

TEST_F(CloudPollTest, APollWithoutSystemSourcesStillRuns) {
    poll = std::make_unique<poll::CloudPoll>(timers, model, presence(), poll::SystemSourceSet{});
    poll->startSystemObservers();
    started = true;
    EXPECT_EQ(armedSeconds(), 60);
    rt.advance(60);
    EXPECT_EQ(takeCalls(), (Calls{"appBecameActive"}));
}

TEST_F(CloudPollTest, HandlersThatArriveAfterThePollIsGoneDoNothing) {
    start();
    poll.reset();
    EXPECT_EQ(timers.armed(), 0);
    EXPECT_FALSE(model.onBeatChange) << "the model's hook is let go";
    // The fakes still hold the handlers they were given, so these calls do run them, after the
    // poll they were made for is destroyed.
    wake.wake();
    power.set(true);
    path.report(false);
    // As long as the longest interval, so a timer left behind would have fired by now.
    rt.advance(600);
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_EQ(timers.armed(), 0);
}

}  // namespace cloud_poll_tests
}  // namespace vevu
