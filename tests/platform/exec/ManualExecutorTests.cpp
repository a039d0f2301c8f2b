/*
 * Checks an executor whose queue moves only when a test pumps it. The port is a callable that
 * queues a task from any thread and returns; runPending, runUntil and runFor then run the queued
 * tasks on the calling thread. The tests pin down what a turn includes, when the timed forms stop,
 * and what happens to tasks when one throws or the executor is gone.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/exec/ManualExecutor.hpp"

namespace vevu::exec {
namespace {

using namespace std::chrono_literals;

TEST(ManualExecutor, RunsPostedTasksInOrderOnlyWhenPumped) {
    ManualExecutor executor;
    const MainExecutor main = executor.port();
    std::vector<int> ran;
    main([&] { ran.push_back(1); });
    main([&] { ran.push_back(2); });
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(executor.pendingCount(), 2u);

    EXPECT_EQ(executor.runPending(), 2u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(executor.runPending(), 0u);
}

TEST(ManualExecutor, TaskPostedByATaskWaitsForTheNextTurn) {
    ManualExecutor executor;
    const MainExecutor main = executor.port();
    std::vector<std::string> ran;
    main([&] {
        ran.push_back("outer");
        main([&] { ran.push_back("inner"); });
    });
    // A turn takes only the tasks queued when it began, so each of the two calls reports 1. If the
    // inner task joined the running turn, a task that posts itself could keep runPending from
    // returning.
    EXPECT_EQ(executor.runPending(), 1u);
    EXPECT_EQ(ran, (std::vector<std::string>{"outer"}));
    EXPECT_EQ(executor.runPending(), 1u);
    EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner"}));
}

TEST(ManualExecutor, RunUntilRunsTasksPostedFromOtherThreads) {
    ManualExecutor executor;
    const MainExecutor main = executor.port();
    const auto pumpingThread = std::this_thread::get_id();
    std::atomic<int> ranOnPumpingThread{0};
    std::vector<std::thread> posters;
    for (int i = 0; i < 4; ++i) {
        posters.emplace_back([&] {
            for (int j = 0; j < 50; ++j) {
                main([&] {
                    // Only tasks on the pumping thread are counted. Four threads post 50 each, so
                    // one task lost or run elsewhere keeps the count below 200 and the wait times
                    // out.
                    if (std::this_thread::get_id() == pumpingThread) ++ranOnPumpingThread;
                });
            }
        });
    }
    EXPECT_TRUE(executor.runUntil([&] { return ranOnPumpingThread == 200; }, 10s));
    // The posters use locals of this test by reference, so they must be joined before it returns.
    for (std::thread& poster : posters) poster.join();
}

TEST(ManualExecutor, RunUntilGivesUpAtItsTimeout) {
    ManualExecutor executor;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(executor.runUntil([] { return false; }, 50ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
}

TEST(ManualExecutor, RunForStopsAtItsEndEvenWhileTasksKeepComing) {
    ManualExecutor executor;
    const MainExecutor main = executor.port();
    // A task that posts itself again keeps the queue busy for ever.
    std::function<void()> again = [&] { main(again); };
    main(again);
    const auto start = std::chrono::steady_clock::now();
    executor.runFor(30ms);
    // The bound is far above 30 ms to allow for a slow machine; what counts is that runFor returns
    // at all.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(ManualExecutor, APortThatOutlivesItsExecutorDropsItsPosts) {
    // Declared outside the block so that the port survives the executor. The first post is dropped
    // while queued, the second finds no executor to take it.
    MainExecutor main;
    bool ran = false;
    {
        ManualExecutor executor;
        main = executor.port();
        main([&] { ran = true; });
    }
    main([&] { ran = true; });
    EXPECT_FALSE(ran);
}

TEST(ManualExecutor, ATaskThatThrowsLeavesTheRestQueued) {
    ManualExecutor executor;
    const MainExecutor main = executor.port();
    std::vector<int> ran;
    main([&] { ran.push_back(1); });
    main([] { throw std::runtime_error("task failed"); });
    main([&] { ran.push_back(3); });
    EXPECT_THROW(executor.runPending(), std::runtime_error);
    EXPECT_EQ(ran, (std::vector<int>{1}));
    // The throwing task has left the queue and the one behind it has not, so one remains and the
    // next turn runs it without throwing again.
    EXPECT_EQ(executor.pendingCount(), 1u);
    executor.runPending();
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

}  // namespace
}  // namespace vevu::exec
