// Blocking work off the main thread: its value and its failure come back to
// the main thread, a cancellation resumes the task once and drops the late
// result, and many tasks over the pool each resume exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <random>
#include <stop_token>
#include <thread>
#include <vector>

#include "Vevu/model/runtime/OffMain.hpp"
#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/model/runtime/TaskCancelled.hpp"
#include "support/ModelRuntime.hpp"
#include "sync/RecordSyncError.hpp"

namespace vevu {
namespace {

using namespace std::chrono_literals;
using async::Task;
using async::TaskHandle;

class OffMainTest : public ::testing::Test {
protected:
    fixtures::ModelRuntime rt;
    const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(OffMainTest, TheValueComesBackOnTheMainThread) {
    struct Seen {
        std::thread::id work;
        std::thread::id resumed;
    };
    const Seen seen = rt.run([]() -> Task<Seen> {
        Seen result;
        auto whereItRuns = [] { return std::this_thread::get_id(); };
        result.work = co_await async::offMain(whereItRuns);
        result.resumed = std::this_thread::get_id();
        co_return result;
    }());
    EXPECT_NE(seen.work, mainThread);
    EXPECT_EQ(seen.resumed, mainThread);
}

TEST_F(OffMainTest, AFailureOnThePoolArrivesAsTheSameTypedError) {
    const auto task = []() -> Task<std::thread::id> {
        try {
            auto failing = []() -> int { throw RecordSyncError::endlessLog(); };
            co_await async::offMain(failing);
        } catch (const RecordSyncError& error) {
            EXPECT_EQ(error.kind(), RecordSyncError::Kind::endlessLog);
            co_return std::this_thread::get_id();
        }
        ADD_FAILURE() << "the failure did not arrive";
        co_return std::thread::id();
    };
    EXPECT_EQ(rt.run(task()), mainThread);
}

// Work that runs until the test lets it go or its token asks it to stop,
// and then gives 42.
struct HeldWork {
    std::mutex lock;
    std::condition_variable_any changed;
    bool started = false;
    bool released = false;
    bool sawStop = false;
    bool finished = false;

    int run(std::stop_token stop) {
        std::unique_lock guard(lock);
        started = true;
        changed.notify_all();
        changed.wait(guard, stop, [&] { return released; });
        sawStop = stop.stop_requested();
        changed.wait(guard, [&] { return released; });
        finished = true;
        changed.notify_all();
        return 42;
    }
    bool waitUntil(bool HeldWork::*flag) {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, 20s, [&] { return this->*flag; });
    }
    void release() {
        const std::lock_guard guard(lock);
        released = true;
        changed.notify_all();
    }
};

// True once `shared` is held here only; false after the timeout.
template <class T>
bool onlyOwner(const std::shared_ptr<T>& shared) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (shared.use_count() > 1) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST_F(OffMainTest, ACancelledTaskResumesOnceCancelledAndTheLateResultIsDropped) {
    auto work = std::make_shared<HeldWork>();
    auto resumptions = std::make_shared<int>(0);
    auto cancelled = std::make_shared<bool>(false);
    const TaskHandle<> handle = async::spawn(rt.runtime, [work, resumptions, cancelled]() -> Task<> {
        try {
            auto held = [work](std::stop_token stop) { return work->run(stop); };
            const int value = co_await async::offMain(held);
            ADD_FAILURE() << "the late value " << value << " arrived";
        } catch (const async::TaskCancelled&) {
            *cancelled = true;
        }
        ++*resumptions;
    });
    rt.drain();
    ASSERT_TRUE(work->waitUntil(&HeldWork::started));

    handle.cancel();
    rt.drain();
    EXPECT_TRUE(*cancelled) << "the task resumes at once, while its work still runs";
    EXPECT_EQ(*resumptions, 1);
    EXPECT_FALSE(work->finished);

    // The token reached the work; once the pool is done with it (its job,
    // which holds the work, is gone), nothing more resumes.
    work->release();
    ASSERT_TRUE(work->waitUntil(&HeldWork::finished));
    EXPECT_TRUE(work->sawStop);
    ASSERT_TRUE(onlyOwner(work));
    EXPECT_EQ(rt.main.pendingCount(), 0u);
    rt.drain();
    EXPECT_EQ(*resumptions, 1);
    EXPECT_TRUE(handle.done());
}

TEST_F(OffMainTest, ATaskAlreadyCancelledDoesNotStartTheWork) {
    auto ran = std::make_shared<std::atomic<bool>>(false);
    const TaskHandle<> handle = async::spawn(rt.runtime, [ran]() -> Task<> {
        auto note = [ran] { *ran = true; };
        co_await async::offMain(note);
    });
    handle.cancel();
    rt.drain();
    ASSERT_TRUE(handle.done());
    EXPECT_THROW(handle.get(), async::TaskCancelled);
    EXPECT_FALSE(*ran);
}

// Hundreds of tasks, spawned from one task, each waiting on the pool for a
// while of its own, awaited by the spawner in a shuffled order.
TEST_F(OffMainTest, ManyTasksOverThePoolEachResumeExactlyOnceOnTheMainThread) {
    constexpr int count = 300;
    struct Tally {
        std::vector<int> resumed = std::vector<int>(count, 0);
        bool spawning = false;
        int startedInsideSpawner = 0;
        int offMainThread = 0;
    };
    auto tally = std::make_shared<Tally>();
    const std::thread::id main = mainThread;

    const auto one = [tally, main](int index, unsigned spins) -> Task<int> {
        if (tally->spawning) ++tally->startedInsideSpawner;
        auto work = [index, spins] {
            // A different amount of work for each, so they end out of order.
            for (unsigned i = 0; i < spins; ++i) std::this_thread::yield();
            return index * 2;
        };
        const int value = co_await async::offMain(work);
        if (std::this_thread::get_id() != main) ++tally->offMainThread;
        ++tally->resumed[static_cast<std::size_t>(index)];
        co_return value;
    };

    const auto spawner = [this, tally, one]() -> Task<int> {
        std::mt19937 random(20240611);
        std::vector<TaskHandle<int>> handles;
        tally->spawning = true;
        for (int i = 0; i < count; ++i)
            handles.push_back(async::spawn(rt.runtime, one(i, static_cast<unsigned>(random() % 2000))));
        tally->spawning = false;
        std::shuffle(handles.begin(), handles.end(), random);
        int sum = 0;
        for (const auto& handle : handles) sum += co_await handle;
        co_return sum;
    };

    EXPECT_EQ(rt.run(spawner()), count * (count - 1));
    EXPECT_EQ(tally->startedInsideSpawner, 0);
    EXPECT_EQ(tally->offMainThread, 0);
    EXPECT_TRUE(std::all_of(tally->resumed.begin(), tally->resumed.end(), [](int n) { return n == 1; }));
    rt.drain();
    EXPECT_TRUE(std::all_of(tally->resumed.begin(), tally->resumed.end(), [](int n) { return n == 1; }));
}

}  // namespace
}  // namespace vevu
