/*
 * Checks what a voice recording shows while it runs and how its controls reach the app. The
 * content tests turn a VoiceBudget, two flags and a time into labels, a symbol and timer dates,
 * then pass them through JSON. The control tests install a handler or a starter in process-wide
 * hooks, call send or start, and read the result from a list or a future. Because the hooks
 * outlive a test, those tests use a fixture that clears them before and after.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "capture/VoiceActivity.hpp"
#include "model/JSONErrors.hpp"

namespace vevu {
namespace {

// Milliseconds, while VoiceBudget counts elapsed time in seconds.
constexpr double kVoiceNow = 1'750'000'000'000.0;

// Runs main-thread tasks right away, as a host already on its main thread.
void runNow(std::function<void()> task) { task(); }

// Clears the process-wide hooks around each test.
class VoiceActivityControlTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() {
        VoiceActivityControl::setHandler(nullptr);
        VoiceActivityControl::setStarter(nullptr);
    }
};

TEST(VoiceActivityContent, FromBudget) {
    const VoiceActivityContent recording(VoiceBudget(0, 90), false, false, kVoiceNow);
    // The start is worked back from now: 90 seconds are 90,000 ms. The remaining 31,326,208 bytes
    // count as 7,831.552 s, and with the 90 s already recorded that makes 7,921.552 s, or 2 hr 12
    // min.
    EXPECT_EQ(recording.startedAt, kVoiceNow - 90'000);
    EXPECT_EQ(recording.elapsed, 90);
    EXPECT_EQ(recording.totalLabel, "of about 2 hr 12 min");
    // The timer's end lies a fixed 14,400,000 ms, four hours, after the start; it does not follow
    // the estimated total.
    EXPECT_EQ(recording.timerRange(), (TimestampRange{kVoiceNow - 90'000, kVoiceNow - 90'000 + 14'400'000}));
    EXPECT_FALSE(recording.pauseTime());
    EXPECT_EQ(recording.statusLabel(), "Recording");
    EXPECT_EQ(recording.detailLabel(), "Recording, of about 2 hr 12 min");
    EXPECT_EQ(recording.symbolName(), "mic.fill");

    const VoiceActivityContent paused(VoiceBudget(0, 90), true, false, kVoiceNow);
    // A paused recording freezes its timer at the time the content was made.
    EXPECT_EQ(paused.pauseTime(), kVoiceNow);
    EXPECT_EQ(paused.statusLabel(), "Paused");
    EXPECT_EQ(paused.detailLabel(), "Paused, of about 2 hr 12 min");
    EXPECT_EQ(paused.symbolName(), "pause.fill");
}

TEST(VoiceActivityContent, StoppedAtTheLimitWinsOverPaused) {
    // Both values of isPaused must give the same result: the limit decides the label and symbol,
    // and the timer is frozen even when the recording was not paused.
    for (const bool isPaused : {false, true}) {
        const VoiceActivityContent stopped(VoiceBudget(31'326'208, 7800), isPaused, true, kVoiceNow);
        EXPECT_EQ(stopped.statusLabel(), "Stopped at the 30 MB limit");
        EXPECT_EQ(stopped.detailLabel(), "Stopped at the 30 MB limit");
        EXPECT_EQ(stopped.symbolName(), "stop.fill");
        EXPECT_EQ(stopped.pauseTime(), kVoiceNow);
    }
}

TEST(VoiceActivityContent, JSONHasExactlyItsFiveKeys) {
    const VoiceActivityContent content(VoiceBudget(1000, 12.5), true, false, kVoiceNow);
    const JSONValue json = content.toJSON();
    EXPECT_EQ(json.objectValue()->size(), 5u);
    EXPECT_EQ(VoiceActivityContent::fromJSON(json), content);
    EXPECT_EQ(std::hash<VoiceActivityContent>{}(VoiceActivityContent::fromJSON(json)),
              std::hash<VoiceActivityContent>{}(content));
    // A missing key is an error and is not read as false.
    JSONObject missing = *json.objectValue();
    missing.erase("stoppedAtLimit");
    EXPECT_THROW(VoiceActivityContent::fromJSON(JSONValue(missing)), JSONDecodeError);
}

TEST_F(VoiceActivityControlTest, SendReachesTheHandlerOnlyWhenSet) {
    VoiceActivityControl::send(VoiceActivityCommand::stop);  // no handler: nothing happens
    std::vector<VoiceActivityCommand> heard;
    // The handler holds a reference to the local vector, so it must not be called after this test;
    // TearDown removes it.
    VoiceActivityControl::setHandler([&](VoiceActivityCommand command) { heard.push_back(command); });
    VoiceActivityControl::send(VoiceActivityCommand::togglePause);
    VoiceActivityControl::send(VoiceActivityCommand::stop);
    EXPECT_EQ(heard, (std::vector{VoiceActivityCommand::togglePause, VoiceActivityCommand::stop}));
}

TEST_F(VoiceActivityControlTest, StartWithoutStarterNeedsTheApp) {
    // runNow runs the task inside start, so the future is already answered and get does not block.
    EXPECT_EQ(VoiceActivityControl::start(runNow).get(), VoiceStartOutcome::needsApp);
}

TEST_F(VoiceActivityControlTest, StartRunsTheStarterThroughTheMainExecutor) {
    int mainTasks = 0;
    const VoiceActivityControl::MainExecutor main = [&](std::function<void()> task) {
        ++mainTasks;
        task();
    };
    // The answer comes after the starter has returned and from a thread of its own, so start has
    // to keep its result alive until then and ignore the second call.
    VoiceActivityControl::setStarter([](std::function<void(VoiceStartOutcome)> done) {
        // Answers later from another thread, and twice: the first answer counts.
        std::thread([done] {
            done(VoiceStartOutcome::recording);
            done(VoiceStartOutcome::needsApp);
        }).detach();
    });
    auto outcome = VoiceActivityControl::start(main);
    // The bounded wait turns a lost answer into a failure, where a bare get would hang the test
    // run.
    ASSERT_EQ(outcome.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(outcome.get(), VoiceStartOutcome::recording);
    EXPECT_EQ(mainTasks, 1);
}

TEST_F(VoiceActivityControlTest, NothingRunsBeforeTheMainThreadTakesTheTask) {
    std::vector<std::function<void()>> queue;
    VoiceActivityControl::setStarter([](auto done) { done(VoiceStartOutcome::recording); });
    auto outcome = VoiceActivityControl::start([&](std::function<void()> task) { queue.push_back(std::move(task)); });
    // A zero wait only polls: the task is queued but has not run, so there is no answer yet.
    EXPECT_EQ(outcome.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    // The starter is read on the main thread, when the task runs.
    VoiceActivityControl::setStarter(nullptr);
    ASSERT_EQ(queue.size(), 1u);
    // A starter was set when start was called but is gone by now, so the answer is needsApp and
    // not recording.
    queue.front()();
    EXPECT_EQ(outcome.get(), VoiceStartOutcome::needsApp);
}

}  // namespace
}  // namespace vevu
