// Events on a local day: all-day events keep their dates in every zone,
// timed events overlap the day strictly, and days follow the calendar across
// clock changes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "CalendarTestSupport.hpp"
#include "planning/CalendarEvents.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu {
namespace {

using fixtures::localMs;
using fixtures::newYork;
using fixtures::utcMs;
using fixtures::calendar::eventIds;

struct Zone {
    const char* name;
    int summerOffset;  // hours from UTC in June
};

constexpr Zone kZones[] = {{"America/New_York", -4}, {"Asia/Tokyo", 9}, {"Pacific/Honolulu", -10}};

CalendarEvent timed(std::string id, double startAt, double endAt, std::string title = "") {
    CalendarEvent made;
    made.id = std::move(id);
    made.title = std::move(title);
    made.startAt = startAt;
    made.endAt = endAt;
    return made;
}

CalendarEvent allDay(std::string id, double startAt, double endAt) {
    CalendarEvent made = timed(std::move(id), startAt, endAt);
    made.allDay = true;
    return made;
}

TEST(CalendarDays, AllDayDatesLandOnLocalMidnight) {
    for (const Zone& zone : kZones) {
        const time::Calendar calendar(zone.name);
        // Late in the UTC day is still that UTC date.
        EXPECT_EQ(CalendarEvents::allDayLocal(utcMs(2025, 6, 11), calendar),
                  localMs(2025, 6, 11, 0, 0, zone.summerOffset))
            << zone.name;
        EXPECT_EQ(CalendarEvents::allDayLocal(utcMs(2025, 6, 11, 23, 30), calendar),
                  localMs(2025, 6, 11, 0, 0, zone.summerOffset))
            << zone.name;
    }
    // The day the clocks go forward in New York starts at 00:00 standard time.
    EXPECT_EQ(CalendarEvents::allDayLocal(utcMs(2025, 3, 9), newYork()), localMs(2025, 3, 9, 0, 0, -5));
    EXPECT_TRUE(std::isnan(CalendarEvents::allDayLocal(std::numeric_limits<double>::quiet_NaN(), newYork())));
    EXPECT_EQ(CalendarEvents::allDayLocal(1e300, newYork()), 1e300);  // no such date: the instant itself

    CalendarEvent trip = allDay("trip", utcMs(2025, 6, 11), utcMs(2025, 6, 14));
    EXPECT_EQ(CalendarEvents::eventEndLocal(trip, newYork()), localMs(2025, 6, 14, 0, 0, -4));
    trip.allDay = false;
    EXPECT_EQ(CalendarEvents::eventEndLocal(trip, newYork()), utcMs(2025, 6, 14));
}

TEST(CalendarDays, EventsOnTodayInEveryZone) {
    for (const Zone& zone : kZones) {
        const time::Calendar calendar(zone.name);
        const int h = zone.summerOffset;
        auto local = [h](int day, int hour, int minute = 0) { return localMs(2025, 6, day, hour, minute, h); };
        const std::vector<CalendarEvent> events{
            allDay("all-day-yesterday", utcMs(2025, 6, 10), utcMs(2025, 6, 11)),
            allDay("all-day-tomorrow", utcMs(2025, 6, 12), utcMs(2025, 6, 13)),
            timed("ends-at-the-day-start", local(10, 23), local(11, 0)),
            timed("starts-at-the-day-end", local(12, 0), local(12, 1)),
            timed("over-midnight", local(10, 23, 30), local(11, 0, 30), "b"),
            timed("noon-instant", local(11, 12), local(11, 12)),
            timed("late", local(11, 22), local(12, 2)),
            allDay("all-day-today", utcMs(2025, 6, 11), utcMs(2025, 6, 12)),
            allDay("all-week", utcMs(2025, 6, 9), utcMs(2025, 6, 16)),
            timed("over-midnight-too", local(10, 23, 30), local(11, 1), "a"),
        };
        // By stored start, then title; all-day events by their UTC times,
        // which come after the local midnight east of UTC.
        const std::vector<std::string> expected =
            h < 0 ? std::vector<std::string>{"all-week",      "all-day-today", "over-midnight-too",
                                             "over-midnight", "noon-instant",  "late"}
                  : std::vector<std::string>{"all-week",      "over-midnight-too", "over-midnight",
                                             "all-day-today", "noon-instant",      "late"};
        const std::vector<std::string> shown = eventIds(CalendarEvents::onDay(events, local(11, 10), calendar));
        EXPECT_EQ(shown, expected) << zone.name;
    }
}

TEST(CalendarDays, TheDayFollowsTheCalendarAcrossClockChanges) {
    // 9 March 2025 in New York has 23 hours.
    const std::vector<CalendarEvent> events{
        timed("last-half-hour", localMs(2025, 3, 9, 23, 30, -4), localMs(2025, 3, 10, 0, 0, -4)),
        timed("next-day", localMs(2025, 3, 10, 0, 0, -4), localMs(2025, 3, 10, 0, 30, -4)),
        timed("first-hour", localMs(2025, 3, 9, 0, 0, -5), localMs(2025, 3, 9, 1, 0, -5)),
    };
    EXPECT_EQ(eventIds(CalendarEvents::onDay(events, localMs(2025, 3, 9, 12, 0, -4), newYork())),
              (std::vector<std::string>{"first-hour", "last-half-hour"}));
    EXPECT_TRUE(CalendarEvents::onDay(events, std::numeric_limits<double>::quiet_NaN(), newYork()).empty());
}

}  // namespace
}  // namespace vevu
