// Event colours (account, calendar and palette colours), reference
// calendars and the merged schedule.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CalendarTestSupport.hpp"
#include "planning/CalendarEvents.hpp"

namespace vevu {
namespace {

using fixtures::calendar::eventIds;
using fixtures::calendar::row;
// Checks how an event gets its colour, how reference calendars are told apart and how the two
// groups are merged into one schedule. Account rows go in as raw JSON, with some malformed on
// purpose. colorMap turns them into a lookup table, in which color tries the calendar, then the
// account, and falls back to a hash of the account id. split reads the same rows to divide events
// into own and reference, the two lists that schedule then joins.
CalendarEvent event(std::string id, std::string accountId, std::optional<std::string> calendarId = std::nullopt) {
    CalendarEvent made;
    made.id = std::move(id);
    made.accountId = std::move(accountId);
    made.calendarId = std::move(calendarId);
    return made;
}

TEST(CalendarColors, ColourTextsAreNormalised) {
    struct Case {
        std::optional<std::string> text;
        std::optional<std::string> color;
    };
    // Space around the text is trimmed, letters are lowered and the short form is doubled digit by
    // digit, so "#A1C" becomes "#aa11cc". Other lengths, and a space inside the text, give no
    // colour at all.
    const Case cases[] = {
        {"#118AB2", "#118ab2"},
        {" \n#A1C\t", "#aa11cc"},
        {"118ab2", std::nullopt},  // no "#"
        {"#12345", std::nullopt},
        {"#1234567", std::nullopt},
        {"#12g456", std::nullopt},
        {"# 123456", std::nullopt},
        {"#\uFF11\uFF12\uFF13", std::nullopt},  // full-width digits are no colour
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CalendarEvents::normalizedColor(c.text), c.color) << c.text.value_or("(none)");
    }
}

TEST(CalendarColors, AccountsTakeThePaletteInCreationOrder) {
    // Listed out of order: creation time decides, then the id.
    const JSONArray accounts{
        row({{"id", "acct-late"}, {"createdAt", 300}}),
        row({{"id", "acct-b"}, {"createdAt", "200"}}),  // a time stored as text
        row({{"id", "acct-a"}, {"createdAt", 200}}),
        row({{"id", "acct-own"}, {"createdAt", 100}, {"color", " #118AB2 "}}),
        row({{"id", "acct-bad"}, {"createdAt", 400}, {"color", "teal"}}),
        row({{"createdAt", 0}, {"color", "#000000"}}),  // no id: ignored
    };
    const CalendarColors colors = CalendarEvents::colorMap(accounts);
    // The account with its own colour holds "#118ab2", which is also the palette's first, so the
    // next account starts at the second. The two created at 200 are ordered by id, the text "200"
    // counting as the number. "teal" is no colour, and that account takes its turn in the palette.
    const CalendarColors expected{{"acct-own", "#118ab2"},
                                  {"acct-a", "#e66b43"},
                                  {"acct-b", "#2a9d8f"},
                                  {"acct-late", "#6a4c93"},
                                  {"acct-bad", "#c45c7a"}};
    EXPECT_EQ(colors, expected);
}

TEST(CalendarColors, AfterTenColoursThePaletteStartsAgain) {
    JSONArray plain;
    for (int i = 0; i < 11; ++i) plain.push_back(row({{"id", "acct-" + std::to_string(10 + i)}, {"createdAt", i}}));
    EXPECT_EQ(*findId(CalendarEvents::colorMap(plain), "acct-20"), "#118ab2");  // ten in use: position 0

    JSONArray accounts;
    for (int i = 0; i < 12; ++i) {
        accounts.push_back(row({{"id", "acct-" + std::to_string(10 + i)}, {"createdAt", i}}));
    }
    // Two accounts sharing one own colour count it once.
    accounts.push_back(row({{"id", "acct-same-1"}, {"createdAt", -2}, {"color", "#abcdef"}}));
    // The same colour as the row above once its letters are lowered, so the two add only one to
    // the colours in use.
    accounts.push_back(row({{"id", "acct-same-2"}, {"createdAt", -1}, {"color", "#ABCDEF"}}));
    const CalendarColors colors = CalendarEvents::colorMap(accounts);
    // "#abcdef" is not in the palette and blocks none of it, so the first ten accounts still take
    // positions 0 to 9 in order.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(*findId(colors, "acct-" + std::to_string(10 + i)),
                  CalendarEvents::colors[static_cast<std::size_t>(i)]);
    }
    // Eleven colours are in use then ("#abcdef" and the ten), so position 11
    // modulo 10; after that the set holds no new colour.
    EXPECT_EQ(*findId(colors, "acct-20"), "#e66b43");
    EXPECT_EQ(*findId(colors, "acct-21"), "#e66b43");
}

