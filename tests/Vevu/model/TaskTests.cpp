// The task runtime on the main thread: when tasks start and resume, how
// values, failures and cancellation travel, what spawn keeps, and what the
// runtime's end takes down.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Vevu/model/clock/Clock.hpp"
#include "Vevu/model/runtime/CurrentTask.hpp"
#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/model/runtime/TaskCancelled.hpp"
#include "support/LogCapture.hpp"
#include "support/ModelRuntime.hpp"

namespace vevu {
namespace {

using async::Task;
using async::TaskHandle;

// Spawns small coroutines on a runtime whose main queue and clock are turned by hand, so a test
// can stop between two turns and look. Tasks note what they did in the fixture's step list or in a
// shared counter, and the test compares that with what the handle reports. One call to runPending
// is one turn, drain lets posted work run out, and advance moves the fake clock to wake sleepers.
// The last test builds its own runtime instead, because it has to destroy it while a task still
// waits.
class TaskTest : public ::testing::Test {
protected:
    fixtures::ModelRuntime rt;
    std::vector<std::string> steps;
};

// A failure of the tests' own kind, to check that the same type arrives.
class Refusal : public std::runtime_error {
public:
    // The code rides along so that a test can tell the original exception object from a generic
    // error with the same text.
    explicit Refusal(int given) : std::runtime_error("refused"), code(given) {}
    int code;
};

// Has no wait of its own, so any gap between its end and the parent's next step comes from the
// runtime.
Task<int> seven(std::vector<std::string>& steps) {
    steps.push_back("child runs");
    co_return 7;
}

// A reference parameter is kept in the coroutine frame as a reference, so the vector has to
// outlive the task.
Task<> awaitSeven(std::vector<std::string>& steps) {
    steps.push_back("parent starts");
    const int value = co_await seven(steps);
    steps.push_back("parent resumed with " + std::to_string(value));
}

TEST_F(TaskTest, SpawnStartsOnALaterTurnAndEveryResumptionIsPosted) {
    const TaskHandle<> handle = async::spawn(rt.runtime, awaitSeven(steps));
    EXPECT_TRUE(steps.empty()) << "a spawned task never starts inside its caller";

    // The count is 1 although this turn also posts the parent's resumption: what is posted during
    // a turn waits for the next call.
    EXPECT_EQ(rt.main.runPending(), 1u);
    // The awaited task runs on in the turn that awaits it; the awaiter goes
    // on only in a later turn, even though the child never waited.
    EXPECT_EQ(steps, (std::vector<std::string>{"parent starts", "child runs"}));
    EXPECT_FALSE(handle.done());

    EXPECT_EQ(rt.main.runPending(), 1u);
    EXPECT_EQ(steps.back(), "parent resumed with 7");
    rt.drain();
    EXPECT_TRUE(handle.done());
    // The ended task is no longer counted even though the test still holds its handle.
    EXPECT_EQ(rt.runtime.liveTasks(), 0u);
}

// Waits a turn before throwing, so the failure arises when the awaiter is already suspended.
Task<int> refuse(int code) {
    co_await async::nextTurn();
    throw Refusal(code);
}

// Catches nothing: the exception leaves the co_await expression, the addition is skipped, and 403
// arrives unchanged at the outer handle.
Task<int> passOn(int code) { co_return co_await refuse(code) + 1; }

TEST_F(TaskTest, AFailureReachesEveryAwaiterAsTheSameType) {
    const TaskHandle<int> handle = async::spawn(rt.runtime, passOn(403));
    rt.drain();
    ASSERT_TRUE(handle.done());
    try {
        (void)handle.get();
        FAIL() << "the failure was lost";
    } catch (const Refusal& refusal) {
        EXPECT_EQ(refusal.code, 403);
    }

    // A task that awaits the handle gets the same failure.
    auto caught = std::make_shared<int>(0);
    (void)async::spawn(rt.runtime, [handle, caught]() -> Task<> {
        try {
            (void)co_await handle;
        } catch (const Refusal& refusal) {
            *caught = refusal.code;
        }
    });
    rt.drain();
    EXPECT_EQ(*caught, 403);
}

// The name is taken by value because callers pass a literal, whose temporary string is gone before
// the sleep ends.
Task<> sleepFor(Clock& clock, double seconds, std::vector<std::string>& steps, std::string name) {
    try {
        co_await clock.sleep(seconds);
        steps.push_back(name + " woke");
    } catch (const async::TaskCancelled&) {
        steps.push_back(name + " cancelled");
        // Swallowed here, the cancellation would look like a normal return to the awaiting task.
        throw;
    }
}

Task<> sleepAndSpawn(async::Runtime& runtime, std::vector<std::string>& steps) {
    (void)async::spawn(runtime, sleepFor(runtime.clock(), 10, steps, "spawned"));
    co_await sleepFor(runtime.clock(), 10, steps, "awaited");
}

TEST_F(TaskTest, CancellingATaskReachesWhatItAwaitsButNotWhatItSpawned) {
    const TaskHandle<> outer = async::spawn(rt.runtime, sleepAndSpawn(rt.runtime, steps));
    rt.drain();
    // Both sleeps must be registered before the cancel, or the test would not show which of them
    // it reaches.
    ASSERT_EQ(rt.clock.pendingWakes(), 2u);

    outer.cancel();
    rt.drain();
    EXPECT_EQ(steps, (std::vector<std::string>{"awaited cancelled"}));
    ASSERT_TRUE(outer.done());
    EXPECT_THROW(outer.get(), async::TaskCancelled);

    // Both sleeps were due at 10, so a wake left over from the cancelled one would add a second
    // step here.
    rt.advance(10);
    EXPECT_EQ(steps, (std::vector<std::string>{"awaited cancelled", "spawned woke"}));
}

Task<int> later(int value) {
    co_await async::nextTurn();
    co_return value;
}

// Both tasks give 1, so equality cannot rest on results; it also has to survive the conversion to
// a handle without a value type.
TEST_F(TaskTest, HandlesAreEqualOnlyForTheSameTask) {
    const TaskHandle<int> first = async::spawn(rt.runtime, later(1));
    const TaskHandle<int> second = async::spawn(rt.runtime, later(1));
    const TaskHandle<int> copy = first;
    EXPECT_EQ(first, copy);
    EXPECT_FALSE(first == second);
    EXPECT_EQ(TaskHandle<>(first), TaskHandle<>(copy));
    EXPECT_FALSE(TaskHandle<>(first) == TaskHandle<>(second));
    rt.drain();
}

// A coroutine lambda's captures live in the closure object, not in the coroutine frame, so the
// closure itself must be kept. Forty characters exceed the usual small-string buffer, which puts
// the text on the heap.
TEST_F(TaskTest, SpawnKeepsTheLambdaThatMadeTheTaskUntilItEnds) {
    // The task reads its captures after two turns, long after the lambda
    // given to spawn left the caller's scope.
    const TaskHandle<std::string> handle =
        async::spawn(rt.runtime, [text = std::string(40, 'k')]() -> Task<std::string> {
            co_await async::nextTurn();
            co_await async::nextTurn();
            co_return text;
        });
    rt.drain();
    EXPECT_EQ(handle.get(), std::string(40, 'k'));
}

TEST_F(TaskTest, AwaitingAHandleWaitsForItsEndAndGivesItsValueToEveryAwaiter) {
    const TaskHandle<int> slow = async::spawn(rt.runtime, [&]() -> Task<int> {
        co_await rt.clock.sleep(3);
        co_return 5;
    });
    auto total = std::make_shared<int>(0);
    // The right side of += is evaluated first, so the total is read after the await and neither
    // awaiter loses the other's 5: 0 becomes 10.
    for (int i = 0; i < 2; ++i) {
        (void)async::spawn(rt.runtime, [slow, total]() -> Task<> { *total += co_await slow; });
    }
    rt.drain();
    EXPECT_EQ(*total, 0);
    rt.advance(3);
    EXPECT_EQ(*total, 10);

    // An ended task answers at once (a turn later) too.
    (void)async::spawn(rt.runtime, [slow, total]() -> Task<> { *total += co_await slow; });
    rt.drain();
    EXPECT_EQ(*total, 15);
}

TEST_F(TaskTest, AFailureNoOneAwaitedIsLoggedWithoutItsText) {
    fixtures::LogCapture log;
    {
        (void)async::spawn(rt.runtime, []() -> Task<> {
            co_await async::nextTurn();
            throw std::runtime_error("what the user wrote");
        });
        rt.drain();
    }
    EXPECT_TRUE(log.contains("a spawned task ended with an error that no one awaited"));
    EXPECT_FALSE(log.contains("what the user wrote"));
}

// Sets its flag when the frame that holds it goes.
struct FrameGuard {
    std::shared_ptr<bool> gone;
    ~FrameGuard() { *gone = true; }
};

// The guard is a local of the coroutine, so its flag turns true when the frame is destroyed,
// whether or not the body ran to its end.
Task<> waitLong(Clock& clock, std::shared_ptr<bool> gone, std::shared_ptr<int> resumed) {
    const FrameGuard guard{std::move(gone)};
    co_await clock.sleep(1e9);
    ++*resumed;
}

// The executor and the clock are declared before the runtime and outlive it, so both can still be
// driven once it is gone.
TEST(RuntimeEnd, TakesDownWaitingTasksAndRunsNoResumptionAfterwards) {
    exec::ManualExecutor main;
    fixtures::FakeClock clock;
    auto runtime = std::make_unique<async::Runtime>(main.port(), clock, 2);
    auto gone = std::make_shared<bool>(false);
    auto resumed = std::make_shared<int>(0);
    const TaskHandle<> handle = async::spawn(*runtime, waitLong(clock, gone, resumed));
    (void)main.runPending();
    ASSERT_EQ(clock.pendingWakes(), 1u);

    runtime.reset();
    EXPECT_TRUE(*gone) << "the waiting frame is destroyed with the runtime";
    EXPECT_EQ(clock.pendingWakes(), 0u) << "its sleep let go of the clock";
    // Goes past the wake at 1e9, so a sleep still registered would fire now and raise the counter.
    clock.advance(2e9);
    (void)main.runPending();
    EXPECT_EQ(*resumed, 0);
    // The handle stays usable after the runtime; its task was taken down without an end, so it
    // never counts as done.
    EXPECT_FALSE(handle.done());
}

}  // namespace
}  // namespace vevu
