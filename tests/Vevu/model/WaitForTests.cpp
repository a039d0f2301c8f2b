// The bounded wait: it returns on the task's end or at the bound on the
// continuous clock, whichever comes first, never cancels the task, and the
// loser of the race finds nothing to resume.
#include <gtest/gtest.h>

#include <memory>

#include "Vevu/model/runtime/CurrentTask.hpp"
#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/model/runtime/WaitFor.hpp"
#include "support/ModelRuntime.hpp"

namespace vevu {
namespace {

using async::Task;
using async::TaskHandle;

class WaitForTest : public ::testing::Test {
protected:
    // A task that ends after `seconds` on the clock; none ends only when
    // cancelled.
    TaskHandle<> work(double seconds) {
        return async::spawn(rt.runtime, [this, seconds]() -> Task<> { co_await rt.clock.sleep(seconds); });
    }

    // Spawns a bounded wait for `task`; its handle tells when it returned.
    TaskHandle<> waitFor(const TaskHandle<>& task, double atMost) {
        return async::spawn(rt.runtime, async::waitFor(rt.runtime, task, atMost));
    }

    fixtures::ModelRuntime rt;
};

TEST_F(WaitForTest, AFinishedTaskReturnsAtOnceAndTheBoundSleepsOutAlone) {
    const TaskHandle<> task = work(0);
    rt.drain();
    ASSERT_TRUE(task.done());

    const TaskHandle<> wait = waitFor(task, 8);
    rt.drain();
    EXPECT_TRUE(wait.done()) << "no time has passed";
    // Racer B still sleeps out its bound, then finds nothing to resume.
    EXPECT_EQ(rt.clock.pendingWakes(), 1u);
    EXPECT_EQ(rt.runtime.liveTasks(), 1u);
    rt.advance(8);
    EXPECT_EQ(rt.runtime.liveTasks(), 0u);
}

TEST_F(WaitForTest, ATaskThatNeverEndsReturnsAtTheBoundAndKeepsRunning) {
    const TaskHandle<> task = work(1e9);
    const TaskHandle<> wait = waitFor(task, 8);
    rt.advance(7.999);
    EXPECT_FALSE(wait.done());
    rt.advance(0.001);
    EXPECT_TRUE(wait.done());
    EXPECT_FALSE(task.done()) << "the waited task is never cancelled";
    rt.advance(1e9);
    EXPECT_TRUE(task.done());
    EXPECT_NO_THROW(task.get());
}

TEST_F(WaitForTest, TheBoundCountsOnTheContinuousClockNotTheWallClock) {
    const TaskHandle<> task = work(1e9);
    const TaskHandle<> wait = waitFor(task, 8);
    rt.drain();
    // The user sets the wall clock an hour ahead: the bound has not passed.
    rt.clock.setWallMillis(rt.clock.nowMillis() + 3'600'000);
    rt.advance(7);
    EXPECT_FALSE(wait.done());
    rt.advance(1);
    EXPECT_TRUE(wait.done());
}

TEST_F(WaitForTest, ABoundOfZeroReturnsWhileTheTaskRuns) {
    const TaskHandle<> task = work(5);
    const TaskHandle<> wait = waitFor(task, 0);
    rt.drain();
    EXPECT_TRUE(wait.done());
    EXPECT_FALSE(task.done());
}

TEST_F(WaitForTest, TheEndOfTheTaskBeatsALongerBound) {
    const TaskHandle<> task = work(2);
    const TaskHandle<> wait = waitFor(task, 8);
    rt.advance(2);
    EXPECT_TRUE(wait.done());
    // The bound's racer ends later without resuming anything.
    EXPECT_EQ(rt.runtime.liveTasks(), 1u);
    rt.advance(6);
    EXPECT_EQ(rt.runtime.liveTasks(), 0u);
}

TEST_F(WaitForTest, TwoWaitsOnOneTaskAreIndependent) {
    const TaskHandle<> task = work(5);
    const TaskHandle<> shortWait = waitFor(task, 3);
    const TaskHandle<> longWait = waitFor(task, 10);
    rt.advance(3);
    EXPECT_TRUE(shortWait.done());
    EXPECT_FALSE(longWait.done());
    rt.advance(2);
    EXPECT_TRUE(longWait.done()) << "the second wait returns at the task's end, not at its own bound";
    EXPECT_TRUE(task.done());
}

TEST_F(WaitForTest, AFailedTaskEndsTheWaitWithoutItsFailure) {
    const TaskHandle<> task = async::spawn(rt.runtime, []() -> Task<> {
        co_await async::nextTurn();
        throw std::runtime_error("failed");
    });
    const TaskHandle<> wait = waitFor(task, 8);
    rt.drain();
    ASSERT_TRUE(wait.done());
    EXPECT_NO_THROW(wait.get());
    EXPECT_THROW(task.get(), std::runtime_error);
}

TEST_F(WaitForTest, TheCallerResumesExactlyOnceWhenBothRacersFinishInOneTurn) {
    // The task ends at the bound itself: both racers run, one resumes.
    auto resumed = std::make_shared<int>(0);
    const TaskHandle<> task = work(4);
    (void)async::spawn(rt.runtime, [this, task, resumed]() -> Task<> {
        co_await async::waitFor(rt.runtime, task, 4);
        ++*resumed;
    });
    rt.advance(4);
    rt.advance(100);
    EXPECT_EQ(*resumed, 1);
    EXPECT_EQ(rt.runtime.liveTasks(), 0u);
}

}  // namespace
}  // namespace vevu
