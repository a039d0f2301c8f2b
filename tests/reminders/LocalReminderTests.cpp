/*
 * Checks how a LocalReminder turns its fields into the strings that stand for it outside the
 * program, and how it reads one back. A request id is built from the reminder's id, and entityId
 * undoes it. The user info and the arm signature both start from fireAt in milliseconds, but the
 * first keeps fractions of a second while the second rounds them away. Equality works on the raw
 * fields, so it can tell reminders apart that share a signature.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "reminders/LocalReminder.hpp"

namespace vevu {
namespace {

// The default fireAt is 1765900800 seconds in milliseconds, which is why that number comes back in
// the expected strings below. Title, body and timeSensitive are fixed, so two reminders made from
// equal arguments compare equal.
LocalReminder noteReminder(std::string id, std::optional<std::string> noteId, double fireAt = 1765900800000.0,
                           bool completable = true) {
    return LocalReminder{
        .id = std::move(id),
        .noteId = std::move(noteId),
        .title = "Vevu",
        .body = "Call Ann",
        .fireAt = fireAt,
        .completable = completable,
        .timeSensitive = true,
    };
}

TEST(LocalReminderIds, RequestIdAndCategory) {
    EXPECT_EQ(noteReminder("td-1", std::nullopt).requestId(), "vevu.local.td-1");
    EXPECT_EQ(noteReminder("td-1.check-on", std::nullopt).requestId(), "vevu.local.td-1.check-on");
    EXPECT_EQ(noteReminder("td-1", std::nullopt, 0, true).categoryIdentifier(), "vevu.todo");
    EXPECT_EQ(noteReminder("note-1", "note-1", 0, false).categoryIdentifier(), "");
}

// The prefix is matched exactly, with its case and its final dot, and then at most one suffix is
// removed. An empty remainder gives no id: "vevu.local..check-on" loses its prefix to become
// ".check-on", then its suffix, and nothing is left.
TEST(LocalReminderIds, EntityIdDropsThePrefixAndTheCheckOnSuffix) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"vevu.local.td-1", "td-1"},
        {"vevu.local.td-1.check-on", "td-1"},
        {"vevu.local.note-1", "note-1"},
        {"vevu.local.a.check-on.check-on", "a.check-on"},  // only one suffix goes
        {"vevu.local.", std::nullopt},
        {"vevu.local..check-on", std::nullopt},
        {"vevu.localtd-1", std::nullopt},
        {"other.td-1", std::nullopt},
        {"", std::nullopt},
        {"VEVU.LOCAL.td-1", std::nullopt},
    };
    for (const auto& [requestId, expected] : cases)
        EXPECT_EQ(LocalReminder::entityId(requestId), expected) << requestId;
    // isCheckOn takes the reminder's own id, without the request prefix, and looks only at its
    // ending. The bare suffix therefore counts as a check-on, although entityId finds no entity in
    // it.
    EXPECT_TRUE(LocalReminder::isCheckOn("td-1.check-on"));
    EXPECT_TRUE(LocalReminder::isCheckOn(".check-on"));
    EXPECT_FALSE(LocalReminder::isCheckOn("td-1.check-on "));
    EXPECT_FALSE(LocalReminder::isCheckOn("check-on"));
}

TEST(LocalReminderUserInfo, CarriesTheThoughtTheTodoAndTheFireTimeInSeconds) {
    struct Case {
        LocalReminder reminder;
        JSONObject expected;
    };
    const Case cases[] = {
        // A thought's own reminder: no todo key.
        {noteReminder("note-1", "note-1"), {{"vevu.noteId", "note-1"}, {"vevu.fireAt", "1765900800.0"}}},
        // A todo without a thought.
        {noteReminder("td-1", std::nullopt), {{"vevu.todoId", "td-1"}, {"vevu.fireAt", "1765900800.0"}}},
        // A todo in a thought: both.
        {noteReminder("td-1", "note-1"),
         {{"vevu.noteId", "note-1"}, {"vevu.todoId", "td-1"}, {"vevu.fireAt", "1765900800.0"}}},
        // An empty note id is no thought, and does not equal the id.
        {noteReminder("td-1", ""), {{"vevu.todoId", "td-1"}, {"vevu.fireAt", "1765900800.0"}}},
        // A check-on names the await's todo, without the suffix.
        {noteReminder("td-1.check-on", std::nullopt), {{"vevu.todoId", "td-1"}, {"vevu.fireAt", "1765900800.0"}}},
        // An id that gives no entity id stands for itself.
        {noteReminder(".check-on", std::nullopt), {{"vevu.todoId", ".check-on"}, {"vevu.fireAt", "1765900800.0"}}},
        // Fractions are written in the shortest form that reads back.
        {noteReminder("td-1", std::nullopt, 1765900800123.0),
         {{"vevu.todoId", "td-1"}, {"vevu.fireAt", "1765900800.123"}}},
        {noteReminder("td-1", std::nullopt, 1765900800000.5),
         {{"vevu.todoId", "td-1"}, {"vevu.fireAt", "1765900800.0005"}}},
        {noteReminder("td-1", std::nullopt, -1500.0), {{"vevu.todoId", "td-1"}, {"vevu.fireAt", "-1.5"}}},
    };
    for (const Case& c : cases) {
        const JSONObject info = c.reminder.notificationUserInfo();
        EXPECT_EQ(info, c.expected) << c.reminder.id << " " << toJSONText(JSONValue(info));
        EXPECT_EQ(info.size(), c.expected.size()) << c.reminder.id;
    }
}

// Milliseconds are divided by 1000 and rounded, so 1765900800500 gives 1765900801 and -400 gives
// "0" without a minus sign. A time that is not finite or does not fit a signed 64-bit second count
// leaves just the request id, with no separator.
TEST(LocalReminderSignature, IsTheRequestIdAndTheNearestWholeSecond) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, const char*> cases[] = {
        {1765900800000.0, "vevu.local.td-1|1765900800"},
        {1765900800400.0, "vevu.local.td-1|1765900800"},
        {1765900800500.0, "vevu.local.td-1|1765900801"},
        {1765900800999.0, "vevu.local.td-1|1765900801"},
        {0.0, "vevu.local.td-1|0"},
        {-400.0, "vevu.local.td-1|0"},
        {-500.0, "vevu.local.td-1|-1"},  // halves away from zero before 1970 too
        {-1500.0, "vevu.local.td-1|-2"},
        {-1400.0, "vevu.local.td-1|-1"},
        // Seconds that fit 64 bits, and ones beyond +-2^63.
        {9.2e21, "vevu.local.td-1|9200000000000000000"},
        {-9.2e21, "vevu.local.td-1|-9200000000000000000"},
        {9.3e21, "vevu.local.td-1"},
        {-9.3e21, "vevu.local.td-1"},
        {inf, "vevu.local.td-1"},
        {-inf, "vevu.local.td-1"},
        {std::numeric_limits<double>::quiet_NaN(), "vevu.local.td-1"},
    };
    for (const auto& [fireAt, expected] : cases) {
        EXPECT_EQ(noteReminder("td-1", std::nullopt, fireAt).armSignature(), expected) << fireAt;
    }
}

TEST(LocalReminderEquality, ComparesEveryFieldAndTheFireTimeExactly) {
    const LocalReminder base = noteReminder("td-1", "note-1");
    EXPECT_EQ(base, noteReminder("td-1", "note-1"));
    LocalReminder changed = base;
    // A thousandth of a millisecond is far below what the signature can show, yet a double of this
    // size still holds it, so equality must notice it.
    changed.fireAt += 0.001;
    EXPECT_NE(changed, base);
    // Going back to base before each change makes every inequality rest on a single field.
    changed = base;
    changed.noteId.reset();
    EXPECT_NE(changed, base);
    changed = base;
    changed.timeSensitive = false;
    EXPECT_NE(changed, base);
    changed = base;
    changed.body = "Call Ann ";
    EXPECT_NE(changed, base);
}

}  // namespace
}  // namespace vevu
