// The clock: sleeps on the continuous clock and their cancellation, the
// conversions of a wait, the record-sync engine's clock and pause, and the
// system clock's readings and wake-ups.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "Vevu/model/clock/Clock.hpp"
#include "Vevu/model/clock/ContinuousTime.hpp"
#include "Vevu/model/clock/RecordSyncClock.hpp"
#include "Vevu/model/clock/SystemClock.hpp"
#include "Vevu/model/runtime/OffMain.hpp"
#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/model/runtime/TaskCancelled.hpp"
#include "platform/time/Clock.hpp"
#include "support/ModelRuntime.hpp"
#include "sync/RecordSyncError.hpp"

namespace vevu {
namespace {

using namespace std::chrono_literals;
using async::Task;
using async::TaskHandle;

// Checks timed waiting from three sides: coroutine sleeps on a fake clock, the arithmetic that
// turns seconds into nanoseconds and deadlines, and pauses that block a whole thread. The
// fixture's tasks run when a test pumps the runtime, so the test fixes the order of wake-ups and
// reads it back from one shared list. The pause tests put the blocking call on another thread and
// must see it waiting before they move the clock or ask it to stop. The tests on the real system
// clock give their readings and waits generous bounds instead of exact ones.
class ClockTest : public ::testing::Test {
protected:
    // A task that sleeps and then notes its name.
    TaskHandle<> sleeper(double seconds, std::string name) {
        // The seconds and the name are copied into the lambda, since the body first runs when the
        // runtime is pumped, after this call has returned.
        return async::spawn(rt.runtime, [this, seconds, name]() -> Task<> {
            try {
                co_await rt.clock.sleep(seconds);
                // Reached when the sleep ran its full time. A cancelled one throws out of the
                // co_await, so the list tells how each task ended as well as when.
                woken.push_back(name);
            } catch (const async::TaskCancelled&) {
                woken.push_back(name + " cancelled");
            }
        });
    }

