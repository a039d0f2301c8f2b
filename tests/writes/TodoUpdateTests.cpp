// Applying a todo editor's patch: title, due, reminder, channel and repeat,
// with the nudge kept in step with the due time.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/JSONValue.hpp"
#include "planning/RepeatRule.hpp"
#include "support/TimeFixtures.hpp"
#include "support/TodoFixtures.hpp"
#include "writes/VaultEdits.hpp"

namespace vevu {
namespace {

using fixtures::kWednesday10;
using fixtures::localMs;
using fixtures::newYork;
using Due = TodoChange::Due;
using Reminder = TodoChange::Reminder;

constexpr double kCreated = localMs(2025, 6, 1, 9, 0, -4);
// Nine days after kWednesday10, so a nudge at this time still lies ahead for the default clock.
constexpr double kDue = localMs(2025, 6, 20, 14, 15, -4);

// Has no due, so repeat rules written for it are anchored at kCreated.
Todo todo(std::string title = "Call Bob") { return fixtures::openTodoMadeAt(kCreated, "todo-1", std::move(title)); }

// Due kDue with a pending nudge at the due.
Todo nudged() {
    Todo t = todo();
    t.dueAt = kDue;
    t.dateOnly = false;
    // The same moment as the due. Tests move one of the two and see whether the other follows.
    t.nudgeAt = kDue;
    t.nudgeText = "Don't forget to call Bob";
    t.nudgeChannel = "email";
    t.nudgeTo = "me@example.com";
    t.nudgeStatus = "pending";
    return t;
}

// Days and times of day are worked out in New York time, which is why the expected values carry
// offsets of -4 or -5.
Todo update(const Todo& t, const TodoChange& change, double now = kWednesday10) {
    return VaultEdits::updateTodo(t, change, now, newYork());
}

// Sets nothing but the due, so another field that changes does so as a consequence of it.
TodoChange dueChange(Due due) {
    TodoChange change;
    change.due = std::move(due);
    return change;
}

TodoChange reminderChange(Reminder reminder) {
    TodoChange change;
    change.reminder = std::move(reminder);
    return change;
}

JSONValue json(std::string_view text) { return JSONValue::parse(text); }

TEST(TodoUpdate, AnEmptyPatchOnlyStamps) {
    Todo expected = nudged();
    expected.updatedAt = kWednesday10;
    // The fraction is cut off, not rounded: 0.9 past the millisecond still gives that millisecond.
    EXPECT_EQ(update(nudged(), TodoChange{}), expected);
    // Stamps are whole milliseconds.
    EXPECT_EQ(update(nudged(), TodoChange{}, kWednesday10 + 0.9).updatedAt, kWednesday10);
}

TEST(TodoUpdate, TitleIsTrimmedAndNeverEmptied) {
    const struct {
        std::string given;
        std::string expected;
    } cases[] = {
        {" \n\t ", "Call Bob"},
        {"", "Call Bob"},
        {" Call Ann\n", "Call Ann"},
        {"Call Ann", "Call Ann"},
    };
    // A blank title is ignored rather than refused: the old title stays and the update goes on.
    for (const auto& c : cases) {
        TodoChange change;
        change.title = c.given;
        EXPECT_EQ(update(todo(), change).title, c.expected) << c.given;
    }
}

TEST(TodoUpdate, ChangesThatCannotApplyAreRefusedWhole) {
    Todo undated = todo();
    // Pending in status only, with no due. That status does not give a new day or a new time
    // anything to work on.
    undated.nudgeStatus = "pending";
    Todo dateOnly = nudged();
    dateOnly.dateOnly = true;
    Todo unarmed = nudged();
    // The status still says pending, but without nudgeAt there is no moment to move.
    unarmed.nudgeAt.reset();
    Todo sent = nudged();
    sent.nudgeStatus = "sent";
    Todo cancelled = nudged();
    cancelled.nudgeStatus = "cancelled";

    const struct {
        const char* name;
        Todo todo;
        TodoChange change;
    } cases[] = {
        {"a new day without a due", undated, dueChange(Due::day(kDue))},
        {"a new time without a due", undated, dueChange(Due::time(kDue))},
        {"a new time on a whole day", dateOnly, dueChange(Due::time(kDue))},
        {"moving an unarmed nudge", unarmed, reminderChange(Reminder::move(kDue))},
        {"moving a sent nudge", sent, reminderChange(Reminder::move(kDue))},
        {"moving a cancelled nudge", cancelled, reminderChange(Reminder::move(kDue))},
    };
    for (const auto& c : cases) {
        TodoChange change = c.change;
        // These three parts would be valid alone. They are added to show that one part that cannot
        // apply holds back the rest too, and that updatedAt is not stamped either.
        change.title = "Another title";
        change.channel = "sms";
        change.recurrence = TodoRecurrence::daily;
        EXPECT_EQ(update(c.todo, change), c.todo) << c.name;
    }
}

TEST(TodoUpdate, ADueAheadArmsTheNudgeAndOneNotAheadDisarmsIt) {
    // Loses its text and status but keeps nudgeAt at kDue, so disarming can be seen to clear the
    // time, and arming to fill in all three.
    Todo t = nudged();
    t.nudgeText.reset();
    t.nudgeStatus.reset();

    // A due exactly at the clock is not ahead, so the nudge is disarmed. There was no status
    // before, so none is written.
    const Todo atNow = update(t, dueChange(Due::at(kWednesday10, false)));
    EXPECT_EQ(atNow.dueAt, kWednesday10);
    EXPECT_EQ(atNow.nudgeAt, std::nullopt);
    EXPECT_EQ(atNow.nudgeText, std::nullopt);
    EXPECT_EQ(atNow.nudgeStatus, std::nullopt);

    // One millisecond later is enough to count as ahead.
    TodoChange armed = dueChange(Due::at(kWednesday10 + 1, true));
    armed.title = "Email Ann tomorrow";
    const Todo ahead = update(t, armed);
    EXPECT_EQ(ahead.dueAt, kWednesday10 + 1);
    EXPECT_EQ(ahead.dateOnly, true);
    EXPECT_EQ(ahead.nudgeAt, kWednesday10 + 1);
    // Worded from the title of the same patch.
    EXPECT_EQ(ahead.nudgeText, "Don't forget to email Ann");
    // The missing status becomes pending, since a nudge time has been set.
    EXPECT_EQ(ahead.nudgeStatus, "pending");

    // A past due on a todo whose nudge was sent: disarmed and cancelled, text kept.
    Todo sent = nudged();
    sent.nudgeStatus = "sent";
    const Todo past = update(sent, dueChange(Due::at(kWednesday10 - 60'000, false)));
    EXPECT_EQ(past.nudgeAt, std::nullopt);
    EXPECT_EQ(past.nudgeText, "Don't forget to call Bob");
    EXPECT_EQ(past.nudgeStatus, "cancelled");
}

TEST(TodoUpdate, ANewDayKeepsTheTimeOfDay) {
    // Only the calendar day of the day column counts: 23:00 on June 24 still gives 14:15 on June
    // 24, the time of the old due. In the last case the distance is nine days less one hour,
    // because the clocks go forward in between; adding whole days of 24 hours would land at 15:15.
    const struct {
        const char* name;
        std::optional<bool> dateOnly;
        double dueAt;
        double day;
        double expected;
        std::optional<bool> expectedDateOnly;
    } cases[] = {
        {"a timed due", false, kDue, localMs(2025, 6, 24, 23, 0, -4), localMs(2025, 6, 24, 14, 15, -4), false},
        {"no flag reads as timed", std::nullopt, kDue, localMs(2025, 6, 24, 1, 0, -4), localMs(2025, 6, 24, 14, 15, -4),
         false},
        {"a whole day stays whole", true, localMs(2025, 6, 20, 8, 0, -4), localMs(2025, 6, 24, 12, 0, -4),
         localMs(2025, 6, 24, 8, 0, -4), true},
        {"into summer time", false, localMs(2025, 3, 3, 14, 15, -5), localMs(2025, 3, 12, 9, 0, -4),
         localMs(2025, 3, 12, 14, 15, -4), false},
    };
    for (const auto& c : cases) {
        Todo t = todo();
        t.dueAt = c.dueAt;
        t.dateOnly = c.dateOnly;
        const Todo moved = update(t, dueChange(Due::day(c.day)));
        EXPECT_EQ(moved.dueAt, c.expected) << c.name;
        // A due without the flag comes back with an explicit false, not unset.
        EXPECT_EQ(moved.dateOnly, c.expectedDateOnly) << c.name;
    }
}

TEST(TodoUpdate, ANewTimeKeepsTheDay) {
    Todo t = nudged();
    // Any date carries the time: a winter date's 16:45 lands at 16:45 in June.
    const Todo moved = update(t, dueChange(Due::time(localMs(2025, 1, 2, 16, 45, -5, 30) + 0.5)));
    EXPECT_EQ(moved.dueAt, localMs(2025, 6, 20, 16, 45, -4));
    EXPECT_EQ(moved.dateOnly, false);
    // The nudge goes to the new due rather than staying at 14:15.
    EXPECT_EQ(moved.nudgeAt, localMs(2025, 6, 20, 16, 45, -4));
    EXPECT_EQ(moved.nudgeStatus, "pending");
}

TEST(TodoUpdate, ClearingTheDueCancelsTheNudge) {
    Todo sent = nudged();
    sent.nudgeStatus = "sent";
    // The nudge's text, channel and recipient are not reset here, so they must outlive the due.
    Todo expected = sent;
    expected.dueAt.reset();
    expected.dateOnly.reset();
    expected.nudgeAt.reset();
    expected.nudgeStatus = "cancelled";
    expected.updatedAt = kWednesday10;
    EXPECT_EQ(update(sent, dueChange(Due::clear())), expected);

    // Without a status before, none after.
    Todo quiet = nudged();
    quiet.nudgeStatus.reset();
    EXPECT_EQ(update(quiet, dueChange(Due::clear())).nudgeStatus, std::nullopt);
}

TEST(TodoUpdate, Reminders) {
    Todo sent = nudged();
    sent.nudgeStatus = "sent";
    // A sent nudge cannot move, but a new reminder re-arms it, in the past too.
    const Todo rearmed = update(sent, reminderChange(Reminder::at(kWednesday10 - 5)));
    EXPECT_EQ(rearmed.nudgeAt, kWednesday10 - 5);
    EXPECT_EQ(rearmed.nudgeStatus, "pending");

    // An hour before the due, 13:15 on June 20. Moving needs a nudge that is armed and pending,
    // which nudged() is.
    const Todo moved = update(nudged(), reminderChange(Reminder::move(kDue - 3'600'000)));
    EXPECT_EQ(moved.nudgeAt, kDue - 3'600'000);
    EXPECT_EQ(moved.nudgeStatus, "pending");

    // Off cancels even a todo that never had a status.
    Todo quiet = nudged();
    quiet.nudgeStatus.reset();
    // Differs from clearing the due, which writes no status where there was none. The due itself
    // stays.
    const Todo off = update(quiet, reminderChange(Reminder::off()));
    EXPECT_EQ(off.nudgeAt, std::nullopt);
    EXPECT_EQ(off.nudgeStatus, "cancelled");
    EXPECT_EQ(off.dueAt, kDue);
}

TEST(TodoUpdate, Channel) {
    Todo sent = nudged();
    sent.nudgeStatus = "sent";
    TodoChange change;
    change.channel = "sms";
    // A new channel without a recipient clears the old one, as an email address is no use for sms.
    // The nudge has a time and a text, so sent goes back to pending.
    const Todo rechanneled = update(sent, change);
    EXPECT_EQ(rechanneled.nudgeChannel, "sms");
    EXPECT_EQ(rechanneled.nudgeTo, std::nullopt);
    EXPECT_EQ(rechanneled.nudgeAt, kDue);
    EXPECT_EQ(rechanneled.nudgeStatus, "pending");

    // From here on the same patch carries a recipient along with the channel.
    change.channelTo = "+15550100";
    Todo unarmed = todo();
    // With no nudge time there is nothing to arm: an unset status stays unset, and below a sent
    // one becomes cancelled.
    EXPECT_EQ(update(unarmed, change).nudgeStatus, std::nullopt);
    EXPECT_EQ(update(unarmed, change).nudgeTo, "+15550100");
    unarmed.nudgeStatus = "sent";
    EXPECT_EQ(update(unarmed, change).nudgeStatus, "cancelled");

    // An armed nudge with nothing to say keeps its status.
    Todo wordless = nudged();
    // An empty text counts as nothing to say, so the new channel does not set the nudge to pending
    // again.
    wordless.nudgeText = "";
    wordless.nudgeStatus = "sent";
    EXPECT_EQ(update(wordless, change).nudgeStatus, "sent");

    // channelTo alone is not a channel change.
    TodoChange recipientOnly;
    // The recipient is read only together with a channel, so on its own it is ignored and the old
    // address stays.
    recipientOnly.channelTo = "+15550100";
    EXPECT_EQ(update(nudged(), recipientOnly).nudgeTo, "me@example.com");
}

// One choice from the older list with the due it is applied to. dueAt may be empty, in which case
// the rule has to be anchored at the creation time.
struct RecurrenceCase {
    const char* name;
    std::optional<double> dueAt;
    TodoRecurrence recurrence;
    const char* expectedRule;  // nullptr: no rule
};

// Adds nothing of its own; it ties RecurrenceCase to the parameterised test below.
class TodoUpdateRecurrence : public ::testing::TestWithParam<RecurrenceCase> {};

TEST_P(TodoUpdateRecurrence, WritesTheRuleOfTheChoice) {
    const RecurrenceCase& c = GetParam();
    Todo t = todo();
    t.dueAt = c.dueAt;
    t.recurrence = TodoRecurrence::monthly;
    // The extra member must not turn up in the result, not even when monthly is chosen again: the
    // rule is written anew, not merged into the old one.
    t.repeatRule = json(R"({"kind":"monthly","extra":1})");
    TodoChange change;
    change.recurrence = c.recurrence;
    const Todo changed = update(t, change);
    EXPECT_EQ(changed.recurrence, c.recurrence) << c.name;
    // A null expectedRule becomes an empty optional, so that case asks for no rule at all, not for
    // a rule of kind none.
    EXPECT_EQ(changed.repeatRule, c.expectedRule ? std::optional<JSONValue>(json(c.expectedRule)) : std::nullopt)
        << c.name;
}

// The anchors are kCreated and kDue written out: 1748782800000 is 9:00 on June 1 and 1750443300000
// is 14:15 on June 20, both New York time.
INSTANTIATE_TEST_SUITE_P(
    Cases, TodoUpdateRecurrence,
    ::testing::Values(
        RecurrenceCase{"weekly without a due counts from creation", std::nullopt, TodoRecurrence::weekly,
                       R"({"kind":"weekly","anchorAt":1748782800000})"},
        RecurrenceCase{"daily from the due", kDue, TodoRecurrence::daily,
                       R"({"kind":"daily","anchorAt":1750443300000})"},
        RecurrenceCase{"monthly", kDue, TodoRecurrence::monthly, R"({"kind":"monthly","anchorAt":1750443300000})"},
        RecurrenceCase{"the older custom spells out its cadence", kDue, TodoRecurrence::custom,
                       R"({"kind":"custom","every":2,"unit":"week","days":[1,4],"anchorAt":1750443300000})"},
        RecurrenceCase{"none removes the rule", kDue, TodoRecurrence::none, nullptr}));

// The older "custom" choice is every other week on Monday and Thursday. The
// rule written for it must read back as that, never as a bare custom rule
// (which reads as every day).
TEST(TodoUpdate, OlderCustomChoiceReadsBackAsItsCadence) {
    Todo t = todo();
    TodoChange change;
    change.recurrence = TodoRecurrence::custom;
    const Todo changed = update(t, change);

    const RepeatRule rule = RepeatRule::of(changed);
    EXPECT_EQ(rule.kind(), RepeatRule::legacy(TodoRecurrence::custom).kind());
    EXPECT_EQ(rule.anchorAt(), kCreated);
    EXPECT_EQ(rule.recurrence(), TodoRecurrence::custom);
    EXPECT_EQ(rule.label(std::nullopt), "Every 2 weeks on Mon, Thu");
    EXPECT_EQ(RepeatRule::of(changed).label(std::nullopt),
              RepeatRule::legacy(TodoRecurrence::custom).label(std::nullopt));
}

TEST(TodoUpdate, ARepeatRuleIsRebuiltOnTheDue) {
    // The anchor of 5 and the note are there to be lost: the stored rule keeps kind, count and
    // period, and takes its anchor from the due.
    const RepeatRule times(json(R"({"kind":"times","count":3,"period":"week","anchorAt":5,"note":"x"})"));
    TodoChange change;
    change.repeatRule = times;
    Todo t = todo();
    t.dueAt = kDue;
    const Todo changed = update(t, change);
    EXPECT_EQ(changed.repeatRule, json(R"({"kind":"times","count":3,"period":"week","anchorAt":1750443300000})"));
    // The older field has to agree with the rule. A times rule is recorded there as custom, a
    // weekly one below as weekly.
    EXPECT_EQ(changed.recurrence, TodoRecurrence::custom);

    const RepeatRule weekly(json(R"({"kind":"weekly"})"));
    change.repeatRule = weekly;
    EXPECT_EQ(update(todo(), change).repeatRule, json(R"({"kind":"weekly","anchorAt":1748782800000})"));
    EXPECT_EQ(update(todo(), change).recurrence, TodoRecurrence::weekly);
}

TEST(TodoUpdate, ARuleThatDoesNotRepeatRemovesTheRepeat) {
    // An unknown kind, an explicit none, and a bare string instead of an object. The text "daily"
    // alone does not make a daily rule.
    for (const char* raw : {R"({"kind":"fortnightly"})", R"({"kind":"none"})", R"("daily")"}) {
        Todo t = todo();
        t.recurrence = TodoRecurrence::daily;
        t.repeatRule = json(R"({"kind":"daily"})");
        TodoChange change;
        change.repeatRule = RepeatRule(json(raw));
        const Todo changed = update(t, change);
        EXPECT_EQ(changed.repeatRule, std::nullopt) << raw;
        // Both fields are cleared together; a leftover daily here would contradict the missing
        // rule.
        EXPECT_EQ(changed.recurrence, TodoRecurrence::none) << raw;
    }
}

TEST(TodoUpdate, TheRepeatRuleWinsOverTheOlderChoice) {
    TodoChange change;
    change.recurrence = TodoRecurrence::daily;
    change.repeatRule = RepeatRule(json(R"({"kind":"monthly"})"));
    const Todo changed = update(todo(), change);
    EXPECT_EQ(changed.recurrence, TodoRecurrence::monthly);
    EXPECT_EQ(changed.repeatRule, json(R"({"kind":"monthly","anchorAt":1748782800000})"));

    // The older choice is still daily in this patch, yet a rule of none wins over it and no repeat
    // is left.
    change.repeatRule = RepeatRule(json(R"({"kind":"none"})"));
    EXPECT_EQ(update(todo(), change).recurrence, TodoRecurrence::none);
    EXPECT_EQ(update(todo(), change).repeatRule, std::nullopt);
}

TEST(TodoChanges, EqualWhenEveryPartIsEqual) {
    TodoChange a;
    a.due = Due::at(1, true);
    TodoChange b = a;
    EXPECT_EQ(a, b);
    b.due = Due::at(1, false);
    EXPECT_NE(a, b);
    // Same number, other meaning: a day keeps the old time of day, while at sets the moment
    // itself.
    b.due = Due::day(1);
    EXPECT_NE(a, b);
    // Made equal again first, so that channelTo is the only difference in the next check.
    b = a;
    b.channelTo = "x";
    EXPECT_NE(a, b);
    // Both hold 1, but a move needs a pending nudge and at does not, so they must not compare as
    // equal.
    EXPECT_NE(Reminder::at(1), Reminder::move(1));
}

}  // namespace
}  // namespace vevu
