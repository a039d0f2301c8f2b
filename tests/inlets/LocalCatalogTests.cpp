/*
 * Builds catalogs from small sets of brains, tags, people and calendar events and checks what each
 * list contains and in which order. catalogOf supplies everything but the events and meetingsOf
 * supplies only the events, but both go through LocalCatalog::make with the same key and the New
 * York calendar. Most checks reduce a list to its paths or ids, and whole entries are compared
 * where the other fields matter. The time passed in decides which day counts as today, so the
 * meeting tests move it to reach the days when the clocks change.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "catalog/MentionCatalogTestSupport.hpp"
#include "crypto/VaultEnvelope.hpp"
#include "inlets/LocalCatalog.hpp"
#include "support/BrainFixtures.hpp"
#include "support/KeyFixtures.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu {
namespace {

using fixtures::brainNamed;
using fixtures::localMs;
using fixtures::newYork;
using fixtures::mentions::tag;
using Strings = std::vector<std::string>;

// 11 June 2025, 10:00 in New York (UTC-4).
constexpr double kCatalogNow = localMs(2025, 6, 11, 10, 0, -4);

// The key that seals a title in a test must be the one the catalog opens it with, so both take it
// from here. It is built at the first call and kept, which makes the returned reference valid for
// the rest of the run.
const crypto::SymmetricKey& dataKey() {
    static const crypto::SymmetricKey key = fixtures::keyOf(7);
    return key;
}

// Passes no events and no deleted ids, so the meetings of these catalogs are empty.
LocalCatalog catalogOf(const std::vector<Brain>& brains, const std::vector<Tag>& tags = {},
                       const std::vector<MentionPerson>& people = {},
                       const std::optional<std::string>& defaultBrainId = std::nullopt) {
    return LocalCatalog::make(brains, tags, people, defaultBrainId, {}, {}, dataKey(), kCatalogNow, newYork());
}

// Needs items with a path, as brains and tags have; people and meetings are compared through their
// ids.
template <class Item>
Strings pathsOf(const std::vector<Item>& items) {
    Strings paths;
    for (const Item& item : items) paths.push_back(item.path);
    return paths;
}

// Shows which of several items with equal names or paths came first, which the paths alone could
// not tell.
template <class Item>
Strings idsOf(const std::vector<Item>& items) {
    Strings ids;
    for (const Item& item : items) ids.push_back(item.id);
    return ids;
}

// An empty list of brains stands for a new vault and is filled in, while empty tags and people
// stay empty. The default is one of the listed entries, so a client can rely on finding it there.
TEST(LocalCatalog, ANewVaultOffersTheStarterBrainsWithTheInboxAsDefault) {
    const LocalCatalog catalog = catalogOf({});
    EXPECT_EQ(pathsOf(catalog.brains), (Strings{"inbox", "personal", "research", "work"}));
    EXPECT_EQ(catalog.brains.front(), (CatalogEntry{"brain-inbox", "Inbox", "inbox"}));
    EXPECT_EQ(catalog.defaultBrain, (CatalogEntry{"brain-inbox", "Inbox", "inbox"}));
    EXPECT_TRUE(catalog.tags.empty());
    EXPECT_TRUE(catalog.people.empty());
    EXPECT_TRUE(catalog.meetings.empty());
}

// Children are given before their parents to show that paths do not depend on the input order. A
// path joins the slugs from the outermost brain down: Launch! under Projects under Work gives
// "work/projects/launch".
TEST(LocalCatalog, BrainsCarryTheirNestingPathsAndSortByThem) {
    const LocalCatalog catalog = catalogOf({
        brainNamed("b-launch", "Launch!", "b-projects"),
        brainNamed("b-projects", "Projects", "b-work"),
        brainNamed("b-work", "Work"),
        brainNamed("b-orphan", "Lost & Found", "b-gone"),
        brainNamed("b-punct", "***"),
        brainNamed("b-loop-a", "Alpha", "b-loop-b"),
        brainNamed("b-loop-b", "Beta", "b-loop-a"),
    });
    // A brain whose parent is missing is treated as a top one, as "lost-found" shows. In a loop
    // the walk upwards stops before a brain repeats: Alpha has Beta above it, and Beta's parent is
    // Alpha again, so the path ends as "beta/alpha". Without that stop the walk would not end.
    EXPECT_EQ(catalog.brains, (std::vector<CatalogEntry>{
                                  {"b-punct", "***", ""},  // no slug at all: the empty path sorts first
                                  {"b-loop-b", "Beta", "alpha/beta"},
                                  {"b-loop-a", "Alpha", "beta/alpha"},
                                  {"b-orphan", "Lost & Found", "lost-found"},
                                  {"b-work", "Work", "work"},
                                  {"b-projects", "Projects", "work/projects"},
                                  {"b-launch", "Launch!", "work/projects/launch"},
                              }));
}

// By name the order would be a, b, Zebra, zz, which puts the child after an unrelated tag. By path
// "a/zebra" comes directly after "a".
TEST(LocalCatalog, TagsSortByPathSoANestedTagFollowsItsParent) {
    const LocalCatalog catalog =
        catalogOf({}, {tag("t-zz", "zz"), tag("t-a-child", "Zebra", "t-a"), tag("t-a", "a"), tag("t-b", "b")});
    EXPECT_EQ(pathsOf(catalog.tags), (Strings{"a", "a/zebra", "b", "zz"}));
}

TEST(LocalCatalog, SortingIgnoresCaseButNotAccentsAndKeepsTheOrderOfEquals) {
    const LocalCatalog catalog =
        catalogOf({brainNamed("b-1", "R\u00e9sum\u00e9"), brainNamed("b-2", "Resume"), brainNamed("b-3", "resume")}, {},
                  {{"p-zoe", "Zoe"},
                   {"p-anna-1", "anna"},
                   {"p-aenna", "\u00c4nna"},
                   {"p-anna-2", "Anna"},
                   {"p-anton", "Anton"},
                   {"p-bob", "bob"}});
    // "anna" and "Anna" count as equal and stay in the order given, which takes a stable sort.
    EXPECT_EQ(idsOf(catalog.people), (Strings{"p-anna-1", "p-anna-2", "p-aenna", "p-anton", "p-bob", "p-zoe"}));
    EXPECT_EQ(catalog.people[1], (CatalogPerson{"p-anna-2", "Anna"}));
    // The two plain paths are equal and keep their order; the accented one follows.
    EXPECT_EQ(idsOf(catalog.brains), (Strings{"b-2", "b-3", "b-1"}));
}

// The order of the fallbacks matters: a wanted brain that no longer exists is handled just like
// none being set.
TEST(LocalCatalog, DefaultBrainIsTheWantedOneElseTheInboxElseTheFirstByPath) {
    const std::vector<Brain> withInbox{brainNamed("b-work", "Work"), brainNamed("brain-inbox", "Inbox"),
                                       brainNamed("b-art", "Art")};
    // Work is given first but Art is expected, since "art" sorts before "work". Taking the first
    // brain of the input instead of the sorted list would fail here.
    const std::vector<Brain> withoutInbox{brainNamed("b-work", "Work"), brainNamed("b-art", "Art")};
    struct Case {
        const char* what;
        std::vector<Brain> brains;
        std::optional<std::string> wanted;
        std::string expected;
    };
    const Case cases[] = {
        {"an existing brain", withInbox, "b-work", "b-work"},
        {"a missing brain, inbox present", withInbox, "b-gone", "brain-inbox"},
        {"a missing brain, no inbox", withoutInbox, "b-gone", "b-art"},
        {"none set, inbox present", withInbox, std::nullopt, "brain-inbox"},
        {"none set, no inbox", withoutInbox, std::nullopt, "b-art"},
    };
    for (const Case& c : cases) {
        const LocalCatalog catalog = catalogOf(c.brains, {}, {}, c.wanted);
        EXPECT_EQ(catalog.defaultBrain.id, c.expected) << c.what;
    }
    // The loop compares ids only; this checks that the default also carries its name and path.
    EXPECT_EQ(catalogOf(withInbox, {}, {}, "b-art").defaultBrain, (CatalogEntry{"b-art", "Art", "art"}));
}

// Fills the catalog by hand, so that only the conversion is tested. A list without items must
// appear as an empty array and not be left out, and the times must come out as plain numbers:
// 1.5e12 + 900000 is 1500000900000.
TEST(LocalCatalog, JSONHoldsEveryFieldUnderItsOwnName) {
    LocalCatalog catalog;
    catalog.brains = {{"b-1", "Work", "work"}};
    catalog.people = {{"p-1", "Ann"}};
    catalog.defaultBrain = {"b-1", "Work", "work"};
    catalog.meetings = {{"e-1", "Standup", 1.5e12, 1.5e12 + 900000, false}};
    const JSONValue expected = JSONValue::parse(R"({
        "brains": [{"id": "b-1", "name": "Work", "path": "work"}],
        "tags": [],
        "people": [{"id": "p-1", "name": "Ann"}],
        "defaultBrain": {"id": "b-1", "name": "Work", "path": "work"},
        "meetings": [{"id": "e-1", "title": "Standup", "startAt": 1500000000000, "endAt": 1500000900000,
                      "allDay": false}]})");
    EXPECT_EQ(JSONValue::from(catalog), expected);
}

// --- Meetings ----------------------------------------------------------------

JSONValue event(std::string id, JSONValue startAt, JSONValue endAt, JSONValue title = "Standup") {
    // Times and title are JSON values rather than numbers and text, so a case can pass null, a
    // text or a sealed envelope in their place. There is no allDay field unless a test sets one.
    return JSONObject{{"id", std::move(id)},
                      {"startAt", std::move(startAt)},
                      {"endAt", std::move(endAt)},
                      {"title", std::move(title)}};
}

// Runs the whole catalog with no brains, tags or people and keeps only the meetings.
std::vector<CatalogMeeting> meetingsOf(const JSONArray& events, double now = kCatalogNow,
                                       const std::unordered_set<std::string>& deleted = {}) {
    return LocalCatalog::make({}, {}, {}, std::nullopt, events, deleted, dataKey(), now, newYork()).meetings;
}

Strings meetingIds(const JSONArray& events, double now = kCatalogNow) { return idsOf(meetingsOf(events, now)); }

// A meeting belongs to today when it ends after the first midnight and starts before the next one.
// Touching a midnight is not enough: an end at exactly 0:00 is out, and one a millisecond later is
// in.
TEST(LocalCatalogMeetings, TodayRunsFromMidnightToMidnightStrictOnBothEnds) {
    const double midnight = localMs(2025, 6, 11, 0, 0, -4);
    const double nextMidnight = localMs(2025, 6, 12, 0, 0, -4);
    const JSONArray events = {
        event("over-midnight", localMs(2025, 6, 10, 23, 0, -4), localMs(2025, 6, 11, 1, 0, -4)),
        event("ended-at-midnight", localMs(2025, 6, 10, 23, 0, -4), midnight),
        event("ends-a-moment-later", localMs(2025, 6, 10, 23, 0, -4), midnight + 1),
        event("starts-tomorrow", nextMidnight, nextMidnight + 3600000),
        event("starts-just-before", nextMidnight - 1, nextMidnight + 3600000),
        event("spans-the-day", midnight - 86400000, nextMidnight + 86400000),
        event("yesterday", midnight - 7200000, midnight - 3600000),
    };
    // Ordered by start, so the meeting that began a day earlier leads. The two that start at 23:00
    // have the same title too and keep the order of the input.
    EXPECT_EQ(meetingIds(events),
              (Strings{"spans-the-day", "over-midnight", "ends-a-moment-later", "starts-just-before"}));
}

TEST(LocalCatalogMeetings, DaysWhenTheClocksChangeLast23And25Hours) {
    // 9 March 2025 has 23 hours in New York; 2 November 2025 has 25.
    const double shortDay = localMs(2025, 3, 9, 12, 0, -4);
    // The day ends at the next midnight of the calendar, not 24 hours after the last one. Adding
    // 24 hours to 0:00 on 9 March would reach 1:00 on 10 March and let in the meeting at 0:30.
    const JSONArray spring = {
        event("late-evening", localMs(2025, 3, 9, 23, 30, -4), localMs(2025, 3, 9, 23, 45, -4)),
        event("next-day-00-30", localMs(2025, 3, 10, 0, 30, -4), localMs(2025, 3, 10, 1, 0, -4)),
    };
    EXPECT_EQ(meetingIds(spring, shortDay), (Strings{"late-evening"}));

    const double longDay = localMs(2025, 11, 2, 12, 0, -5);
    // The reverse case: 24 hours after the first midnight it is only 23:00 on the same day, so a
    // fixed length would lose the meeting at 23:30. The first hour still has the summer offset of
    // -4.
    const JSONArray autumn = {
        event("first-hour", localMs(2025, 11, 2, 0, 15, -4), localMs(2025, 11, 2, 0, 45, -4)),
        event("late-evening", localMs(2025, 11, 2, 23, 30, -5), localMs(2025, 11, 2, 23, 45, -5)),
        event("next-day", localMs(2025, 11, 3, 0, 0, -5), localMs(2025, 11, 3, 1, 0, -5)),
    };
    EXPECT_EQ(meetingIds(autumn, longDay), (Strings{"first-hour", "late-evening"}));
}

// A row that fails is skipped without affecting the others. The ids and times of the rows are
// otherwise good, so each drops out for the one reason it is named after.
TEST(LocalCatalogMeetings, RowsThatCannotBeReadAreLeftOut) {
    const double start = localMs(2025, 6, 11, 9, 0, -4);
    const double end = start + 1800000;
    // Goes through an integer because std::to_string of a double would add six decimals.
    const std::string startText = std::to_string(static_cast<long long>(start));
    const std::string endText = std::to_string(static_cast<long long>(end));
    // event always sets all four fields, so a missing one has to be erased afterwards. That
    // differs from a field holding null, which has a row of its own.
    JSONValue noStart = event("no-start", 0, end);
    noStart.objectValue()->erase("startAt");
    JSONValue noTitle = event("no-title", start, end);
    noTitle.objectValue()->erase("title");
    // A time may be a number or a text that is a number throughout; "1.7496468e12" is the same
    // instant as start. The end of these rows lies within today, so a start quietly read as 0 or 1
    // from a word, true or null would still overlap the day and show up in the result.
    const JSONArray events = {
        event("numbers", start, end),
        event("numeric-texts", startText, endText),
        event("exponent-text", "1.7496468e12", endText),
        event("deleted", start, end),
        event("", start, end),
        JSONObject{{"id", 42}, {"startAt", start}, {"endAt", end}, {"title", "x"}},
        noStart,
        noTitle,
        event("spaced-text", " " + startText, endText),
        event("word-text", "soon", endText),
        event("bool-start", true, end),
        event("infinite-texts", "-inf", "inf"),
        event("hexadecimal-text", "0x197600000000", endText),
        event("null-start", nullptr, end),
        "not an object",
        JSONValue(JSONArray{}),
    };
    const std::vector<CatalogMeeting> meetings = meetingsOf(events, kCatalogNow, {"deleted"});
    EXPECT_EQ(idsOf(meetings), (Strings{"numbers", "numeric-texts", "exponent-text"}));
    // Times sent as text come out as numbers, and an event without an allDay field counts as not
    // lasting all day.
    EXPECT_EQ(meetings[1], (CatalogMeeting{"numeric-texts", "Standup", start, end, false}));
}

// Clear and sealed titles are trimmed alike, and an event without a readable, non-blank title is
// left out altogether rather than listed without one.
TEST(LocalCatalogMeetings, TitlesAreClearOrOpenedWithTheDataKey) {
    const double start = localMs(2025, 6, 11, 9, 0, -4);
    const double end = start + 1800000;
    const crypto::SymmetricKey otherKey = fixtures::keyOf(8);
    // Sealed with the right key and changed only in its version, so it is the version check that
    // must refuse it.
    JSONValue invalidEnvelope = Vault::encrypt("Hidden", dataKey()).toJSON();
    invalidEnvelope.objectValue()->set("v", 2);
    // The sealed meeting starts a millisecond after the clear one to fix their order. The title
    // that is not UTF-8 opens correctly with the key, so its text has to be checked after
    // decryption too.
    const JSONArray events = {
        event("clear", start, end, "  Design review \n"),
        event("sealed", start + 1, end, Vault::encrypt(" Board meeting ", dataKey()).toJSON()),
        event("blank", start, end, " \n\t"),
        event("sealed-blank", start, end, Vault::encrypt("  ", dataKey()).toJSON()),
        event("other-key", start, end, Vault::encrypt("Secret", otherKey).toJSON()),
        event("invalid-envelope", start, end, invalidEnvelope),
        event("not-utf8", start, end, Vault::encrypt(std::string("\xff\xfe", 2), dataKey()).toJSON()),
        event("number", start, end, 7),
        event("null", start, end, nullptr),
        event("half-envelope", start, end, JSONObject{{"v", 1}, {"iv", "AAAA"}}),
    };
    const std::vector<CatalogMeeting> meetings = meetingsOf(events);
    // Stops the test here on a mismatch, because the lines below index into the list.
    ASSERT_EQ(idsOf(meetings), (Strings{"clear", "sealed"}));
    EXPECT_EQ(meetings[0].title, "Design review");
    EXPECT_EQ(meetings[1].title, "Board meeting");
}

// The start counts before the title: "zulu" at eight comes before "alpha" at nine.
TEST(LocalCatalogMeetings, SortByStartThenTitleIgnoringCase) {
    const double nine = localMs(2025, 6, 11, 9, 0, -4);
    const double eight = localMs(2025, 6, 11, 8, 0, -4);
    JSONValue allDay = event("all-day", localMs(2025, 6, 11, 0, 0, -4), localMs(2025, 6, 12, 0, 0, -4), "Holiday");
    allDay.objectValue()->set("allDay", true);
    JSONValue textTrue = event("text-true", nine, nine + 60000, "alpha");
    textTrue.objectValue()->set("allDay", "true");
    // "alpha" and "Alpha" start together and are equal apart from case, so they keep the input
    // order; sorting by bytes would put "Alpha" first. "beta" is given before them and must move
    // behind.
    const JSONArray events = {
        event("beta", nine, nine + 60000, "beta"),    textTrue, event("Alpha", nine, nine + 60000, "Alpha"),
        event("early", eight, eight + 60000, "zulu"), allDay,
    };
    const std::vector<CatalogMeeting> meetings = meetingsOf(events);
    EXPECT_EQ(idsOf(meetings), (Strings{"all-day", "early", "text-true", "Alpha", "beta"}));
    EXPECT_TRUE(meetings[0].allDay);
    EXPECT_FALSE(meetings[2].allDay);  // the text "true" is not true
}

}  // namespace
}  // namespace vevu
