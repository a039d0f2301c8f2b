// Reading calendar event rows: which rows become events, how each field
// falls back, tombstones, sealed fields and the accounts that keep events.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CalendarTestSupport.hpp"
#include "crypto/VaultEnvelope.hpp"
#include "model/VaultSnapshot.hpp"
#include "planning/CalendarEvents.hpp"
#include "support/KeyFixtures.hpp"

namespace vevu {
namespace {

using fixtures::calendar::eventIds;
using fixtures::calendar::row;
// The key is built on the first call and then shared, so it does not depend on the order in which
// globals are initialised. Rows are sealed with it by default and every read here uses it.
const SymmetricKey& vaultKey() {
    static const SymmetricKey key = fixtures::keyOf(7);
    return key;
}

// Gives the encrypted envelope in its JSON form, as a row field would hold it. Passing another key
// makes a field that reading with vaultKey() cannot open.
JSONValue sealed(std::string_view text, const SymmetricKey& key = vaultKey()) {
    return Vault::encrypt(text, key).toJSON();
}

// Reads a single row with no tombstones, so an empty result means that the row itself was
// rejected.
std::optional<CalendarEvent> readOne(const JSONValue& one) {
    const std::vector<CalendarEvent> events = CalendarEvents::read(JSONArray{one}, {}, vaultKey());
    if (events.empty()) return std::nullopt;
    return events.front();
}

TEST(CalendarEventRows, AFullRowReadsEveryField) {
    // Mixes the accepted forms on purpose: sealed and plain text side by side, and times both as a
    // number and as text. The attendee without an address must vanish, while the one whose name is
    // the number 5 must stay, without a name.
    const JSONValue full = row({
        {"id", "ev-1"},
        {"accountId", "acct-1"},
        {"calendarId", "cal-work"},
        {"uid", "uid-77"},
        {"title", sealed("Planning")},
        {"description", "Bring the numbers"},
        {"location", sealed("Room 4")},
        {"startAt", 1749650400000.0},
        {"endAt", "1749654000000"},
        {"allDay", false},
        {"attendees", JSONArray{row({{"email", "ana@example.com"}, {"name", "Ana"}, {"status", "accepted"}}),
                                row({{"name", "No address"}}), row({{"email", "bo@example.com"}, {"name", 5}})}},
        {"url", "https://meet.example.com/x"},
        {"updatedAt", 1749000000000.0},
    });
    const CalendarEvent expected{
        .id = "ev-1",
        .accountId = "acct-1",
        .calendarId = "cal-work",
        .uid = "uid-77",
        .title = "Planning",
        .description = "Bring the numbers",
        .location = "Room 4",
        .startAt = 1749650400000.0,
        .endAt = 1749654000000.0,
        .allDay = false,
        .attendees = {CalendarAttendee{"ana@example.com", "Ana", "accepted"}, CalendarAttendee{"bo@example.com"}},
        .url = "https://meet.example.com/x",
        .updatedAt = 1749000000000.0,
    };
    EXPECT_EQ(readOne(full), expected);
}

// Id, start and title are the fields with no fallback. A start given as text must be a finite
// decimal number from its first character to its last, so blanks, "inf", "0x10" and the
// overflowing "1e400" all drop the row. An empty title is accepted, as the base row of the next
// test shows; only a missing, non-text or unopenable one counts as absent.
TEST(CalendarEventRows, ARowWithoutIdStartOrTitleIsLeftOut) {
    struct Case {
        const char* name;
        JSONValue row;
    };
    const Case cases[] = {
        {"no id", row({{"startAt", 1}, {"title", "t"}})},
        {"an id that is no text", row({{"id", 12}, {"startAt", 1}, {"title", "t"}})},
        {"no start", row({{"id", "e"}, {"title", "t"}})},
        {"a start with a blank before it", row({{"id", "e"}, {"startAt", " 1749650400000"}, {"title", "t"}})},
        {"a start with a blank after it", row({{"id", "e"}, {"startAt", "1749650400000 "}, {"title", "t"}})},
        {"a start that is no number", row({{"id", "e"}, {"startAt", "soon"}, {"title", "t"}})},
        {"a start of bool", row({{"id", "e"}, {"startAt", true}, {"title", "t"}})},
        {"an infinite start", row({{"id", "e"}, {"startAt", "inf"}, {"title", "t"}})},
        {"a start that is not a number", row({{"id", "e"}, {"startAt", "nan"}, {"title", "t"}})},
        {"a start beyond a double", row({{"id", "e"}, {"startAt", "1e400"}, {"title", "t"}})},
        {"a hexadecimal start", row({{"id", "e"}, {"startAt", "0x10"}, {"title", "t"}})},
        {"no title", row({{"id", "e"}, {"startAt", 1}})},
        {"a title that is no text", row({{"id", "e"}, {"startAt", 1}, {"title", 3}})},
        {"a sealed title that does not open",
         row({{"id", "e"}, {"startAt", 1}, {"title", sealed("t", fixtures::keyOf(9))}})},
        {"not an object", JSONValue("ev-1")},
    };
    for (const Case& c : cases) EXPECT_EQ(readOne(c.row), std::nullopt) << c.name;
}

TEST(CalendarEventRows, OtherFieldsFallBack) {
    struct Case {
        const char* name;
        JSONValue row;
        std::function<bool(const CalendarEvent&)> holds;
    };
    // Starts from the smallest row that is still read and lays the case's fields over it. The
    // start is the text "+1000", so each case also relies on a leading plus being accepted.
    auto base = [](std::initializer_list<JSONObject::Member> more) {
        JSONObject object{{"id", "e"}, {"startAt", "+1000"}, {"title", ""}};
        for (const auto& [key, value] : more) object.set(key, value);
        return JSONValue(object);
    };
    const Case cases[] = {
        {"a bare row", base({}),
         [](const CalendarEvent& e) {
             // The missing end takes the value of the start, 1000, and not 0.
             return e.title.empty() && e.startAt == 1000 && e.endAt == 1000 && e.accountId.empty() && !e.calendarId &&
                    e.uid.empty() && !e.description && !e.location && !e.url && !e.allDay && e.attendees.empty() &&
                    e.updatedAt == 0;
         }},
        {"an end that is no number is the start", base({{"endAt", "nan"}}),
         [](const CalendarEvent& e) { return e.endAt == 1000; }},
        {"an infinite update time is 0", base({{"updatedAt", "-inf"}}),
         [](const CalendarEvent& e) { return e.updatedAt == 0; }},
        {"allDay as the number 1 is false", base({{"allDay", 1}}), [](const CalendarEvent& e) { return !e.allDay; }},
        {"allDay as text is false", base({{"allDay", "true"}}), [](const CalendarEvent& e) { return !e.allDay; }},
        {"allDay true", base({{"allDay", true}}), [](const CalendarEvent& e) { return e.allDay; }},
        {"ids that are no text fall back", base({{"accountId", 4}, {"calendarId", JSONValue()}, {"uid", false}}),
         [](const CalendarEvent& e) { return e.accountId.empty() && !e.calendarId && e.uid.empty(); }},
        {"a sealed description that does not open is absent",
         base({{"description", sealed("secret", fixtures::keyOf(9))}}),
         [](const CalendarEvent& e) { return !e.description; }},
        {"attendees as the text of a JSON array",
         base({{"attendees", R"([{"email":"a@x.org"},{"email":"b@x.org","status":"declined"}])"}}),
         [](const CalendarEvent& e) {
             return e.attendees == std::vector<CalendarAttendee>{{"a@x.org"}, {"b@x.org", std::nullopt, "declined"}};
         }},
        {"attendees sealed", base({{"attendees", sealed(R"([{"email":"c@x.org"}])")}}),
         [](const CalendarEvent& e) { return e.attendees == std::vector<CalendarAttendee>{{"c@x.org"}}; }},
        {"attendees as text that is no JSON", base({{"attendees", "[{"}}),
         [](const CalendarEvent& e) { return e.attendees.empty(); }},
        {"attendees as an object", base({{"attendees", sealed(R"({"email":"c@x.org"})")}}),
         [](const CalendarEvent& e) { return e.attendees.empty(); }},
    };
    for (const Case& c : cases) {
        const std::optional<CalendarEvent> event = readOne(c.row);
        // Must be an ASSERT: the next line dereferences the event, which is empty if the row was
        // dropped.
        ASSERT_TRUE(event) << c.name;
        EXPECT_TRUE(c.holds(*event)) << c.name;
    }
}

// An event survives its tombstone only if its updatedAt is strictly greater than the time of
// deletion. A missing updatedAt counts as 0, so "never-changed" stays deleted even by a tombstone
// at 0.
TEST(CalendarEventRows, OnlyAChangeAfterTheDeletionBringsAnEventBack) {
    auto event = [](const char* id, std::optional<JSONValue> updatedAt) {
        JSONObject object{{"id", id}, {"startAt", 5}, {"title", id}};
        // The key is left out altogether when there is no time, so the row tests a missing field
        // and not a null one.
        if (updatedAt) object.set("updatedAt", *updatedAt);
        return JSONValue(object);
    };
    const JSONArray rows{
        event("same-time", 1000), event("a-millisecond-later", 1001), event("never-changed", std::nullopt),
        event("as-text", "1001"), event("twice-deleted", 1500),       event("untouched", std::nullopt)};
    // "twice-deleted" changed at 1500, after the deletion at 1000 but before the one at 2000, so
    // the later deletion keeps it out. "untouched" has no tombstone and needs no update time.
    const std::vector<Tombstone> deleted{Tombstone("same-time", 1000),     Tombstone("a-millisecond-later", 1000),
                                         Tombstone("never-changed", 0),    Tombstone("as-text", 1000),
                                         Tombstone("twice-deleted", 1000), Tombstone("twice-deleted", 2000)};
    // The starts are all 5 and the titles equal the ids, so the expected order is that of the ids.
    EXPECT_EQ(eventIds(CalendarEvents::read(rows, deleted, vaultKey())),
              (std::vector<std::string>{"a-millisecond-later", "as-text", "untouched"}));
}

TEST(CalendarEventRows, EventsComeByStartThenTitle) {
    auto event = [](const char* id, double startAt, const char* title) {
        return row({{"id", id}, {"startAt", startAt}, {"title", title}});
    };
    // Equal starts order titles by UTF-16 units: U+1F600 before U+E000.
    const JSONArray rows{event("late", 300, "A"), event("private-use", 100, "\uE000"), event("b", 100, "b"),
                         event("emoji", 100, "\U0001F600"), event("early", 50, "z")};
    // In UTF-16, U+1F600 begins with the surrogate D83D, which is below E000. Comparing the UTF-8
    // bytes would reverse the two, since F0 is above EE, so a plain std::string comparison of
    // titles would fail here.
    EXPECT_EQ(eventIds(CalendarEvents::read(rows, {}, vaultKey())),
              (std::vector<std::string>{"early", "b", "emoji", "private-use", "late"}));
}

// Reading a whole snapshot also filters by account: an event stays only if its accountId is the id
// of a calendar or mail account row.
TEST(CalendarEventRows, ASnapshotKeepsEventsOfTheAccountsItHolds) {
    auto event = [](const char* id, const char* accountId) {
        return row({{"id", id}, {"accountId", accountId}, {"startAt", 1}, {"title", id}});
    };
    VaultSnapshot snapshot;
    snapshot.calendarEvents = {event("calendar", "acct-cal"), event("mail", "acct-mail"), event("gone", "acct-gone"),
                               event("none", ""), event("deleted", "acct-cal")};
    snapshot.deletedCalendarEvents = {Tombstone("deleted", 10)};
    EXPECT_TRUE(CalendarEvents::read(snapshot, vaultKey()).empty()) << "no account rows, no events";

    // Only the first row counts as an account. The number 5 is no usable id, and the bare text
    // "acct-gone" is not an object, so the event of that account stays out.
    snapshot.calendarAccounts = {row({{"id", "acct-cal"}}), row({{"id", 5}}), JSONValue("acct-gone")};
    snapshot.mailAccounts = {row({{"id", "acct-mail"}})};
    // "deleted" belongs to a held account but has no update time, so its tombstone at 10 still
    // removes it.
    EXPECT_EQ(eventIds(CalendarEvents::read(snapshot, vaultKey())), (std::vector<std::string>{"calendar", "mail"}));
}

TEST(CalendarEventRows, AttendeesCodeAsJSON) {
    const CalendarAttendee full{"ana@example.com", "Ana", "accepted"};
    EXPECT_EQ(CalendarAttendee::fromJSON(full.toJSON()), full);
    // Absent fields are left out of the JSON, not written as null, although reading accepts a null
    // name as absent.
    EXPECT_EQ(CalendarAttendee{"bo@example.com"}.toJSON(), row({{"email", "bo@example.com"}}));
    try {
        (void)CalendarAttendee::fromJSON(row({{"name", "Ana"}}));
        // Reached only if decoding did not throw; without it the test would pass silently in that
        // case.
        ADD_FAILURE() << "an attendee needs an address";
    } catch (const JSONDecodeError& error) {
        EXPECT_EQ(error.kind(), JSONDecodeError::Kind::keyNotFound);
    }
    EXPECT_EQ(CalendarAttendee::fromJSON(row({{"email", "c@x.org"}, {"name", JSONValue()}})).name, std::nullopt);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((CalendarAttendee{"ana@example.com", "  Ana \n"}.label()), "Ana");
    EXPECT_EQ((CalendarAttendee{"ana@example.com", " \n"}.label()), "ana@example.com");
}

}  // namespace
}  // namespace vevu