    fixtures::ModelRuntime rt;
    std::vector<std::string> woken;
};

TEST_F(ClockTest, SleepersWakeInTheOrderOfTheirDeadlines) {
    (void)sleeper(3, "three");
    (void)sleeper(1, "one");
    (void)sleeper(2, "two");
    (void)sleeper(2, "two again");
    rt.drain();
    rt.advance(0.999);
    EXPECT_TRUE(woken.empty());
    // 0.999 + 2.001 reaches the last deadline, 3 seconds, so one advance passes all four. The two
    // equal deadlines keep the order in which they were set.
    rt.advance(2.001);
    EXPECT_EQ(woken, (std::vector<std::string>{"one", "two", "two again", "three"}));
}

TEST_F(ClockTest, ASleepCancelledFromAnotherTaskEndsAtOnceWithTheCancellation) {
    const TaskHandle<> sleeping = sleeper(3600, "long");
    (void)async::spawn(rt.runtime, [this, sleeping]() -> Task<> {
        co_await rt.clock.sleep(1);
        sleeping.cancel();
    });
    // The second task wakes at 1 second and cancels the first, whose own deadline is still 3599
    // seconds away.
    rt.advance(1);
    EXPECT_EQ(woken, (std::vector<std::string>{"long cancelled"}));
    EXPECT_TRUE(sleeping.done());
    EXPECT_EQ(rt.clock.pendingWakes(), 0u) << "the cancelled sleep let go of its wake-up";
}

TEST_F(ClockTest, AWaitOfNothingEndsOnTheNextTurnWithoutTheClock) {
    // All four convert to a wait of 0 nanoseconds. Infinity counts as no wait, unlike a huge
    // finite number, which the next test holds at the largest reading.
    for (const double seconds : {0.0, -5.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        // Empties the queue, so that the count of 1 below belongs to this sleeper alone.
        rt.drain();
        woken.clear();
        (void)sleeper(seconds, "now");
        EXPECT_EQ(rt.main.runPending(), 1u);  // the task starts and sleeps
        EXPECT_TRUE(woken.empty()) << "a sleep never resumes inside its own turn";
        EXPECT_EQ(rt.clock.pendingWakes(), 0u);
        (void)rt.main.runPending();
        EXPECT_EQ(woken, (std::vector<std::string>{"now"})) << seconds;
    }
}

TEST_F(ClockTest, AHugeSleepWaitsUntilTheClocksLargestReading) {
    (void)sleeper(1e300, "never");
    rt.drain();
    ASSERT_TRUE(rt.clock.nextWake());
    // Held at the maximum: a sum that wrapped would lie in the past and end the sleep at once.
    EXPECT_EQ(rt.clock.nextWake()->time_since_epoch().count(), std::numeric_limits<std::int64_t>::max());
}

// Converting a double outside the target's range to an integer is undefined in C++, so negative,
// huge and not-a-number input has to be settled before the cast.
TEST(WaitConversion, SecondsBecomeWholeNanosecondsInRange) {
    const struct {
        double seconds;
        std::uint64_t nanoseconds;
    } cases[] = {
        {0, 0},
        {-1, 0},
        {-0.0, 0},
        {std::nan(""), 0},
        {-std::numeric_limits<double>::infinity(), 0},
        {1.5, 1'500'000'000},
        {0.0000000019, 1},  // truncated, not rounded
        {18446744073.709551615, std::numeric_limits<std::uint64_t>::max()},
        {1e300, std::numeric_limits<std::uint64_t>::max()},
        {std::numeric_limits<double>::infinity(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(nanosecondsOf(c.seconds), c.nanoseconds) << c.seconds;
}

TEST(WaitConversion, DeadlinesHoldAtTheLargestReading) {
    const auto largest = std::numeric_limits<std::int64_t>::max();
    // Ten nanoseconds below the largest reading: 5 more still fit, 10 land exactly on it and 11
    // would overflow by one.
    const MonotonicTime near(MonotonicTime::duration(largest - 10));
    EXPECT_EQ(saturatingAfter(near, 5).time_since_epoch().count(), largest - 5);
    EXPECT_EQ(saturatingAfter(near, 10).time_since_epoch().count(), largest);
    EXPECT_EQ(saturatingAfter(near, 11).time_since_epoch().count(), largest);
    // The unsigned maximum cast to the signed count would be -1, a deadline before the start, so
    // it has to be compared before it is cast.
    EXPECT_EQ(saturatingAfter(MonotonicTime{}, std::numeric_limits<std::uint64_t>::max()).time_since_epoch().count(),
              largest);
}

TEST(RecordSyncClock, GivesWholeMillisecondsCutTowardZero) {
    fixtures::FakeClock clock(1000.9);
    EXPECT_EQ(recordSyncNowMillis(clock), 1000);
    EXPECT_EQ(recordSyncNow(clock)(), 1000);
    clock.setWallMillis(1'700'000'000'123.999);
    EXPECT_EQ(recordSyncNowMillis(clock), 1'700'000'000'123.0);
}

TEST(RecordSyncClock, ThePauseWaitsForTheClockAndEndsWhenStopped) {
    fixtures::FakeClock clock;
    const RecordSyncEngine::Sleep pause = recordSyncPause(clock);

    auto waited = std::async(std::launch::async, [&] { pause(2.5, {}); });
    // Without this the advance could come before the pause has read the clock, and its deadline
    // would then lie 2.4 seconds too late.
    ASSERT_TRUE(clock.waitForPaused(1, 20s));
    clock.advance(2.4);
    EXPECT_EQ(waited.wait_for(0s), std::future_status::timeout);
    clock.advance(0.1);
    EXPECT_EQ(waited.wait_for(20s), std::future_status::ready);
    waited.get();

    std::stop_source stop;
    auto stopped = std::async(std::launch::async, [&] { pause(60, stop.get_token()); });
    ASSERT_TRUE(clock.waitForPaused(1, 20s));
    stop.request_stop();
    // get() rethrows here what the pause threw on its own thread.
    EXPECT_THROW(stopped.get(), RecordSyncCancelled);

    // Nothing to wait for, and a pause already stopped, end at once.
    EXPECT_NO_THROW(pause(-1, {}));
    EXPECT_NO_THROW(pause(std::nan(""), {}));
    EXPECT_NO_THROW(pause(std::numeric_limits<double>::infinity(), {}));
    // A stop counts even where there is nothing to wait for: a pause of 0 throws instead of
    // returning.
    EXPECT_THROW(pause(0, stop.get_token()), RecordSyncCancelled);
}

TEST(RecordSyncClock, ThePauseOfACancelledTaskEndsAndItsTaskResumesCancelled) {
    fixtures::ModelRuntime rt;
    const TaskHandle<> handle = async::spawn(rt.runtime, [&rt]() -> Task<> {
        // The pause watches the stop token that offMain hands in, which is how a cancelled task
        // reaches the blocked thread.
        auto pauseLong = [pause = recordSyncPause(rt.clock)](std::stop_token stop) { pause(30, std::move(stop)); };
        co_await async::offMain(pauseLong);
    });
    rt.drain();
    ASSERT_TRUE(rt.clock.waitForPaused(1, 20s));
    handle.cancel();
    rt.drain();
    ASSERT_TRUE(handle.done());
    // The task ends with its own cancellation, not with the RecordSyncCancelled that the pause
    // throws.
    EXPECT_THROW(handle.get(), async::TaskCancelled);
}

TEST(SystemClock, ReadsTheWallAndTheContinuousClock) {
    SystemClock clock;
    const double before = time::nowMs();
    const double now = clock.nowMillis();
    EXPECT_GE(now, before);
    EXPECT_LE(now - before, 60'000);
    const MonotonicTime first = clock.continuousNow();
    const MonotonicTime second = clock.continuousNow();
    EXPECT_LE(first, second);
    // The continuous clock counts suspends, so it is never behind the steady
    // one (both count from boot).
    EXPECT_GE(first.time_since_epoch(), std::chrono::steady_clock::now().time_since_epoch() - 1s);
}

TEST(SystemClock, CallsEveryWakeUpThatIsDue) {
    SystemClock clock;
    const MonotonicTime now = clock.continuousNow();
    std::mutex lock;
    std::vector<int> order;
    std::promise<void> all;
    const auto note = [&](int which) {
        const std::lock_guard guard(lock);
        order.push_back(which);
        // Exactly 3, because setting a promise a second time throws.
        if (order.size() == 3) all.set_value();
    };
    // Due when armed, behind one far ahead: the clock's thread calls them at
    // once.
    const Clock::WakeId far = clock.wakeAt(now + 1h, [&] { note(9); });
    (void)clock.wakeAt(now - 1ms, [&] { note(3); });
    (void)clock.wakeAt(now - 3ms, [&] { note(1); });
    (void)clock.wakeAt(now - 2ms, [&] { note(2); });
    ASSERT_EQ(all.get_future().wait_for(20s), std::future_status::ready);
    // This callback refers to locals that are destroyed before the clock is, so it must not stay
    // armed.
    clock.cancelWake(far);
    const std::lock_guard guard(lock);
    // Sorted, since what counts is that each due wake-up was called, in whatever order. A 9 would
    // show that the far one ran too.
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(SystemClock, ThePauseReturnsAtAPassedDeadlineAndThrowsWhenStopped) {
    SystemClock clock;
    EXPECT_NO_THROW(clock.pauseUntil(clock.continuousNow(), {}));
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(clock.pauseUntil(clock.continuousNow() + 1h, stop.get_token()), RecordSyncCancelled);
}

}  // namespace
}  // namespace vevu
