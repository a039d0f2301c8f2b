// The minute ticker and the sync footer's interval ticker on the fake
// clock: ticks at the turns of the minute, once after a suspend or a clock
// jump, re-aligned afterwards; nothing once they are gone.
#include <gtest/gtest.h>

#include <memory>

#include "Vevu/shell/sidebar/IntervalTicker.hpp"
#include "Vevu/shell/sidebar/MinuteTicker.hpp"
#include "support/ModelRuntime.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu {
namespace {

class MinuteTickerTest : public ::testing::Test {
protected:
    // 23:59:50 UTC on 31 December 2026.
    static constexpr double beforeMidnight = fixtures::localMs(2026, 12, 31, 23, 59, 0, 50);

    void SetUp() override { rt.clock.setWallMillis(beforeMidnight); }

    MinuteTicker& ticker() {
        if (!ticker_) {
            ticker_ = std::make_unique<MinuteTicker>(rt.clock, rt.main.port());
            QObject::connect(ticker_.get(), &MinuteTicker::ticked, [this] { ticks.push_back(rt.clock.nowMillis()); });
        }
        return *ticker_;
    }
    // Moves both clocks, running every wake-up and turn on the way.
    void pass(double seconds) { rt.advance(seconds); }
    // Moves both clocks at once, as a suspend does: the wake-ups due on the
    // way are posted, and run only when the computer is back.
    void sleepFor(double seconds) {
        rt.clock.advance(seconds);
        rt.drain();
    }
    void jumpWallClock(double seconds) { rt.clock.setWallMillis(rt.clock.nowMillis() + seconds * 1000); }

    fixtures::ModelRuntime rt;
    std::vector<double> ticks;
    std::unique_ptr<MinuteTicker> ticker_;
};

constexpr double midnight = fixtures::localMs(2027, 1, 1, 0, 0, 0);

TEST_F(MinuteTickerTest, TicksOnceAtMidnightThenAtEveryTurnOfTheMinute) {
    (void)ticker();
    pass(9.999);
    EXPECT_TRUE(ticks.empty()) << "the minute it started in counts as seen";
    pass(0.001);
    EXPECT_EQ(ticks, std::vector<double>{midnight});
    pass(59);
    EXPECT_EQ(ticks.size(), 1u);
    pass(120);  // to 00:02:59
    EXPECT_EQ(ticks, (std::vector<double>{midnight, midnight + 60'000, midnight + 120'000}));
    EXPECT_EQ(rt.clock.pendingWakes(), 1u) << "one wake-up armed at a time";
}

TEST_F(MinuteTickerTest, ASuspendOfAnHourGivesOneTickOnResumeThenTheTurnsOfTheMinute) {
    (void)ticker();
    sleepFor(3600);
    ASSERT_EQ(ticks.size(), 1u) << "not one per minute slept through";
    EXPECT_EQ(ticks[0], beforeMidnight + 3'600'000);
    pass(9.999);
    EXPECT_EQ(ticks.size(), 1u);
    pass(0.001);
    EXPECT_EQ(ticks.back(), midnight + 3'600'000);
    EXPECT_EQ(ticks.size(), 2u);
}

// A jump by an hour and some seconds moves the minute's phase: the ticker
// measures again and meets the next turn exactly, told of the change or not.
struct Jump {
    const char* name;
    double seconds;
    bool told;
};

class MinuteTickerJumpTest : public MinuteTickerTest, public ::testing::WithParamInterface<Jump> {};

TEST_P(MinuteTickerJumpTest, AClockJumpTicksOnceAndReAlignsToTheNextTurn) {
    const Jump jump = GetParam();
    (void)ticker();
    pass(5);  // 23:59:55
    jumpWallClock(jump.seconds);
    if (jump.told) {
        ticker().clockChanged();
        EXPECT_EQ(ticks.size(), 1u) << "at once, its minute changed";
    } else {
        pass(5);  // the wake-up armed for the old midnight
        EXPECT_EQ(ticks.size(), 1u) << "the minute changed by the time it woke";
    }
    const double afterJump = rt.clock.nowMillis();
    const double nextTurn = (std::floor(afterJump / 60'000) + 1) * 60'000;
    pass((nextTurn - afterJump) / 1000 - 0.001);
    EXPECT_EQ(ticks.size(), 1u) << "no tick before the turn";
    pass(0.001);
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(ticks.back(), nextTurn);
}

INSTANTIATE_TEST_SUITE_P(Jumps, MinuteTickerJumpTest,
                         ::testing::Values(Jump{"ForwardTold", 3620, true}, Jump{"BackwardTold", -3620, true},
                                           Jump{"ForwardUntold", 3620, false}, Jump{"BackwardUntold", -3620, false}),
                         [](const auto& jumpCase) { return std::string(jumpCase.param.name); });

TEST_F(MinuteTickerTest, AClockSetWithinTheSameMinuteDoesNotTick) {
    (void)ticker();
    jumpWallClock(-5);
    ticker().clockChanged();
    EXPECT_TRUE(ticks.empty());
    pass(15);
    EXPECT_EQ(ticks, std::vector<double>{midnight}) << "still at the turn, measured from the set clock";
}

TEST_F(MinuteTickerTest, AWakeUpPostedBeforeTheTickerWentDoesNothing) {
    (void)ticker();
    rt.clock.advance(10);  // posted, not run
    ticker_.reset();
    rt.drain();
    EXPECT_TRUE(ticks.empty());
    EXPECT_EQ(rt.clock.pendingWakes(), 0u);
}

TEST(MinuteOfTest, FloorsAndStaysInRange) {
    EXPECT_EQ(minuteOf(0), 0);
    EXPECT_EQ(minuteOf(59'999.9), 0);
    EXPECT_EQ(minuteOf(60'000), 1);
    EXPECT_EQ(minuteOf(-1), -1);
    EXPECT_EQ(minuteOf(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(minuteOf(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(minuteOf(1e300), static_cast<std::int64_t>(1e15));
}

TEST(IntervalTickerTest, TicksEveryIntervalWhileRunningAndOnceAfterASuspend) {
    fixtures::ModelRuntime rt;
    IntervalTicker ticker(rt.clock, rt.main.port(), 30);
    int ticks = 0;
    QObject::connect(&ticker, &IntervalTicker::ticked, [&] { ++ticks; });
    rt.advance(60);
    EXPECT_EQ(ticks, 0) << "not started";
    ticker.start();
    rt.advance(29.9);
    EXPECT_EQ(ticks, 0);
    rt.advance(0.1);
    EXPECT_EQ(ticks, 1);
    rt.advance(30);
    EXPECT_EQ(ticks, 2);
    rt.clock.advance(600);
    rt.drain();
    EXPECT_EQ(ticks, 3) << "one tick for the suspend";
    ticker.stop();
    rt.advance(120);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(ticker.running());
}

}  // namespace
}  // namespace vevu
