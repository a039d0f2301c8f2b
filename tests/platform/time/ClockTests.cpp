/*
 * Checks the millisecond clock against the standard system clock, and the truncation that drops
 * fractions of a millisecond.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "platform/time/Clock.hpp"

namespace {

using namespace vevu::time;

TEST(Clock, NowIsTheSystemClockInMilliseconds) {
    using namespace std::chrono;
    const double before = duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
    const double now = nowMs();
    // Reading the system clock on both sides brackets nowMs() without a tolerance; a backward
    // clock adjustment between the reads would break the order.
    const double after = duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
    EXPECT_GT(now, 1.7e12);  // a millisecond count, not seconds
}

TEST(Clock, WholeNowHasNoFraction) {
    const double now = nowWholeMs();
    EXPECT_EQ(now, std::trunc(now));
}

TEST(Clock, TruncationCutsTowardZero) {
    struct Case {
        double in;
        double out;
    };
    const Case cases[] = {{2.999, 2}, {-2.999, -2}, {1.9, 1},     {-1.5, -1},
                          {5, 5},     {0.4, 0},     {-0.4, -0.0}, {1.7e12 + 0.75, 1.7e12}};
    // Negative zero compares equal to zero, so the -0.4 row does not pin the sign.
    for (const Case& c : cases) EXPECT_EQ(truncateMs(c.in), c.out) << c.in;
}

TEST(Clock, TruncationLeavesNonFiniteValuesAlone) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(truncateMs(inf), inf);
    EXPECT_EQ(truncateMs(-inf), -inf);
    // NaN is unequal even to itself, so EXPECT_EQ cannot be used here.
    EXPECT_TRUE(std::isnan(truncateMs(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
