// Day markers: their value in a calendar, and rewriting them in a text.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "CaptureTestSupport.hpp"
#include "parsing/CaptureParser.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu {
namespace {

using fixtures::localMs;
using fixtures::newYork;

TEST(CaptureDays, ParseIsoDay) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    // A day is read as its local noon, five hours behind UTC in winter and four in summer. Exactly
    // three numbers are needed, and a day that does not exist, such as 30 February, must fail
    // instead of rolling over into March. The two long years exceed 32 and 64 bits, so neither may
    // wrap round into a plausible year.
    for (const Case& c : std::vector<Case>{{"2024-02-29", localMs(2024, 2, 29, 12, 0, -5)},
                                           {"2025-07-04", localMs(2025, 7, 4, 12, 0, -4)},
                                           // Parts are plain integers; empty parts between hyphens drop out.
                                           {"2025-1-5", localMs(2025, 1, 5, 12, 0, -5)},
                                           {"2025--01-05", localMs(2025, 1, 5, 12, 0, -5)},
                                           {"2025-02-30", std::nullopt},
                                           {"2025-13-01", std::nullopt},
                                           {"2025-00-10", std::nullopt},
                                           {"0000-01-01", std::nullopt},
                                           {"2025-01", std::nullopt},
                                           {"2025-01-05-01", std::nullopt},
                                           {"2025-0x1-05", std::nullopt},
                                           {"2025- 01-05", std::nullopt},
                                           {"99999999999-01-01", std::nullopt},
                                           {"99999999999999999999-01-01", std::nullopt},
                                           {"", std::nullopt}}) {
        EXPECT_EQ(CaptureParser::parseIsoDay(c.text, newYork()), c.expected) << c.text;
    }
}

TEST(CaptureDays, NoonIsInTheCalendarsZone) {
    // The same date gives a different instant in each zone, so the calendar passed in must be the
    // one used, both here and when a whole text is parsed.
    EXPECT_EQ(CaptureParser::parseIsoDay("2025-06-11", time::Calendar("Europe/Berlin")),
              localMs(2025, 6, 11, 12, 0, 2));
    EXPECT_EQ(CaptureParser::parse("!2025-06-11 x", time::Calendar("Europe/London")).datedAt,
              localMs(2025, 6, 11, 12, 0, 1));
    // Both clock-change days have a noon.
    EXPECT_EQ(CaptureParser::parseIsoDay("2025-03-09", newYork()), localMs(2025, 3, 9, 12, 0, -4));
    // The clocks change in the early morning, so noon already has the new offset: -4 on the March
    // day and -5 on this one.
    EXPECT_EQ(CaptureParser::parseIsoDay("2025-11-02", newYork()), localMs(2025, 11, 2, 12, 0, -5));
}

TEST(CaptureDays, ADayTheZoneSkippedNamesNoDay) {
    // Samoa moved across the date line and had no 30 December 2011.
    const time::Calendar apia("Pacific/Apia");
    // The date is well formed and exists in the ordinary calendar; only the zone's own history
    // rules it out.
    EXPECT_EQ(CaptureParser::parseIsoDay("2011-12-30", apia), std::nullopt);
    EXPECT_TRUE(CaptureParser::parseIsoDay("2011-12-31", apia).has_value());
}

TEST(CaptureDays, SetDate) {
    struct Case {
        const char* text;
        // A value replaces the day in every marker that is read; an empty optional removes those
        // markers.
        std::optional<std::string> iso;
        const char* expected;
    };
    // Setting a day never adds a marker, so "call" comes back unchanged. Markers in backticks, or
    // glued to a plain word, are left alone in both modes. In the row with three lines, the first
    // marker takes the tab behind it and the second takes the blanks in front of it, while both
    // line breaks stay.
    for (const Case& c :
         std::vector<Case>{{"call !2025-01-05", "2025-02-01", "call !2025-02-01"},
                           {"!2025-01-05 call !2025-01-06", "2025-02-01", "!2025-02-01 call !2025-02-01"},
                           {"call", "2025-02-01", "call"},
                           {"call `!2025-01-05` !2025-01-06", "2025-02-01", "call `!2025-01-05` !2025-02-01"},
                           {"call x!2025-01-05", "2025-02-01", "call x!2025-01-05"},
                           // Read once the brain, repeat or trigger before it is gone.
                           {"call /work!2025-01-05", "2025-02-01", "call /work!2025-02-01"},
                           {"todo:~daily!2025-01-05 x", "2025-02-01", "todo:~daily!2025-02-01 x"},
                           {"call !2025-01-05 now", std::nullopt, "call now"},
                           {"!2025-01-05 call", std::nullopt, "call"},
                           {"a\n!2025-01-05\tb\n  !2025-01-06", std::nullopt, "a\nb\n"},
                           {"call `!2025-01-05`", std::nullopt, "call `!2025-01-05`"},
                           {"call", std::nullopt, "call"},
                           // The day goes in as written, never as a replacement template.
                           {"call !2025-01-05", "$0\\1", "call !$0\\1"}}) {
        EXPECT_EQ(CaptureParser::setDate(c.text, c.iso), c.expected) << c.text;
    }
}