TEST(CalendarColors, CalendarsMayCarryTheirOwnColours) {
    // The second account holds a text where an object of calendars is expected; it is ignored, and
    // the account still gets its palette colour.
    const JSONArray accounts{
        row({{"id", "acct-1"}, {"calendarColors", row({{"cal-red", "#F00"}, {"cal-bad", "red"}, {"cal-number", 5}})}}),
        row({{"id", "acct-2"}, {"calendarColors", "#00ff00"}}),
    };
    const CalendarColors colors = CalendarEvents::colorMap(accounts);
    EXPECT_EQ(CalendarEvents::color(event("e", "acct-1", "cal-red"), colors), "#ff0000");
    EXPECT_EQ(CalendarEvents::color(event("e", "acct-1", "cal-bad"), colors), "#118ab2");  // the account's
    EXPECT_EQ(CalendarEvents::color(event("e", "acct-1"), colors), "#118ab2");
    EXPECT_EQ(CalendarEvents::color(event("e", "acct-2", "cal-red"), colors), "#e66b43");
    // The three entries are the two accounts and the one calendar with a valid colour. The text
    // "red" and the number 5 are not stored, which is why those calendars fall back to their
    // account.
    EXPECT_EQ(colors.size(), 3u) << "per-calendar colours take no palette colour";
}

TEST(CalendarColors, UnknownAccountsHashToAPaletteColour) {
    // The hash runs over UTF-16 units, wrapping at 2^32: "é" is one unit
    // (233), where its UTF-8 bytes would give position 4; U+1F600 is two
    // units, where its scalar would give position 2.
    struct Case {
        const char* accountId;
        std::string_view color;
    };
    // The single unit 233 modulo ten colours gives position 3, and an empty id gives position 0.
    const Case cases[] = {
        {"acct", CalendarEvents::colors[1]},
        {"\u00e9", CalendarEvents::colors[3]},
        {"\U0001F600x", CalendarEvents::colors[9]},
        {"account-with-a-long-id-1234567890", CalendarEvents::colors[3]},
        {"", CalendarEvents::colors[0]},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CalendarEvents::color(c.accountId, CalendarColors{}), c.color) << c.accountId;
        // The event's calendar id takes no part in the hash, so both forms of color must agree.
        EXPECT_EQ(CalendarEvents::color(event("e", c.accountId, "cal"), CalendarColors{}), c.color) << c.accountId;
    }
}

TEST(CalendarColors, ReferenceCalendarsSplitFromTheUsersOwn) {
    // Only the exact text "reference" counts, so "own" and "Reference" both leave a calendar with
    // the user's own. The last row has no account id and adds no key.
    const JSONArray accounts{
        row({{"id", "acct-1"},
             {"calendarContexts", row({{"holidays", "reference"}, {"work", "own"}, {"odd", "Reference"}})}}),
        row({{"id", "acct-2"}, {"calendarContexts", row({{"team", "reference"}})}}),
        row({{"calendarContexts", row({{"x", "reference"}})}}),
    };
    IdSet expectedKeys;
    expectedKeys.add("acct-1/holidays");
    expectedKeys.add("acct-2/team");
    EXPECT_EQ(CalendarEvents::referenceKeys(accounts).keys(), expectedKeys.keys());

    // The same calendar id under another account is a different calendar: "holidays" of acct-3
    // stays with the user's own, as does an event without a calendar.
    const std::vector<CalendarEvent> events{
        event("holiday", "acct-1", "holidays"), event("work", "acct-1", "work"), event("no-calendar", "acct-1"),
        event("other-account", "acct-3", "holidays"), event("team", "acct-2", "team")};
    const CalendarSplit parts = CalendarEvents::split(events, accounts);
    // Both parts keep the order of the input.
    EXPECT_EQ(eventIds(parts.own), (std::vector<std::string>{"work", "no-calendar", "other-account"}));
    EXPECT_EQ(eventIds(parts.reference), (std::vector<std::string>{"holiday", "team"}));

    // Without any contexts every event is the user's own.
    const CalendarSplit withoutReferences = CalendarEvents::split(events, {row({{"id", "acct-1"}})});
    EXPECT_EQ(eventIds(withoutReferences.own), eventIds(events));
    EXPECT_TRUE(withoutReferences.reference.empty());
}

TEST(CalendarColors, TheScheduleListsAllDayEventsFirst) {
    auto timed = [](const char* id, double startAt, const char* title, bool allDay = false) {
        CalendarEvent made = event(id, "acct");
        made.startAt = startAt;
        made.title = title;
        made.allDay = allDay;
        return made;
    };
    // The all-day trip has the latest start of all and must still come before the timed events.
    // Within each group the start decides, and of the two events at 500 the one titled "a" comes
    // before "b".
    const std::vector<CalendarEvent> own{timed("own-9", 900, "Standup"), timed("own-all-day", 1000, "Trip", true),
                                         timed("own-5", 500, "b")};
    const std::vector<CalendarEvent> reference{timed("ref-holiday", 0, "Holiday", true), timed("ref-5", 500, "a")};
    EXPECT_EQ(eventIds(CalendarEvents::schedule(own, reference)),
              (std::vector<std::string>{"ref-holiday", "own-all-day", "ref-5", "own-5", "own-9"}));
}

}  // namespace
}  // namespace vevu
