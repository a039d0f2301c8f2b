// The app's runtime on Qt's event loop: tasks resume on the application's
// thread, also after work on the pool.
#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

#include "Vevu/bridge/MainRuntime.hpp"
#include "Vevu/model/clock/SystemClock.hpp"
#include "Vevu/model/runtime/OffMain.hpp"

namespace vevu {
namespace {

using async::Task;

TEST(MainRuntime, TasksResumeOnTheApplicationThread) {
    SystemClock clock;
    const auto runtime = makeMainRuntime(clock);
    struct Threads {
        // Each id is written at a different point of one coroutine, so a wrong thread can be
        // traced to the wait that caused it.
        std::thread::id work;
        std::thread::id afterWork;
        std::thread::id afterSleep;
    };
    const auto task = [&clock]() -> Task<Threads> {
        Threads seen;
        auto whereItRuns = [] { return std::this_thread::get_id(); };
        // The lambda's return value is the id of the pool thread; the next line takes the id again
        // to see where the coroutine itself continued.
        seen.work = co_await async::offMain(whereItRuns);
        seen.afterWork = std::this_thread::get_id();
        co_await clock.sleep(0);
        seen.afterSleep = std::this_thread::get_id();
        co_return seen;
    };
    const async::TaskHandle<Threads> handle = async::spawn(*runtime, task());
    // qWaitFor keeps Qt's event loop turning while it polls. The task resumes through that loop,
    // so blocking this thread on the handle would leave it stuck.
    ASSERT_TRUE(QTest::qWaitFor([&] { return handle.done(); }, 20'000));
    const Threads seen = handle.get();
    const std::thread::id application = std::this_thread::get_id();
    // The ids below mean something only if the test body itself runs on the application's thread.
    ASSERT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    EXPECT_NE(seen.work, application);
    EXPECT_EQ(seen.afterWork, application);
    EXPECT_EQ(seen.afterSleep, application);
}

}  // namespace
}  // namespace vevu