// Clearing the day leaves no day to read, however the markers stand.
TEST(CaptureDays, ClearingTheDayRemovesEveryMarker) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Where markers are glued together, the second can be read only once the first is gone, so a
    // single search for separate markers would leave it behind. At a line start just one blank is
    // taken, which is why "!2025-01-05  x" keeps a space. A no-break space lets a marker begin but
    // is not removed with it.
    for (const Case& c : std::vector<Case>{
             {"!2025-01-05 !2025-01-06 call", "call"},
             {"a\n!2025-01-05\t!2025-01-06", "a\n"},
             {"!2025-01-05!2025-01-06 call", "call"},
             {"a\n !2025-01-05!2025-01-06", "a\n"},
             {"!2025-01-05  x", " x"},
             // Glued behind text that reading removes first.
             {"x ~daily!2025-01-05", "x ~daily"},
             {"x ~Weekly/work!2025-01-05!2025-01-06 y", "x ~Weekly/work y"},
             {"call /work/a/b!2025-01-05", "call /work/a/b"},
             {"todo:!2025-01-05 call", "todo: call"},
             {"a\n  - [ ]/home!2025-01-05 b", "a\n  - [ ]/home b"},
             {"a\u00a0!2025-01-05 b", "a\u00a0 b"},
             {"todo: call mom /work/cEllipsi!2025-03-04 ~weekly", "todo: call mom /work/cEllipsi ~weekly"}}) {
        const std::string cleared = CaptureParser::setDate(c.text, std::nullopt);
        EXPECT_EQ(cleared, c.expected) << c.text;
        // Parsing the cleared text again catches a marker that becomes readable only because
        // another was removed.
        EXPECT_EQ(CaptureParser::parse(cleared, newYork()).datedAt, std::nullopt) << c.text;
    }
}

// Text that only looks like a day stays: the parser never reads it.
TEST(CaptureDays, ClearingKeepsWhatIsNoMarker) {
    for (const char* text : {"call x!2025-01-05", "call todo:!2025-01-05", "x /a/b/c/d!2025-01-05",
                             "x ~dailyx!2025-01-05", "x ~daily~weekly!2025-01-05"}) {
        // Parsing and clearing must agree on what a marker is. If clearing were more generous, it
        // would delete words the parser treats as plain text.
        EXPECT_EQ(CaptureParser::parse(text, newYork()).datedAt, std::nullopt) << text;
        EXPECT_EQ(CaptureParser::setDate(text, std::nullopt), text);
    }
}

TEST(CaptureDays, IsoDay) {
    EXPECT_EQ(CaptureParser::isoDay(localMs(2025, 3, 9, 12, 0, -4), newYork()), "2025-03-09");
    // 03:00 UTC on 9 March is the 8th in New York and the 9th in Berlin.
    const double instant = localMs(2025, 3, 9, 3, 0, 0);
    // With the winter offsets, 03:00 UTC is 22:00 on the evening before in New York and 04:00 in
    // Berlin.
    EXPECT_EQ(CaptureParser::isoDay(instant, newYork()), "2025-03-08");
    EXPECT_EQ(CaptureParser::isoDay(instant, time::Calendar("Europe/Berlin")), "2025-03-09");
    // NaN names no instant, so it gives a fixed placeholder. Its zero month is one that
    // parseIsoDay refuses.
    EXPECT_EQ(CaptureParser::isoDay(std::numeric_limits<double>::quiet_NaN(), newYork()), "0000-00-00");
    // isoDay and setDate round-trip through parseIsoDay.
    const std::string day = CaptureParser::isoDay(localMs(2030, 12, 31, 23, 59, -5), newYork());
    // Only the day survives the round trip: 23:59 goes in and noon of the same day comes out. The
    // late hour also shows that the day is taken in local time, since in UTC it is already 1
    // January.
    EXPECT_EQ(CaptureParser::parseIsoDay(day, newYork()), localMs(2030, 12, 31, 12, 0, -5));
}

}  // namespace
}  // namespace vevu
