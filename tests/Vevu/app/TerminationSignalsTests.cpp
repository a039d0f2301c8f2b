// A terminating signal reaches the app as a call on its event loop, after
// the handler has returned, so the quit path runs as for any other quit.
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "Vevu/app/launch/TerminationSignals.hpp"
#include "support/WidgetTest.hpp"

namespace vevu {
namespace termination_signals_tests {

class TerminationSignalsTest : public fixtures::WidgetTest {};

TEST_F(TerminationSignalsTest, EachSignalIsHeardOnTheEventLoop) {
    std::vector<int> heard;
    TerminationSignals terminations([&](int number) { heard.push_back(number); });
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_EQ(std::raise(SIGHUP), 0);
    EXPECT_TRUE(heard.empty());  // never inside the signal handler
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == 2; }, 2000));
    EXPECT_EQ(heard, (std::vector<int>{SIGTERM, SIGHUP}));
    ASSERT_EQ(std::raise(SIGINT), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == 3; }, 2000));
    EXPECT_EQ(heard.back(), SIGINT);
}

TEST_F(TerminationSignalsTest, OneProcessHasOneAndItsEndPutsTheDefaultsBack) {
    {
        TerminationSignals first([](int) {});
        EXPECT_THROW(TerminationSignals([](int) {}), std::logic_error);
    }
    struct sigaction action {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &action), 0);
    EXPECT_EQ(action.sa_handler, SIG_DFL);
    TerminationSignals again([](int) {});
}

}  // namespace termination_signals_tests
}  // namespace vevu
