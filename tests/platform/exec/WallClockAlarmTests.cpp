/*
 * Checks an alarm that takes a wall-clock time in milliseconds and posts its wake to the main
 * executor, where the test pumps it. A wake is counted only when that posted task runs, so the
 * tests can look at both arming and delivery.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <memory>
#include <thread>

#include "platform/exec/ManualExecutor.hpp"
#include "platform/exec/WallClockAlarm.hpp"

namespace vevu::exec {
namespace {

using namespace std::chrono_literals;

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

class WallClockAlarmTest : public ::testing::Test {
protected:
    ManualExecutor main;
    int wakes = 0;
    // Declared last and so destroyed first, while the executor and the counter its callback uses
    // still exist.
    std::unique_ptr<WallClockAlarm> alarm = std::make_unique<WallClockAlarm>(main.port(), [this] { ++wakes; });
};

TEST_F(WallClockAlarmTest, WakesAtItsTimeAndNotBefore) {
    alarm->wakeAt(nowMs() + 300);
    main.runFor(100ms);
    EXPECT_EQ(wakes, 0);
    EXPECT_TRUE(main.runUntil([&] { return wakes == 1; }, 5s));
    main.runFor(100ms);
    EXPECT_EQ(wakes, 1) << "one time, one wake";
}

TEST_F(WallClockAlarmTest, ATimeThatPassedOrIsNoNumberWakesAtOnce) {
    // NaN compares false with every number, so a plain "is it past" test would not catch it; it
    // has to count as due all the same.
    for (const double at : {nowMs() - 60'000, 0.0, -1e300, std::numeric_limits<double>::quiet_NaN()}) {
        const int before = wakes;
        alarm->wakeAt(at);
        EXPECT_TRUE(main.runUntil([&] { return wakes == before + 1; }, 5s)) << at;
    }
}

TEST_F(WallClockAlarmTest, ANewTimeReplacesTheOldAndCancelStopsIt) {
    alarm->wakeAt(nowMs() + 50);
    alarm->wakeAt(nowMs() + 3'600'000);
    // The wait runs well past the first time, 50 ms, and far short of the second, an hour away, so
    // a wake could only come from the replaced time.
    main.runFor(250ms);
    EXPECT_EQ(wakes, 0);

    alarm->wakeAt(nowMs() + 50);
    alarm->cancel();
    main.runFor(250ms);
    EXPECT_EQ(wakes, 0);

    // Far beyond any reminder still arms (and does not wake).
    alarm->wakeAt(std::numeric_limits<double>::max());
    // The largest double is far beyond what a 64-bit count of milliseconds can hold, so the time
    // cannot simply be converted.
    main.runFor(50ms);
    EXPECT_EQ(wakes, 0);
}

TEST_F(WallClockAlarmTest, NoWakeRunsOnceTheAlarmIsGone) {
    alarm->wakeAt(0);
    // This thread only sleeps and pumps nothing, so the wake has to be queued from elsewhere. The
    // deadline keeps a missing wake from hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (main.pendingCount() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(main.pendingCount(), 1u);
    // The wake is queued but has not run; destroying the alarm now must turn that task into one
    // that does nothing.
    alarm.reset();
    (void)main.runPending();
    EXPECT_EQ(wakes, 0);
}

}  // namespace
}  // namespace vevu::exec
