/*
 * Checks the arithmetic behind a recording's size and time limits. VoiceBudget combines bytes
 * written with seconds elapsed into an estimated total, a fraction and a rounded label, measured
 * against the ceiling in VoiceLimits. RecordingClock supplies elapsed seconds from millisecond
 * timestamps passed in by the caller, adding up the running stretches and leaving out the pauses.
 * No test reads a real clock, so the results are exact and repeatable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "capture/RecordingClock.hpp"
#include "capture/VoiceBudget.hpp"
#include "capture/VoiceLimits.hpp"

namespace vevu {
namespace {

TEST(VoiceLimits, ConstantsAndLabels) {
    // The ceiling is 131,072 bytes less than 30 times 1,048,576, so recording stops slightly
    // before the size the label names.
    EXPECT_EQ(VoiceLimits::ceilingBytes, 31'326'208);
    EXPECT_EQ(VoiceLimits::sampleRate, 24'000.0);
    EXPECT_EQ(VoiceLimits::limitLabel(), "30 MB");
    EXPECT_EQ(VoiceLimits::stoppedLabel(), "Stopped at the 30 MB limit");
}

TEST(VoiceBudget, EstimatesAndLabels) {
    struct Case {
        std::int64_t bytes;
        double elapsed;
        double estimate;
        std::string label;
    };
    // The estimate is the elapsed time plus the remaining bytes at 4,000 per second: 31,000,000
    // leaves 326,208 bytes, or 81.552 s, and with 20 s gone that is 101.552. Past the ceiling
    // nothing remains, so the estimate equals the elapsed time. Labels round to whole minutes but
    // show at least one; 3,570 s is 59.5 minutes, which rounds to 60 and reads as 1 hr.
    for (const Case& c : std::vector<Case>{
             {0, 0, 7831.552, "of about 2 hr 11 min"},
             {31'326'208, 7800, 7800, "of about 2 hr 10 min"},
             {31'000'000, 20, 101.552, "of about 2 min"},
             {31'326'000, 10, 10.052, "of about 1 min"},  // rounds to 0 minutes
             {40'000'000, 5400, 5400, "of about 1 hr 30 min"},
             {40'000'000, 7200, 7200, "of about 2 hr"},
             {40'000'000, 89.99, 89.99, "of about 1 min"},
             {40'000'000, 90, 90, "of about 2 min"},  // halves away from zero
             {40'000'000, 3570, 3570, "of about 1 hr"},
         }) {
        const VoiceBudget budget(c.bytes, c.elapsed);
        EXPECT_NEAR(budget.estimatedTotal(), c.estimate, 1e-9) << c.bytes << " " << c.elapsed;
        EXPECT_EQ(budget.totalLabel(), c.label) << c.bytes << " " << c.elapsed;
    }
}

TEST(VoiceBudget, ReachedAndFractionAgainstTheCeiling) {
    EXPECT_TRUE(VoiceBudget(31'326'208, 0).reached());
    EXPECT_EQ(VoiceBudget(31'326'208, 0).fraction(), 1.0);
    // One byte below the ceiling is not yet reached; the ceiling itself is.
    EXPECT_FALSE(VoiceBudget(31'326'207, 0).reached());
    EXPECT_EQ(VoiceBudget(std::numeric_limits<std::int64_t>::max(), 0).fraction(), 1.0);
    // The remaining bytes stop at zero, so a huge count cannot pull the estimate below the elapsed
    // time.
    EXPECT_EQ(VoiceBudget(std::numeric_limits<std::int64_t>::max(), 3).estimatedTotal(), 3.0);
    EXPECT_DOUBLE_EQ(VoiceBudget(15'663'104, 0).fraction(), 0.5);
}

TEST(VoiceBudget, ClampsBadInputs) {
    const VoiceBudget negative(-5, -1);
    EXPECT_EQ(negative.bytesWritten(), 0);
    EXPECT_EQ(negative.elapsed(), 0);
    EXPECT_EQ(negative, VoiceBudget(0, 0));
    // NaN compares false with everything, so a plain "less than zero" test would let it through.
    EXPECT_EQ(VoiceBudget(0, std::nan("")).elapsed(), 0);
    EXPECT_EQ(VoiceBudget(std::numeric_limits<std::int64_t>::min(), 0).bytesWritten(), 0);
}

TEST(VoiceBudget, EndlessEstimatesStillGetALabel) {
    const double inf = std::numeric_limits<double>::infinity();
    // 5.6e20 s is about 9.3e18 minutes, just above the largest 64-bit integer, so converting it
    // without a range check would be undefined behaviour. The test asks only for the label's
    // prefix.
    for (const double elapsed : {inf, 1e300, 5.6e20}) {
        const std::string label = VoiceBudget(0, elapsed).totalLabel();
        EXPECT_EQ(label.rfind("of about ", 0), 0u) << label;
    }
}

TEST(RecordingClock, PausesAndResumes) {
    RecordingClock clock(0);
    EXPECT_EQ(clock.elapsed(4'000), 4.0);
    // Resuming a running clock must not move its start, or the first five seconds would be lost.
    clock.resume(5'000);  // running: nothing changes
    EXPECT_EQ(clock, RecordingClock(0));

    clock.pause(10'000);
    EXPECT_TRUE(clock.isPaused);
    EXPECT_EQ(clock.banked, 10.0);
    EXPECT_FALSE(clock.runningSince);
    const RecordingClock paused = clock;
    // A second pause must not bank the ten seconds since the first one.
    clock.pause(20'000);  // already paused
    EXPECT_EQ(clock, paused);
    EXPECT_EQ(clock.elapsed(99'000), 10.0);

    clock.resume(25'000);
    EXPECT_FALSE(clock.isPaused);
    // 10 s banked before the pause plus 5 s since the resume at 25,000; the 15 s pause is left
    // out.
    EXPECT_EQ(clock.elapsed(30'000), 15.0);
}

TEST(RecordingClock, AClockThatWentBackAddsNothing) {
    RecordingClock clock(10'000);
    EXPECT_EQ(clock.elapsed(5'000), 0.0);
    // A stretch that would be negative is banked as zero, so time already recorded cannot shrink.
    clock.pause(5'000);
    EXPECT_EQ(clock.banked, 0.0);
    clock.resume(20'000);
    EXPECT_EQ(clock.elapsed(19'000), 0.0);
}

}  // namespace
}  // namespace vevu
