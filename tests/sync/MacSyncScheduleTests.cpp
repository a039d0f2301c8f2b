// The desktop sync schedule: the poll intervals, the due tests at their
// boundaries, the sync standing and the waiting captures.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "sync/MacSyncSchedule.hpp"

namespace vevu {
namespace {

using namespace std::chrono_literals;
using Standing = MacSyncSchedule::Standing;

// The ends of the range for failure and capture counts, where unguarded arithmetic would overflow.
constexpr std::int64_t kMaxInt = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinInt = std::numeric_limits<std::int64_t>::min();

// A clock reading well into the clock's life.
constexpr MonotonicTime kNow = MonotonicTime{} + 100'000s;

// Zero or fewer failures give the base interval, and one or two give a short 15 whatever the mode.
// From the third on, the base doubles with each failure up to 600: on screen 20 becomes 40, 80,
// 160 and 320, and the next step, 640, is cut to 600.
TEST(MacSyncSchedule, IntervalGrowsWithFailuresFromItsBaseUpToTheLongestWait) {
    struct Case {
        std::int64_t failures;
        double onScreen;
        double background;
        double lowPower;
    };
    // The rows from 12 to kMaxInt stay at 600, so the doubling has to be bounded for huge counts
    // as well.
    const std::vector<Case> cases = {
        {kMinInt, 20, 60, 300}, {-1, 20, 60, 300},   {0, 20, 60, 300},     {1, 15, 15, 15},          {2, 15, 15, 15},
        {3, 40, 120, 600},      {4, 80, 240, 600},   {5, 160, 480, 600},   {6, 320, 600, 600},       {7, 600, 600, 600},
        {12, 600, 600, 600},    {13, 600, 600, 600}, {100, 600, 600, 600}, {kMaxInt, 600, 600, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failures);
        // Exact comparison of doubles works here because the expected values are whole numbers.
        EXPECT_EQ(MacSyncSchedule::interval(true, false, c.failures), c.onScreen);
        // On screen, the power mode does not matter.
        EXPECT_EQ(MacSyncSchedule::interval(true, true, c.failures), c.onScreen);
        // Off screen the second argument matters: with no failures it lifts the base from 60 to
        // 300.
        EXPECT_EQ(MacSyncSchedule::interval(false, false, c.failures), c.background);
        EXPECT_EQ(MacSyncSchedule::interval(false, true, c.failures), c.lowPower);
    }
}

TEST(MacSyncSchedule, DueTestsFireAtTheirPeriodAndNeverForALastTimeAhead) {
    // isDue takes an online argument that the other two lack, so a row names its test and the
    // switch below makes the call.
    enum class Due { sync, mailbox, waiting };
    struct Case {
        const char* name;
        Due test;
        // No value means it has not happened yet, which counts as due at once.
        std::optional<MonotonicTime> last;
        bool due;
    };
    // The periods are 5 s, 55 s and 295 s, and the boundary itself is due: 4.9 s is too early, 5 s
    // is enough. A last time ahead of now gives a negative wait and is not due.
    const std::vector<Case> cases = {
        {"sync: none yet", Due::sync, std::nullopt, true},
        {"sync: 4.9 s", Due::sync, kNow - 4900ms, false},
        {"sync: 5 s", Due::sync, kNow - 5s, true},
        {"sync: an hour", Due::sync, kNow - 1h, true},
        {"sync: just now", Due::sync, kNow, false},
        {"sync: ahead of now", Due::sync, kNow + 10s, false},
        {"mailbox: none yet", Due::mailbox, std::nullopt, true},
        {"mailbox: 54.9 s", Due::mailbox, kNow - 54900ms, false},
        {"mailbox: 55 s", Due::mailbox, kNow - 55s, true},
        {"mailbox: ahead of now", Due::mailbox, kNow + 1min, false},
        {"waiting: none yet", Due::waiting, std::nullopt, true},
        {"waiting: 294.9 s", Due::waiting, kNow - 294900ms, false},
        {"waiting: 295 s", Due::waiting, kNow - 295s, true},
        {"waiting: ahead of now", Due::waiting, kNow + 1s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        switch (c.test) {
            case Due::sync:
                EXPECT_EQ(MacSyncSchedule::isDue(c.last, kNow, true), c.due);
                // Offline, never, not even without a sync yet.
                EXPECT_FALSE(MacSyncSchedule::isDue(c.last, kNow, false));
                break;
            case Due::mailbox: EXPECT_EQ(MacSyncSchedule::mailboxDue(c.last, kNow), c.due); break;
            case Due::waiting: EXPECT_EQ(MacSyncSchedule::waitingDue(c.last, kNow), c.due); break;
        }
    }
}

TEST(MacSyncSchedule, DueTestsHoldAtTheEndsOfTheClocksRange) {
    // Readings this far apart would overflow a plain difference.
    const MonotonicTime earliest = MonotonicTime::min();
    const MonotonicTime latest = MonotonicTime::max();
    // With a signed tick count, latest minus earliest does not fit; wrapped, it would come out as
    // -1 and look like a time ahead.
    EXPECT_TRUE(MacSyncSchedule::isDue(earliest, latest, true));
    EXPECT_FALSE(MacSyncSchedule::isDue(latest, earliest, true));
    // Here last plus 55 s would lie past the clock's end, so the test cannot rest on that sum.
    EXPECT_FALSE(MacSyncSchedule::mailboxDue(latest - 1s, latest));
    EXPECT_TRUE(MacSyncSchedule::waitingDue(earliest, earliest + 295s));
    // Here now minus 295 s would lie before the clock's start. One second later, in the line
    // above, it lands exactly on it and is due.
    EXPECT_FALSE(MacSyncSchedule::waitingDue(earliest, earliest + 294s));
}

// The order is signed out, locked, offline, failing, synced. A row with everything wrong, such as
// false, false, false and 9, still gives signedOut. Failing starts at the second failure in a row
// of checks; one, zero or a negative count is still synced.
TEST(MacSyncSchedule, StandingTakesTheFirstConditionThatHolds) {
    struct Case {
        bool signedIn;
        bool unlocked;
        bool online;
        std::int64_t failures;
        Standing standing;
    };
    const std::vector<Case> cases = {
        {false, true, true, 0, Standing::signedOut},    {false, false, false, 9, Standing::signedOut},
        {true, false, true, 0, Standing::locked},       {true, false, false, 5, Standing::locked},
        {true, true, false, 0, Standing::offline},      {true, true, false, 9, Standing::offline},
        {true, true, true, 0, Standing::synced},        {true, true, true, 1, Standing::synced},
        {true, true, true, -3, Standing::synced},       {true, true, true, 2, Standing::failing},
        {true, true, true, kMaxInt, Standing::failing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.signedIn << c.unlocked << c.online << " " << c.failures);
        EXPECT_EQ(MacSyncSchedule::standing(c.signedIn, c.unlocked, c.online, c.failures), c.standing);
    }
    // Compared by case, in the order the cases are shown.
    EXPECT_LT(Standing::signedOut, Standing::locked);
    // These comparisons rest on the order of the enumerators, so moving them changes the result.
    EXPECT_LT(Standing::failing, Standing::synced);
}

TEST(MacSyncSchedule, WaitingCapturesAreCountedAndNamedForTheUnlockScreen) {
    // The waiting count is onIngest less gaveUp, kept between zero and kMaxInt.
    struct Count {
        std::int64_t onIngest;
        std::int64_t gaveUp;
        std::int64_t waiting;
    };
    // 5 less 3 gives 2, while 3 less 5 gives 0 and not -2. kMaxInt less -1 would overflow by one
    // and has to stay at kMaxInt.
    const std::vector<Count> counts = {
        {3, 5, 0},
        {5, 3, 2},
        {4, 0, 4},
        {0, 0, 0},
        {kMinInt, kMaxInt, 0},
        {kMaxInt, -1, kMaxInt},
        {kMaxInt, kMinInt, kMaxInt},
    };
    for (const Count& c : counts) {
        SCOPED_TRACE(testing::Message() << c.onIngest << " - " << c.gaveUp);
        EXPECT_EQ(MacSyncSchedule::waitingCount(c.onIngest, c.gaveUp), c.waiting);
    }

    // No text means there is nothing to announce, which holds for zero and for negative counts.
    struct Notice {
        std::int64_t count;
        std::optional<std::string> text;
    };
    // One capture takes "is" and "it", two or more take "are" and "them", and 1000 is written
    // without a separator.
    const std::vector<Notice> notices = {
        {kMinInt, std::nullopt},
        {-1, std::nullopt},
        {0, std::nullopt},
        {1, "1 capture is waiting. Unlock to add it."},
        {2, "2 captures are waiting. Unlock to add them."},
        {1000, "1000 captures are waiting. Unlock to add them."},
    };
    for (const Notice& n : notices) {
        SCOPED_TRACE(n.count);
        // Compares optionals, so an empty string would not pass for a missing notice.
        EXPECT_EQ(MacSyncSchedule::waitingNotice(n.count), n.text);
    }
}

}  // namespace
}  // namespace vevu
