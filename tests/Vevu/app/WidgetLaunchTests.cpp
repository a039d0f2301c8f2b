// A widget's launch is taken once: the last one recorded wins, taking it
// leaves none, and the notice comes on the main thread after the record,
// whichever thread recorded it.
#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

#include "support/WidgetTest.hpp"
#include "widgets/intents/WidgetLaunch.hpp"

namespace vevu {
namespace widget_launch_tests {

using widgets::WidgetLaunch;

class WidgetLaunchTest : public fixtures::WidgetTest {
protected:
    // Each test starts with nothing recorded and no notice on its way.
    void SetUp() override {
        QCoreApplication::sendPostedEvents();
        (void)widgets::takeWidgetLaunch();
    }
    void TearDown() override { SetUp(); }
};

TEST_F(WidgetLaunchTest, TheLastLaunchIsTakenOnce) {
    EXPECT_EQ(widgets::takeWidgetLaunch(), WidgetLaunch::none);
    widgets::recordWidgetLaunch(WidgetLaunch::voiceCapture);
    widgets::recordWidgetLaunch(WidgetLaunch::quickCapture);
    EXPECT_EQ(widgets::takeWidgetLaunch(), WidgetLaunch::quickCapture);
    EXPECT_EQ(widgets::takeWidgetLaunch(), WidgetLaunch::none);
}

TEST_F(WidgetLaunchTest, TheNoticeComesOnTheMainThreadAfterTheRecord) {
    int notices = 0;
    QThread* noticeThread = nullptr;
    const auto connection =
        QObject::connect(&widgets::WidgetLaunchNotifier::shared(), &widgets::WidgetLaunchNotifier::launched, [&] {
            ++notices;
            noticeThread = QThread::currentThread();
        });
    widgets::recordWidgetLaunch(WidgetLaunch::quickCapture);
    EXPECT_EQ(notices, 0);  // queued, never inside the record
    std::thread([] { widgets::recordWidgetLaunch(WidgetLaunch::voiceCapture); }).join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices == 2; }, 2000));
    EXPECT_EQ(noticeThread, QThread::currentThread());
    EXPECT_EQ(widgets::takeWidgetLaunch(), WidgetLaunch::voiceCapture);
    QObject::disconnect(connection);
}

}  // namespace widget_launch_tests
}  // namespace vevu
