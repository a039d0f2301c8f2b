/*
 * Tests the two ways work reaches the main thread: an executor that queues tasks, and
 * observeOnMain, which passes on the changes of an Observable. A change made on the main thread is
 * heard inside set(), while one made on a worker waits for the event loop. Delivery ends when the
 * observation goes, and a queued change is also dropped with its context widget.
 */
#include <QApplication>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kit/ObserveOnMain.hpp"
#include "kit/QtMainExecutor.hpp"
#include "model/Observable.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;

namespace {

class MainThreadBridgeTest : public fixtures::WidgetTest {};

TEST_F(MainThreadBridgeTest, TheExecutorRunsTasksLaterOnTheMainThreadInOrder) {
    const exec::MainExecutor main = qtMainExecutor();
    std::vector<int> ran;
    std::vector<bool> onMain;
    const auto task = [&](int n) {
        // n is captured by value because the outer call has returned by the time the task runs;
        // the vectors are captured by reference and outlive the wait below.
        return [&, n] {
            ran.push_back(n);
            onMain.push_back(QThread::currentThread() == qApp->thread());
        };
    };
    main(task(1));
    EXPECT_TRUE(ran.empty());  // never inside the call
    std::thread worker([&] {
        for (int n = 2; n <= 4; ++n) main(task(n));
    });
    worker.join();
    main({});  // an empty task is dropped
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 4; }, 2000));
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(onMain, std::vector<bool>(4, true));
}

TEST_F(MainThreadBridgeTest, AnObserverHearsChangesUntilItsObservationGoes) {
    Observable<std::string> value{"a"};
    QWidget context;
    std::vector<std::string> heard;
    {
        const Observation observation =
            observeOnMain<std::string>(context, value, [&](const std::string& now) { heard.push_back(now); });
        value.set("b");
        value.set("b");                                   // equal: nobody is told
        EXPECT_EQ(heard, std::vector<std::string>{"b"});  // at once on the main thread
    }
    value.set("c");
    EXPECT_EQ(heard, std::vector<std::string>{"b"});
}

TEST_F(MainThreadBridgeTest, AChangeOnAnotherThreadIsHeardOnTheMainThread) {
    Observable<int> value{0};
    auto context = std::make_unique<QWidget>();
    std::vector<int> heard;
    bool allOnMain = true;
    const Observation observation = observeOnMain<int>(*context, value, [&](const int& now) {
        heard.push_back(now);
        allOnMain = allOnMain && QThread::currentThread() == qApp->thread();
    });
    // Joining first makes sure the change has been posted, and the main loop hasn't run since, so
    // the empty check below doesn't depend on timing.
    std::thread([&] { value.set(1); }).join();
    EXPECT_TRUE(heard.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == 1; }, 2000));
    EXPECT_EQ(heard, std::vector<int>{1});
    EXPECT_TRUE(allOnMain);

    // A change still queued when its context goes is dropped.
    std::thread([&] { value.set(2); }).join();
    // The observation itself is still alive here, so it is the loss of the context alone that must
    // stop the queued 2 while qWait runs the loop.
    context.reset();
    QTest::qWait(20);
    EXPECT_EQ(heard, std::vector<int>{1});
}

TEST_F(MainThreadBridgeTest, AnObservationHeldByAWidgetIsCutWithIt) {
    Observable<int> value{0};
    int heard = 0;
    // The observation is a member of the widget that is also its context, so destroying the screen
    // cuts it; the later set(2) finds no listener and heard stays at 1.
    struct Screen : QWidget {
        Observation observation;
    };
    auto screen = std::make_unique<Screen>();
    screen->observation = observeOnMain<int>(*screen, value, [&](const int&) { ++heard; });
    value.set(1);
    screen.reset();
    value.set(2);
    EXPECT_EQ(heard, 1);
}

TEST_F(MainThreadBridgeTest, AnObservationOutlivingItsValueIsCutSafely) {
    QWidget context;
    int heard = 0;
    auto value = std::make_unique<Observable<int>>(0);
    Observation observation = observeOnMain<int>(context, *value, [&](const int&) { ++heard; });
    value->set(1);
    value.reset();
    observation.reset();  // under the address sanitizer: no use of the freed value
    EXPECT_EQ(heard, 1);
}

}  // namespace
