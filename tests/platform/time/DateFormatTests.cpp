/*
 * Pins the exact text produced for skeletons, date and time styles, and ranges, across several
 * locales and zones. The functions are called either with a locale and a zone or with a Calendar
 * that carries both. The expected strings depend on the locale data of the ICU in use, down to its
 * special spaces, so a change of that data can alter them. The last tests cover unusable instants,
 * unknown zones and the reuse of cached formatters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>

#include "TimeTestSupport.hpp"
#include "platform/time/DateFormat.hpp"

namespace {

using namespace vevu::time;
using vevu::fixtures::utcMs;

// ICU 72 spaces: U+202F before AM/PM, U+2009 around the dash of a range.
const std::string kNarrowNbsp = "\u202F";
const std::string kThinSpace = "\u2009";

// 2025-12-16 21:05 UTC: 16:05 in New York, 22:05 in Berlin.
const double kEvening = utcMs(2025, 12, 16, 21, 5);

TEST(DateFormat, SkeletonPatternFollowsTheLocale) {
    EXPECT_EQ(patternForSkeleton("MMMd", "en_US"), "MMM d");
    EXPECT_EQ(patternForSkeleton("MMMd", "de_DE"), "d. MMM");
    // A language tag with a hyphen must select the same locale as the underscore form.
    EXPECT_EQ(patternForSkeleton("MMMd", "de-DE"), "d. MMM");
}

TEST(DateFormat, AbbreviatedMonthAndDay) {
    EXPECT_EQ(formatSkeleton(kEvening, "MMMd", "en_US", "America/New_York"), "Dec 16");
    EXPECT_EQ(formatSkeleton(kEvening, "MMMd", "de_DE", "Europe/Berlin"), "16. Dez.");
    EXPECT_EQ(formatSkeleton(kEvening, "MMMd", "fr_FR", "Europe/Paris"), "16 d\u00e9c.");
    EXPECT_EQ(formatSkeleton(kEvening, "EEEMMMd", "en_US", "America/New_York"), "Tue, Dec 16");
}

TEST(DateFormat, TheZoneDecidesTheDay) {
    const double lateInNewYork = utcMs(2025, 12, 17, 3, 0);  // 22:00 on the 16th in New York
    EXPECT_EQ(formatSkeleton(lateInNewYork, "MMMd", "en_US", "America/New_York"), "Dec 16");
    EXPECT_EQ(formatSkeleton(lateInNewYork, "MMMd", "en_US", "UTC"), "Dec 17");
    // The Calendar supplies both settings: its zone puts the instant at 12:00 on the 17th in
    // Tokyo, while its locale keeps the English text.
    EXPECT_EQ(formatSkeleton(lateInNewYork, "MMMd", Calendar("Asia/Tokyo", 1, "en_US")), "Dec 17");
}

TEST(DateFormat, LongDateAndShortTime) {
    EXPECT_EQ(longDate(kEvening, "en_US", "America/New_York"), "December 16, 2025");
    EXPECT_EQ(shortTime(kEvening, "en_US", "America/New_York"), "4:05" + kNarrowNbsp + "PM");
    EXPECT_EQ(shortTime(kEvening, "de_DE", "Europe/Berlin"), "22:05");
    EXPECT_EQ(longDate(kEvening, "de_DE", "Europe/Berlin"), "16. Dezember 2025");

    const Calendar newYork("America/New_York");
    EXPECT_EQ(longDate(kEvening, newYork), "December 16, 2025");
    // 07:00 UTC is the first instant of EDT that day, so the time jumps from 1:59 to 3:00 and
    // never shows 2:00.
    EXPECT_EQ(shortTime(utcMs(2026, 3, 8, 7, 0), newYork), "3:00" + kNarrowNbsp + "AM");
}

TEST(DateFormat, DateAndTimeStylesTogether) {
    EXPECT_EQ(formatStyles(kEvening, FormatStyle::mediumStyle, FormatStyle::shortStyle, "en_US", "America/New_York"),
              "Dec 16, 2025, 4:05" + kNarrowNbsp + "PM");
    EXPECT_EQ(formatStyles(kEvening, FormatStyle::shortStyle, FormatStyle::none, "en_US", "America/New_York"),
              "12/16/25");
    EXPECT_EQ(formatStyles(kEvening, FormatStyle::fullStyle, FormatStyle::none, Calendar("Europe/Berlin")),
              "Tuesday, December 16, 2025");
    // With both parts switched off there is nothing to write, and the result is empty rather than
    // some default form.
    EXPECT_EQ(formatStyles(kEvening, FormatStyle::none, FormatStyle::none, "en_US", "UTC"), "");
}

TEST(DateFormat, TimeRanges) {
    // 14:00 and 15:30 UTC are 9:00 and 10:30 in New York. Both fall in the morning, so AM is
    // written once, after the end.
    EXPECT_EQ(formatInterval(utcMs(2025, 12, 16, 14), utcMs(2025, 12, 16, 15, 30), "jm", "en_US", "America/New_York"),
              "9:00" + kThinSpace + "\u2013" + kThinSpace + "10:30" + kNarrowNbsp + "AM");
    EXPECT_EQ(formatInterval(utcMs(2025, 12, 16, 14), utcMs(2025, 12, 16, 15, 30), "jm",
                             Calendar("Europe/Berlin", 2, "de_DE")),
              "15:00\u201316:30 Uhr");
}

TEST(DateFormat, UnusableInstantsGiveEmptyText) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The last value is finite but beyond the supported range, so a check for NaN and infinity
    // alone would not be enough.
    for (double bad : {nan, inf, -inf, kLatestMs * 2}) {
        EXPECT_EQ(formatSkeleton(bad, "MMMd", "en_US", "UTC"), "");
        EXPECT_EQ(longDate(bad, "en_US", "UTC"), "");
        EXPECT_EQ(shortTime(bad, "en_US", "UTC"), "");
        // The start is usable here, which shows that a bad end alone empties the range.
        EXPECT_EQ(formatInterval(0, bad, "jm", "en_US", "UTC"), "");
    }
}

TEST(DateFormat, AnUnknownZoneFormatsAsGmt) {
    // Formatting is more lenient than Calendar, whose constructor throws for an unknown zone.
    EXPECT_EQ(shortTime(kEvening, "en_US", "Nowhere/Land"), shortTime(kEvening, "en_US", "UTC"));
}

// The per-thread cache must never hand back a formatter of another locale or
// zone, also after it has evicted entries.
TEST(DateFormat, CachedFormattersStayApart) {
    const double noonUtc = utcMs(2025, 12, 16, 12);
    // More (locale, zone, skeleton) combinations than a thread keeps, asked
    // for three times over so that every round refills the cache.
    for (int round = 0; round < 3; ++round) {
        // Noon UTC plus these offsets gives the hours 00 to 23, each once and all on 16 December.
        // A formatter of the wrong zone therefore shows a wrong hour, while the date stays the
        // same; an offset of 12 would roll into the 17th.
        for (int offset = -12; offset <= 11; ++offset) {
            // POSIX-style ids: Etc/GMT-3 is three hours east of UTC.
            const std::string zone =
                "Etc/GMT" + std::string(offset <= 0 ? "+" : "-") + std::to_string(std::abs(offset));
            const int hour = 12 + offset;
            const std::string expected = (hour < 10 ? "0" : "") + std::to_string(hour);
            EXPECT_EQ(formatSkeleton(noonUtc, "HH", "en_GB", zone), expected) << zone;
            // The middle round asks for German with the same zones and skeleton, so a cache that
            // ignored the locale would return the English text of the round before.
            EXPECT_EQ(formatSkeleton(noonUtc, "MMMd", round == 1 ? "de_DE" : "en_US", zone),
                      round == 1 ? "16. Dez." : "Dec 16")
                << zone;
        }
    }
}

}  // namespace
