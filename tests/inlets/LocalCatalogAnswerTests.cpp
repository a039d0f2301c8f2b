#include <gtest/gtest.h>

#include <string>

#include "inlets/LocalCatalogAnswer.hpp"
#include "support/ScopedVariable.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu {
namespace {

using fixtures::localMs;
using fixtures::newYork;

// Counts the answers made; each is told apart by its number.
struct Maker {
    int made = 0;
    LocalCatalogAnswer::Make make() {
        return [this] { return "answer " + std::to_string(++made); };
    }
};

TEST(LocalCatalogAnswer, IsMadeOnceAndKeptUntilForgotten) {
    LocalCatalogAnswer kept;
    Maker maker;
    const double now = localMs(2025, 6, 11, 10, 0, -4);
    EXPECT_EQ(kept.answer(now, newYork(), maker.make()), "answer 1");
    EXPECT_EQ(kept.answer(now + 60'000, newYork(), maker.make()), "answer 1");
    EXPECT_EQ(maker.made, 1);
    kept.forget();
    EXPECT_EQ(kept.answer(now + 60'000, newYork(), maker.make()), "answer 2");
    EXPECT_EQ(kept.answer(now + 120'000, newYork(), maker.make()), "answer 2");
}

// Today's meetings and the order of every list depend on the day, the zone
// and the locale the answer was made in.
TEST(LocalCatalogAnswer, LapsesWhenTodayOrTheCalendarCouldMakeItAnother) {
    struct Case {
        const char* name;
        double madeAt;
        double askedAt;
        time::Calendar askedIn;
        bool kept;
    };
    const double morning = localMs(2025, 6, 11, 10, 0, -4);
    const double midnight = localMs(2025, 6, 12, 0, 0, -4);
    const double dayStart = localMs(2025, 6, 11, 0, 0, -4);
    // 9 March 2025 lasts 23 hours in New York: the clocks go forward at 2:00.
    const double shortDay = localMs(2025, 3, 9, 1, 0, -5);
    const double afterShortDay = localMs(2025, 3, 10, 0, 0, -4);
    const Case cases[] = {
        {"later the same day", morning, midnight - 1, newYork(), true},
        {"at the next midnight", morning, midnight, newYork(), false},
        {"the clock set back to the day before", morning, dayStart - 1, newYork(), false},
        {"the first instant of its day", morning, dayStart, newYork(), true},
        {"the last instant of a 23-hour day", shortDay, afterShortDay - 1, newYork(), true},
        {"the midnight after a 23-hour day", shortDay, afterShortDay, newYork(), false},
        {"another zone", morning, morning, newYork().withZone("America/Chicago"), false},
        {"another locale", morning, morning, newYork().withLocale("de_DE"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalCatalogAnswer kept;
        Maker maker;
        ASSERT_EQ(kept.answer(c.madeAt, newYork(), maker.make()), "answer 1");
        EXPECT_EQ(kept.answer(c.askedAt, c.askedIn, maker.make()), c.kept ? "answer 1" : "answer 2");
        // A lapsed answer is replaced, not kept beside the new one.
        EXPECT_EQ(kept.answer(c.askedAt, c.askedIn, maker.make()), c.kept ? "answer 1" : "answer 2");
    }
}

// The app asks for the process's calendar at every request, and that calendar
// is kept between calls: a host that moves to another zone must still make
// the kept answer lapse, and moving back must not bring back the old one.
TEST(LocalCatalogAnswer, LapsesWhenTheHostMovesToAnotherZone) {
    LocalCatalogAnswer kept;
    Maker maker;
    const double now = localMs(2025, 6, 11, 10, 0, -4);
    ASSERT_EQ(time::Calendar::current().zoneId(), "America/New_York");  // pinned by the test main
    EXPECT_EQ(kept.answer(now, time::Calendar::current(), maker.make()), "answer 1");
    {
        const fixtures::ScopedVariable tz("TZ", "Asia/Tokyo");
        EXPECT_EQ(kept.answer(now, time::Calendar::current(), maker.make()), "answer 2");
        EXPECT_EQ(kept.answer(now, time::Calendar::current(), maker.make()), "answer 2");
    }
    EXPECT_EQ(kept.answer(now, time::Calendar::current(), maker.make()), "answer 3");
    EXPECT_EQ(time::Calendar::current().zoneId(), "America/New_York");
}

}  // namespace
}  // namespace vevu
