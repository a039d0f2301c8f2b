// Waiting for an answer given through a callback: the shell's alert, and
// what happens when the answer is dropped, comes late or cannot be asked.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Vevu/model/ports/Shell.hpp"
#include "Vevu/model/runtime/Reply.hpp"
#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/model/runtime/TaskCancelled.hpp"
#include "support/FakeShell.hpp"
#include "support/ModelRuntime.hpp"

namespace vevu {
namespace {

using async::Task;
using async::TaskHandle;

class ReplyTest : public ::testing::Test {
protected:
    // Must stay declared before shell: members are built in declaration order, and the shell is
    // constructed from this runtime's main port.
    fixtures::ModelRuntime rt;
    fixtures::FakeShell shell{rt.main.port()};
};

// The missing-note alert's flow: to the front, ask, and open the web page
// when the first button was chosen.
Task<> explainMissingNote(Shell& shell) {
    // The two calls made before the wait are the ones the first test counts: "front" and the
    // alert.
    shell.bringToFront();
    ShellAlert alert{"This note is not on this computer", "It may still be syncing.", {"Open on the Web", "OK"}};
    const std::size_t chosen = co_await ask(shell, std::move(alert));
    if (chosen == 0) shell.openAddress("https://vevu.example/notes/n-1");
}

TEST_F(ReplyTest, AnAlertAnswersTheButtonChosenOnALaterTurn) {
    const TaskHandle<> flow = async::spawn(rt.runtime, explainMissingNote(shell));
    rt.drain();
    // The first drain runs the flow up to its wait: one alert is open and the task is suspended,
    // not finished.
    EXPECT_EQ(shell.waitingAlerts(), 1u);
    EXPECT_FALSE(flow.done());
    ASSERT_EQ(shell.alerts.size(), 1u);
    EXPECT_EQ(shell.alerts[0].buttons, (std::vector<std::string>{"Open on the Web", "OK"}));

    shell.answer(0);
    // Still only "front" and the alert. The open call appears after the next drain, so code that
    // calls answer() is not re-entered by the flow.
    EXPECT_EQ(shell.calls.size(), 2u) << "the answer is not handled inside the shell's call";
    rt.drain();
    ASSERT_TRUE(flow.done());
    EXPECT_NO_THROW(flow.get());
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"front", "alert This note is not on this computer",
                                                     "open https://vevu.example/notes/n-1"}));
}

TEST_F(ReplyTest, AScriptedAnswerGoesThroughTheSameWay) {
    // Index 1 is "OK", so the branch for button 0 is skipped and the alert stays the last recorded
    // call.
    shell.scriptedAnswers.push_back(1);
    const TaskHandle<> flow = async::spawn(rt.runtime, explainMissingNote(shell));
    rt.drain();
    ASSERT_TRUE(flow.done());
    EXPECT_NO_THROW(flow.get());
    EXPECT_EQ(shell.calls.back(), "alert This note is not on this computer");
}

TEST_F(ReplyTest, ADroppedAnswerEndsTheWaitWithNoReply) {
    std::function<void(int)> kept;
    const TaskHandle<int> waiting = async::spawn(rt.runtime, [&kept]() -> Task<int> {
        // The answer is copied into a variable that outlives the ask. Returning from the ask
        // without answering therefore leaves the wait open as long as that copy exists.
        auto keep = [&](auto answer) { kept = answer; };
        co_return co_await async::reply<int>(keep);
    });
    rt.drain();
    EXPECT_FALSE(waiting.done());
    kept = nullptr;  // the last copy of the answer goes unanswered
    rt.drain();
    ASSERT_TRUE(waiting.done());
    EXPECT_THROW((void)waiting.get(), async::NoReply);
}

TEST_F(ReplyTest, ACancelledWaitEndsAtOnceAndALateAnswerIsDropped) {
    std::function<void(int)> kept;
    auto resumptions = std::make_shared<int>(0);
    const TaskHandle<> waiting = async::spawn(rt.runtime, [&kept, resumptions]() -> Task<> {
        try {
            auto keep = [&](auto answer) { kept = answer; };
            (void)co_await async::reply<int>(keep);
        } catch (const async::TaskCancelled&) {}
        // Reached once the wait has ended, by a value or by the cancellation caught above, so a
        // count of 1 means a single resumption.
        ++*resumptions;
    });
    rt.drain();
    waiting.cancel();
    rt.drain();
    EXPECT_EQ(*resumptions, 1);
    // The wait has already ended by cancellation. Two late answers and then the release of the
    // callback must each leave the count at 1.
    kept(5);
    kept(6);
    kept = nullptr;
    rt.drain();
    EXPECT_EQ(*resumptions, 1);
}

TEST_F(ReplyTest, AnAnswerGivenInsideTheAskAndASecondAnswerResumeOnce) {
    auto resumptions = std::make_shared<int>(0);
    const TaskHandle<int> waiting = async::spawn(rt.runtime, [resumptions]() -> Task<int> {
        // Both answers arrive before the ask has returned. The first one wins, so the task yields
        // 1, and the 2 neither replaces it nor resumes the task again.
        auto answerTwice = [](const std::function<void(int)>& answer) {
            answer(1);
            answer(2);
        };
        const int value = co_await async::reply<int>(answerTwice);
        ++*resumptions;
        co_return value;
    });
    rt.drain();
    EXPECT_EQ(waiting.get(), 1);
    EXPECT_EQ(*resumptions, 1);
}

TEST_F(ReplyTest, WhatTheAskThrowsTheWaitThrows) {
    const TaskHandle<> waiting = async::spawn(rt.runtime, []() -> Task<> {
        // The ask fails before any answer exists. Its exception comes out of the co_await, ends
        // the task and is thrown again by get(), with its type kept rather than turned into
        // NoReply.
        auto refuse = [](const std::function<void()>&) { throw std::invalid_argument("no centre"); };
        co_await async::reply<void>(refuse);
    });
    rt.drain();
    ASSERT_TRUE(waiting.done());
    EXPECT_THROW(waiting.get(), std::invalid_argument);
}

}  // namespace
}  // namespace vevu
