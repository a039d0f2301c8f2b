// The open-the-app intents: their titles, and perform() recording its mode
// under the lock and posting the notice after it, from any thread; the
// pending mode is taken at most once, a later intent overwriting one not
// yet taken.
#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "support/WidgetTest.hpp"
#include "widgets/intents/OpenVevuIntents.hpp"

namespace vevu {
namespace open_vevu_intents_tests {

using widgets::OpenQuickVevuIntent;
using widgets::OpenVoiceVevuIntent;
using widgets::WidgetLaunch;

// Follows a launch from perform() to the app through two things shared by the whole process: the
// pending mode, which takeWidgetLaunch() returns and resets, and the notifier, whose signal
// arrives through the event loop. Both outlive a single test, so the fixture drains posted events
// and takes the pending mode before and after each one. Between them it counts the notices, which
// the tests compare with the number of runs.
class OpenVevuIntentsTest : public fixtures::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // Notices left by an earlier test are delivered before the counter is connected, so they
        // are not counted here.
        QCoreApplication::sendPostedEvents();
        (void)widgets::takeWidgetLaunch();
        connection_ = QObject::connect(&widgets::WidgetLaunchNotifier::shared(),
                                       &widgets::WidgetLaunchNotifier::launched, [this] { ++notices; });
    }
    void TearDown() override {
        // The lambda holds this fixture, so it must be disconnected before the fixture is
        // destroyed, or a later notice would write to freed memory.
        QObject::disconnect(connection_);
        QCoreApplication::sendPostedEvents();
        (void)widgets::takeWidgetLaunch();
    }

    int notices = 0;

private:
    QMetaObject::Connection connection_;
};

TEST_F(OpenVevuIntentsTest, TitlesAndModes) {
    EXPECT_EQ(OpenQuickVevuIntent::title(), QStringLiteral("Quick Vevu"));
    EXPECT_EQ(OpenVoiceVevuIntent::title(), QStringLiteral("Voice Vevu"));
    EXPECT_EQ(static_cast<int>(OpenQuickVevuIntent::mode), 0);
    EXPECT_EQ(static_cast<int>(OpenVoiceVevuIntent::mode), 1);
    EXPECT_EQ(static_cast<int>(WidgetLaunch::none), 2);
    EXPECT_TRUE(OpenQuickVevuIntent::openAppWhenRun);
    EXPECT_TRUE(OpenVoiceVevuIntent::openAppWhenRun);
}

TEST_F(OpenVevuIntentsTest, NothingRanNothingPending) {
    // A notice posted by mistake would be delivered here and show in the counter.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(widgets::takeWidgetLaunch(), WidgetLaunch::none);
    EXPECT_EQ(notices, 0);
}

TEST_F(OpenVevuIntentsTest, PerformReturnsBeforeTheNoticeAndTheLastModeIsTakenOnce) {
    struct Case {
        const char* name;
        std::vector<WidgetLaunch> runs;
        WidgetLaunch taken;
    };
    const std::vector<Case> cases = {
        {"quick", {WidgetLaunch::quickCapture}, WidgetLaunch::quickCapture},
        {"quick then voice: one voice capture",
         {WidgetLaunch::quickCapture, WidgetLaunch::voiceCapture},
         WidgetLaunch::voiceCapture},
        {"two quick runs: one capture",
         {WidgetLaunch::quickCapture, WidgetLaunch::quickCapture},
         WidgetLaunch::quickCapture},
        {"voice then quick", {WidgetLaunch::voiceCapture, WidgetLaunch::quickCapture}, WidgetLaunch::quickCapture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The waits of earlier rows have delivered notices to the fixture's counter too.
        notices = 0;
        for (const WidgetLaunch run : c.runs) {
            if (run == WidgetLaunch::quickCapture) {
                (void)OpenQuickVevuIntent().perform();
            } else {
                (void)OpenVoiceVevuIntent().perform();
            }
        }
        EXPECT_EQ(notices, 0) << "the notice is posted, never delivered inside perform()";
        // What the app does on each notice: take, reset to none.
        std::vector<WidgetLaunch> taken;
        // Declared after the vector and so destroyed before it, which cuts the connection before
        // the captured vector goes. Later rows then cannot reach it.
        QObject context;
        QObject::connect(&widgets::WidgetLaunchNotifier::shared(), &widgets::WidgetLaunchNotifier::launched, &context,
                         [&] { taken.push_back(widgets::takeWidgetLaunch()); });
        // Each run posts its own notice even when its mode was overwritten. Quick then voice gives
        // two notices: the first takes voice, the second finds none.
        ASSERT_TRUE(QTest::qWaitFor([&] { return taken.size() == c.runs.size(); }, 2000));
        EXPECT_EQ(taken.front(), c.taken);
        for (std::size_t i = 1; i < taken.size(); ++i) EXPECT_EQ(taken[i], WidgetLaunch::none) << "notice " << i;
    }
}

TEST_F(OpenVevuIntentsTest, ManyThreadsRunningBothIntentsWhileTheMainThreadTakes) {
    constexpr int threads = 8;
    // 8 threads of 2,000 runs make 16,000 notices. The main thread runs no event loop until the
    // last check, so they wait in the queue until then.
    constexpr int runsPerThread = 2000;
    std::atomic<int> running = threads;
    std::vector<std::thread> workers;
    std::atomic<int> performed[2] = {0, 0};
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int run = 0; run < runsPerThread; ++run) {
                // Adding t makes neighbouring threads start with different intents, and each
                // thread runs both 1,000 times.
                if ((run + t) % 2 == 0) {
                    (void)OpenQuickVevuIntent().perform();
                    ++performed[0];
                } else {
                    (void)OpenVoiceVevuIntent().perform();
                    ++performed[1];
                }
            }
            // Counted down as the worker's last step, so the main thread goes on taking while any
            // worker still performs.
            --running;
        });
    }
    int quick = 0;
    int voice = 0;
    const auto take = [&] {
        switch (widgets::takeWidgetLaunch()) {
            case WidgetLaunch::quickCapture: ++quick; break;
            case WidgetLaunch::voiceCapture: ++voice; break;
            case WidgetLaunch::none: break;
            // Reached if a take returns a value outside the enum, as a torn read could.
            default: ADD_FAILURE() << "a value that is no mode";
        }
    };
    while (running > 0) take();
    for (std::thread& worker : workers) worker.join();
    // A mode may have been recorded after the loop's last take. With the workers joined no other
    // can follow, so the next take must find none.
    take();
    EXPECT_EQ(widgets::takeWidgetLaunch(), WidgetLaunch::none) << "the last mode was taken once";
    // Every take yields a mode at most once: never more takes than runs.
    EXPECT_LE(quick, performed[0].load());
    EXPECT_LE(voice, performed[1].load());
    // An overwritten mode is never taken, so the sum may be far below 16,000, but the last one
    // recorded is still there to take.
    EXPECT_GE(quick + voice, 1);
    // The notices all arrive on the main thread, one per run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices == threads * runsPerThread; }, 20'000)) << notices;
}

}  // namespace open_vevu_intents_tests
}  // namespace vevu
