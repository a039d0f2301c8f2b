/*
 * Checks how runSharedJobs spreads a list of jobs over the calling thread and helpers from a
 * WorkPool. Counters show how often each job ran, whether helpers join, cannot start, or meet a
 * job that throws.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Vevu/model/runtime/SharedJobs.hpp"
#include "Vevu/model/runtime/WorkPool.hpp"

namespace vevu::async {
namespace shared_jobs_tests {

// The jobs hold a reference to runs, so the vector must outlive them and keep its size. The
// counters are atomic because jobs may run on several threads.
std::vector<std::function<void()>> countingJobs(std::vector<std::atomic<int>>& runs) {
    std::vector<std::function<void()>> jobs;
    for (std::size_t i = 0; i < runs.size(); ++i) jobs.emplace_back([&runs, i] { ++runs[i]; });
    return jobs;
}

TEST(SharedJobs, EveryJobRunsOnceWithHelpersJoining) {
    WorkPool pool(3);
    std::vector<std::atomic<int>> runs(200);
    runSharedJobs(pool, 3, countingJobs(runs));
    for (const auto& count : runs) EXPECT_EQ(count.load(), 1);
}

// The pool's only thread is held by a long call: the caller runs every job
// itself instead of waiting for a helper that cannot start.
TEST(SharedJobs, ABusyPoolNeverHoldsTheCallerUp) {
    WorkPool pool(1);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> holding;
    pool.submit([released, &holding] {
        holding.set_value();
        released.wait();
    });
    // Goes on once the pool's thread is inside the long call, so no helper can be free when the
    // jobs start.
    holding.get_future().wait();

    std::vector<std::atomic<int>> runs(50);
    const auto caller = std::this_thread::get_id();
    std::atomic<bool> allOnCaller{true};
    auto jobs = countingJobs(runs);
    for (auto& job : jobs) {
        job = [job, caller, &allOnCaller] {
            if (std::this_thread::get_id() != caller) allOnCaller = false;
            job();
        };
    }
    runSharedJobs(pool, 1, std::move(jobs));

    EXPECT_TRUE(allOnCaller.load());
    for (const auto& count : runs) EXPECT_EQ(count.load(), 1);
    // Released after the checks: a caller that waited for a helper would have hung above.
    release.set_value();
}

TEST(SharedJobs, AFailingJobLetsTheOthersRunAndItsFailureReachesTheCaller) {
    WorkPool pool(2);
    std::vector<std::atomic<int>> runs(20);
    auto jobs = countingJobs(runs);
    // Replaces the counting job, so runs[3] stays 0 while the other 19 counters reach 1.
    jobs[3] = [] { throw std::out_of_range("job 3"); };
    EXPECT_THROW(runSharedJobs(pool, 2, std::move(jobs)), std::out_of_range);
    for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].load(), i == 3 ? 0 : 1) << i;
}

}  // namespace shared_jobs_tests
}  // namespace vevu::async
