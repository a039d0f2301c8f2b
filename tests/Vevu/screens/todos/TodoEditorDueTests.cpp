// The todo editor's due section through real widgets: what the "Date" and
// "Time" switches write, the settling day and time pickers (one write for
// the date the picker rests on, and never for another todo than the one it
// was picked on), the repeat rows, clock changes and stored times outside
// what the time layer reads.
#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/screens/todos/editor/TodoDueSection.hpp"
#include "Vevu/screens/todos/editor/TodoReminderSection.hpp"
#include "forms/RepeatDayToggles.hpp"
#include "forms/RepeatEditorRows.hpp"
#include "kit/TextLabel.hpp"
#include "planning/RepeatRule.hpp"
#include "tests/Vevu/screens/todos/TodoEditorSectionTest.hpp"

namespace vevu {
namespace todo_editor_due_tests {

using namespace std::chrono_literals;

class TodoEditorDueTest : public fixtures::TodoEditorSectionTest {
protected:
    // Goes through the editor on each call and keeps no reference, so after a reopen it reaches
    // the new editor's section. It may be called only while an editor is open.
    [[nodiscard]] TodoDueSection& due() const { return editor_->dueSection(); }
};

TEST_F(TodoEditorDueTest, DateOnMakesTheTodoDueTodayAsAWholeDayAtTheDefaultHour) {
    struct Case {
        std::optional<std::int64_t> setting;
        int hour;
    };
    // Hours 0 to 23 are taken as they are, both ends included. An absent setting and the values
    // just outside, 24 and -1, all give 8.
    for (const Case& one : {Case{std::nullopt, 8}, Case{6, 6}, Case{0, 0}, Case{23, 23}, Case{24, 8}, Case{-1, 8}}) {
        SCOPED_TRACE(one.setting ? std::to_string(*one.setting) : "absent");
        const Todo todo = seedTodo("Call the bank");
        setSettings(one.setting);
        open(todo.id);
        EXPECT_FALSE(due().dateSwitch().isOn());
        EXPECT_FALSE(due().timeSwitch().isVisible()) << "only the Date switch without a due";
        EXPECT_FALSE(due().repeatRows().isVisible());

        flip(due().dateSwitch());
        // Today by the fixture's clock, 14 December 2026, at UTC-5. With the setting at 6 the due
        // is 06:00 that day.
        const double expected = fixtures::localMs(2026, 12, 14, one.hour, 0, -5);
        ASSERT_TRUE(todoBecomes(todo.id, [&](const Todo& now) { return now.dueAt == expected; }));
        // The record carries an hour and is still a whole day: this flag, not the time within
        // dueAt, tells the two apart.
        EXPECT_EQ(modelTodo(todo.id)->dateOnly, true);
        settle();
        EXPECT_TRUE(due().dateSwitch().isOn());
        EXPECT_TRUE(due().dayPicker()->isVisible());
        EXPECT_TRUE(due().timeSwitch().isVisible());
        EXPECT_FALSE(due().timeSwitch().isOn());
        EXPECT_FALSE(due().timePicker()->isVisible());
        EXPECT_TRUE(due().repeatRows().isVisible());
        close();
    }
}

TEST_F(TodoEditorDueTest, DateOffRemovesTheDueAndHidesEveryOtherRow) {
    // Seeded with a time of its own, so that all rows are visible first and their hiding below
    // means something.
    const Todo todo = seedTimed("Dentist", fixtures::localMs(2026, 12, 16, 14, 30, -5));
    open(todo.id);
    EXPECT_TRUE(due().timePicker()->isVisible());
    flip(due().dateSwitch());
    ASSERT_TRUE(todoBecomes(todo.id, [](const Todo& now) { return !now.dueAt; }));
    settle();
    EXPECT_FALSE(due().dateSwitch().isOn());
    EXPECT_FALSE(due().dayPicker()->isVisible());
    EXPECT_FALSE(due().timeSwitch().isVisible());
    EXPECT_FALSE(due().repeatRows().isVisible());
}

TEST_F(TodoEditorDueTest, TheTimeSwitchKeepsTheStoredTimeAndOnlyFlipsTheWholeDayFlag) {
    const double dueAt = fixtures::localMs(2026, 12, 16, 14, 30, -5);
    const Todo todo = seedTimed("Dentist", dueAt, true);
    open(todo.id);
    EXPECT_FALSE(due().timeSwitch().isOn());
    EXPECT_FALSE(due().timePicker()->isVisible());

    flip(due().timeSwitch());
    ASSERT_TRUE(todoBecomes(todo.id, [](const Todo& now) { return now.dateOnly == false; }));
    settle();
    EXPECT_EQ(modelTodo(todo.id)->dueAt, dueAt);
    EXPECT_TRUE(due().timePicker()->isVisible());
    // Exact equality: turning the time on must neither round the stored due nor replace it by the
    // default hour.
    EXPECT_EQ(due().timePicker()->shownDate(), dueAt);

    flip(due().timeSwitch());
    ASSERT_TRUE(todoBecomes(todo.id, [](const Todo& now) { return now.dateOnly == true; }));
    settle();
    EXPECT_EQ(modelTodo(todo.id)->dueAt, dueAt) << "the time stays in the record for the next time on";
    EXPECT_FALSE(due().timePicker()->isVisible());
}

TEST_F(TodoEditorDueTest, MovingTheDayQuicklyWritesOnlyTheDayItRestsOnKeepingTheTime) {
    const Todo todo = seedTimed("Dentist", fixtures::localMs(2026, 12, 16, 14, 30, -5));
    open(todo.id);
    // Each pick follows the last by 300 ms, less than the settling takes, so every move starts the
    // wait again. The check after the loop comes 300 ms after the pick of the 19th and still finds
    // the 16th.
    for (int day : {17, 18, 19}) {
        pick(*due().dayPicker(), fixtures::localMs(2026, 12, day, 0, 0, -5));
        pause(300ms);
    }
    EXPECT_EQ(modelTodo(todo.id)->dueAt, fixtures::localMs(2026, 12, 16, 14, 30, -5)) << "nothing while moving";
    pause(600ms);
    EXPECT_TRUE(todoBecomes(todo.id, [](const Todo& now) {
        // The picks were given as midnight, yet the due is the 19th at 14:30: the day picker
        // supplies only the day, and the time comes from the stored due.
        return now.dueAt == fixtures::localMs(2026, 12, 19, 14, 30, -5) && now.dateOnly == false;
    }));

    // The other way round: the time picker changes 14:30 to 07:45, and the day stays the one just
    // written.
    pick(*due().timePicker(), fixtures::localMs(2026, 12, 19, 7, 45, -5));
    pause(600ms);
    EXPECT_TRUE(
        todoBecomes(todo.id, [](const Todo& now) { return now.dueAt == fixtures::localMs(2026, 12, 19, 7, 45, -5); }));
}

// The rule the pickers exist for: the editor is pointed at another todo
// while a pick of the first is still settling.
TEST_F(TodoEditorDueTest, APickStillSettlingWhenTheEditorSwitchesTodosLandsOnTheFirstTodoOnly) {
    const double firstDue = fixtures::localMs(2026, 12, 16, 14, 30, -5);
    const double secondDue = fixtures::localMs(2026, 12, 20, 9, 15, -5);
    const Todo first = seedTimed("Dentist", firstDue);
    const Todo second = seedTimed("Gym", secondDue);
    TodoEditor& editor = open(first.id);
    pick(*due().dayPicker(), fixtures::localMs(2026, 12, 22, 0, 0, -5));
    // Shorter than the settling, so the pick of the 22nd is still unwritten when the editor moves
    // on.
    pause(200ms);

    editor.setTodoId(second.id);
    settle();
    EXPECT_EQ(due().pickersTodoId(), second.id);
    EXPECT_FALSE(due().dayPicker()->picked()) << "the second todo's picker starts afresh";
    EXPECT_EQ(due().dayPicker()->shownDate(), secondDue);
    pause(1s);

    EXPECT_TRUE(todoBecomes(first.id,
                            [](const Todo& now) { return now.dueAt == fixtures::localMs(2026, 12, 22, 14, 30, -5); }));
    EXPECT_EQ(modelTodo(second.id)->dueAt, secondDue);

    // A pick made after the switch belongs to the second todo.
    pick(*due().dayPicker(), fixtures::localMs(2026, 12, 21, 0, 0, -5));
    pause(600ms);
    EXPECT_TRUE(todoBecomes(second.id,
                            [](const Todo& now) { return now.dueAt == fixtures::localMs(2026, 12, 21, 9, 15, -5); }));
    EXPECT_EQ(modelTodo(first.id)->dueAt, fixtures::localMs(2026, 12, 22, 14, 30, -5));

    // With nothing pending the picker is kept and serves the todo shown.
    settle();
    SettlingDatePicker* kept = due().dayPicker();
    editor.setTodoId(first.id);
    settle();
    EXPECT_EQ(due().dayPicker(), kept);
    EXPECT_EQ(due().dayPicker()->shownDate(), fixtures::localMs(2026, 12, 22, 14, 30, -5));
    pick(*due().dayPicker(), fixtures::localMs(2026, 12, 24, 0, 0, -5));
    pause(600ms);
    EXPECT_TRUE(todoBecomes(first.id,
                            [](const Todo& now) { return now.dueAt == fixtures::localMs(2026, 12, 24, 14, 30, -5); }));
    EXPECT_EQ(modelTodo(second.id)->dueAt, fixtures::localMs(2026, 12, 21, 9, 15, -5));
}

TEST_F(TodoEditorDueTest, TheRepeatRowShowsTheStoredOrLegacyRuleAndWritesTheChoice) {
    Todo legacy = fixtures::openTodoMadeAt(now() - 60'000, "todo-legacy", "Water the plants");
    legacy.dueAt = fixtures::localMs(2026, 12, 15, 8, 0, -5);
    legacy.dateOnly = true;
    // A rule that is present but JSON null, not a missing one. It has to count as no rule, so that
    // the older weekly recurrence below is what the row shows.
    legacy.repeatRule = JSONValue(nullptr);
    legacy.recurrence = TodoRecurrence::weekly;
    seedTodo(legacy);
    open(legacy.id);
    ASSERT_TRUE(due().repeatRows().isVisible());
    EXPECT_EQ(due().repeatRows().choicePicker().currentText(), QStringLiteral("Every week"));

    QComboBox& choices = due().repeatRows().choicePicker();
    const int daily = choices.findText(QStringLiteral("Every day"));
    choices.setCurrentIndex(daily);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the test sends it by hand; without it nothing would be written.
    emit choices.activated(daily);
    ASSERT_TRUE(todoBecomes(legacy.id, [](const Todo& now) {
        // Both halves are needed: RepeatRule::of also reads the older recurrence field, so the
        // kind alone would not show that the new field was written.
        return now.repeatRule && std::holds_alternative<RepeatRule::Daily>(RepeatRule::of(now).kind());
    }));
    settle();
    EXPECT_EQ(due().repeatRows().choicePicker().currentText(), QStringLiteral("Every day"));
}

TEST_F(TodoEditorDueTest, ARuleThePickerCannotShowIsReadOnlyAndNeverWrittenBack) {
    struct Case {
        const char* rule;
        QString shown;
    };
    // The first rule is understood and can be put into words although the picker has no row for
    // it; the second has an unknown kind and falls back to Custom.
    for (const Case& one : {Case{R"({"kind":"times","count":3,"period":"week"})", "3 times a week, edit on the web"},
                            Case{R"({"kind":"fortnightly-ish"})", "Custom, edit on the web"}}) {
        SCOPED_TRACE(one.rule);
        // The length of the shown text, 31 and 23 characters, is used only to give the two cases
        // different ids.
        Todo todo = fixtures::openTodoMadeAt(now() - 60'000, "todo-rule-" + std::to_string(one.shown.size()), "Run");
        todo.dueAt = fixtures::localMs(2026, 12, 15, 8, 0, -5);
        todo.dateOnly = true;
        todo.repeatRule = JSONValue::parse(one.rule);
        seedTodo(todo);
        open(todo.id);
        EXPECT_FALSE(due().repeatRows().isVisible());
        ASSERT_TRUE(due().readOnlyRepeatRow().isVisible());
        EXPECT_EQ(due().readOnlyRepeat().text(), one.shown);
        close();
        // Compared after closing, so a write made on the way out would be caught as well. The
        // unknown rule must survive unchanged, or the app would destroy what another client wrote.
        EXPECT_EQ(modelTodo(todo.id)->repeatRule, todo.repeatRule);
    }
}

TEST_F(TodoEditorDueTest, WeeksStartOnMondayInTheWeekdayTogglesWhenTheSettingSaysSo) {
    setSettings(std::nullopt, "monday");
    Todo todo = fixtures::openTodoMadeAt(now() - 60'000, "todo-weekdays", "Stand-up");
    todo.dueAt = fixtures::localMs(2026, 12, 15, 8, 0, -5);
    todo.repeatRule = JSONValue::parse(R"({"kind":"weekdays","days":[1,3]})");
    seedTodo(todo);
    open(todo.id);
    ASSERT_TRUE(due().repeatRows().dayToggles().isVisible());
    EXPECT_EQ(due().repeatRows().choicePicker().currentText(), QStringLiteral("Specific weekdays"));
    // Pins the order of the buttons, not which of them are on: the first one is day 1 under this
    // setting.
    EXPECT_EQ(due().repeatRows().dayToggles().buttons().front()->day(), 1) << "Monday first";
}

// The day a clock change skips or repeats an hour, in two zones: Date on
// takes the next valid time for a skipped default hour and the first of a
// repeated one.
TEST_F(TodoEditorDueTest, DateOnOnADayTheClockChangesTakesTheNextValidOrFirstRepeatedTime) {
    struct Case {
        const char* zone;
        double now;
        std::int64_t hour;
        double expected;
    };
    // The expected values use offset 0, so they are plain UTC: 03:00 EDT is 07:00, the first 01:00
    // EDT is 05:00, 03:00 CEST is 01:00 and the first 02:00 CEST is 00:00. Written like this, the
    // two passes of a repeated hour cannot be confused, as the second lies 3,600,000 ms later.
    const std::vector<Case> cases{
        // New York springs forward at 02:00 on 14 March 2027: 03:00 EDT.
        {"America/New_York", fixtures::localMs(2027, 3, 14, 9, 0, -4), 2, fixtures::localMs(2027, 3, 14, 7, 0, 0)},
        // and falls back at 02:00 on 7 November 2027: the first 01:00 (EDT).
        {"America/New_York", fixtures::localMs(2027, 11, 7, 9, 0, -5), 1, fixtures::localMs(2027, 11, 7, 5, 0, 0)},
        // Berlin springs forward at 02:00 on 28 March 2027: 03:00 CEST.
        {"Europe/Berlin", fixtures::localMs(2027, 3, 28, 9, 0, 2), 2, fixtures::localMs(2027, 3, 28, 1, 0, 0)},
        // and falls back at 03:00 on 31 October 2027: the first 02:00 (CEST).
        {"Europe/Berlin", fixtures::localMs(2027, 10, 31, 9, 0, 1), 2, fixtures::localMs(2027, 10, 31, 0, 0, 0)},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(std::string(one.zone) + " " + std::to_string(one.hour));
        const Todo todo = seedTodo("Ferry");
        setSettings(one.hour);
        TodoScreenParts parts = screenParts();
        const time::Calendar calendar(one.zone);
        const double at = one.now;
        // Replaces the editor's clock with a standing one in the case's zone. Both the day that
        // counts as today and the rules of the clock change come from this calendar. The values
        // are captured by copy, so the clock does not depend on the loop's variables.
        parts.clock = [calendar, at] { return CardMoment{.now = at, .calendar = calendar}; };
        open(todo.id, parts);
        flip(due().dateSwitch());
        EXPECT_TRUE(todoBecomes(todo.id, [&](const Todo& now) { return now.dueAt == one.expected; }))
            << std::fixed << modelTodo(todo.id)->dueAt.value_or(0);
        close();
    }
}

// The pickers on New York's clock-change days (the zone the pickers show):
// a due in the repeated hour reads as that hour, and a day or time picked
// onto a skipped wall time takes the next valid time (03:00, the end of the
// gap), onto a repeated one its first occurrence.
TEST_F(TodoEditorDueTest, PicksOntoAClockChangeTakeTheNextValidOrFirstRepeatedTime) {
    struct Case {
        const char* name;
        double dueAt;
        bool dayPick;
        double picked;
        double expected;
    };
    // In the first case 02:30 does not exist on the 14th and becomes 03:00, not 03:30. In the
    // last, the picker is handed the second 01:45, at UTC-5, but the first one, at UTC-4, is
    // written: only the wall time is taken from a pick, so the result lies an hour before the
    // instant picked.
    const std::vector<Case> cases{
        {"a day moved onto the skipped 02:30", fixtures::localMs(2027, 3, 13, 2, 30, -5), true,
         fixtures::localMs(2027, 3, 14, 0, 0, -5), fixtures::localMs(2027, 3, 14, 3, 0, -4)},
        {"a day moved onto the repeated 01:30", fixtures::localMs(2027, 11, 6, 1, 30, -4), true,
         fixtures::localMs(2027, 11, 7, 0, 0, -4), fixtures::localMs(2027, 11, 7, 1, 30, -4)},
        {"a time picked in the repeated hour", fixtures::localMs(2027, 11, 7, 9, 0, -5), false,
         fixtures::localMs(2027, 11, 7, 1, 45, -5), fixtures::localMs(2027, 11, 7, 1, 45, -4)},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        const Todo todo = seedTimed("Ferry", one.dueAt);
        open(todo.id);
        // The flag selects the picker, since each takes a different part of the value: the day
        // picker its date, the time picker its hour and minute.
        pick(one.dayPick ? *due().dayPicker() : *due().timePicker(), one.picked);
        pause(600ms);
        EXPECT_TRUE(todoBecomes(todo.id, [&](const Todo& now) { return now.dueAt == one.expected; }))
            << std::fixed << modelTodo(todo.id)->dueAt.value_or(0);
        close();
    }

    // The second 01:30 of the autumn change, shown as 01:30 on that day.
    const Todo repeated = seedTimed("Night ferry", fixtures::localMs(2027, 11, 7, 1, 30, -5));
    open(repeated.id);
    // Read from the inner edit as wall time, which is the same for both passes of the hour. What
    // matters is that the second pass is not shown as 00:30 or 02:30.
    const QDateTime shown = due().timePicker()->findChild<QDateTimeEdit*>()->dateTime();
    EXPECT_EQ(shown.date(), QDate(2027, 11, 7));
    EXPECT_EQ(shown.time(), QTime(1, 30));
}

TEST_F(TodoEditorDueTest, AStoredTimeBeyondTheTimeLayerIsShownButNeverWrittenBackNorUsed) {
    // All three are finite numbers, so a check for finiteness alone would let them through; the
    // values that are not finite have their own test below.
    for (const double far : {1e18, -1e18, 9e15}) {
        SCOPED_TRACE(far);
        const Todo todo = seedTimed("Someday", far);
        TodoEditor& editor = open(todo.id);
        EXPECT_TRUE(due().dateSwitch().isOn());
        // The picker needs some date it can show, so it must not pass the stored value on. Which
        // date it falls back to is left open.
        EXPECT_TRUE(std::isfinite(due().dayPicker()->shownDate()));
        EXPECT_FALSE(due().timeSwitch().box().isEnabled()) << "a switch would write the unreadable time back";

        // The reminder does not take the unreadable due: an hour from now.
        flip(editor.reminderSection().reminderSwitch());
        // The lambda's parameter hides the fixture's now(), hence this->. The exact match, one
        // hour or 3,600,000 ms ahead, works because the fixture's clock stands still between the
        // flip and the check.
        EXPECT_TRUE(todoBecomes(todo.id, [&](const Todo& now) { return now.nudgeAt == this->now() + 3'600'000; }));
        close();
        // The reminder was written into this same record, so the unreadable due also has to come
        // through that write unchanged.
        EXPECT_EQ(modelTodo(todo.id)->dueAt, far) << "showing and leaving writes nothing";
    }
}

TEST_F(TodoEditorDueTest, ANonFiniteDueIsShownAsADateButNeverWrittenBackNorUsed) {
    const double stored = fixtures::localMs(2026, 12, 16, 14, 30, -5);
    for (const double odd : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        SCOPED_TRACE(odd);
        const Todo todo = seedTimed("Someday", stored);
        const double stamped = modelTodo(todo.id)->updatedAt;
        Todo held = todo;
        held.dueAt = odd;
        // First seeded with a readable due, then replaced in the model alone. The editor therefore
        // sees the odd value while the stored row still has 14:30, which the reminder's write
        // brings back below.
        holdInModel(held);
        TodoEditor& editor = open(todo.id);
        EXPECT_TRUE(due().dateSwitch().isOn());
        EXPECT_TRUE(std::isfinite(due().dayPicker()->shownDate()));
        EXPECT_FALSE(due().timeSwitch().box().isEnabled()) << "a switch would write the value back";
        // The write stamp is compared because the due cannot be: NaN is not equal even to itself.
        EXPECT_EQ(modelTodo(todo.id)->updatedAt, stamped) << "showing writes nothing";

        flip(editor.reminderSection().reminderSwitch());
        EXPECT_TRUE(todoBecomes(todo.id, [&](const Todo& now) { return now.nudgeAt == this->now() + 3'600'000; }));
        EXPECT_EQ(modelTodo(todo.id)->dueAt, stored) << "the reminder's write keeps the stored due";
        close();
    }
}

TEST_F(TodoEditorDueTest, WithoutTheVaultKeyTheControlsThatWriteAreDisabled) {
    Todo timed = fixtures::openTodoMadeAt(now() - 120'000, "todo-dentist", "Dentist");
    timed.dueAt = fixtures::localMs(2026, 12, 16, 14, 30, -5);
    timed.dateOnly = false;
    // With a due, a time and a reminder all set, each of the seven controls is on screen; a hidden
    // one would make the test say less.
    timed.nudgeAt = fixtures::localMs(2026, 12, 16, 13, 30, -5);
    timed.nudgeStatus = "pending";
    const Todo todo = seedTodo(timed);
    TodoEditor& editor = open(todo.id);
    TodoReminderSection& reminder = editor.reminderSection();
    // The pointers are taken once and used again after the key is gone, so the controls have to be
    // disabled in place, not rebuilt.
    const std::vector<QWidget*> writing{
        &due().dateSwitch().box(), &due().timeSwitch().box(),        due().dayPicker(), due().timePicker(),
        &due().repeatRows(),       &reminder.reminderSwitch().box(), reminder.picker()};
    // The starting point: with the key present all of them are enabled, so what the second loop
    // finds is due to the missing key.
    for (std::size_t i = 0; i < writing.size(); ++i) {
        EXPECT_TRUE(writing[i]->isVisible()) << "control " << i;
        EXPECT_TRUE(writing[i]->isEnabled()) << "control " << i;
    }
    model().dek.set(std::nullopt);
    settle();
    for (std::size_t i = 0; i < writing.size(); ++i) EXPECT_FALSE(writing[i]->isEnabled()) << "control " << i;

    model().lockVault();
    settle();
    EXPECT_EQ(editor.shows(), TodoEditor::Shows::gone) << "a locked vault holds no todos to edit";
}

TEST_F(TodoEditorDueTest, TheSwitchesAreNamedByTheirLabelsThePickersWithTheirSectionAndTabReachesThem) {
    const Todo todo = seedTimed("Dentist", fixtures::localMs(2026, 12, 16, 14, 30, -5));
    TodoEditor& editor = open(todo.id);
    EXPECT_EQ(readingOf(due().dateSwitch().box()).name, QStringLiteral("Date"));
    EXPECT_EQ(readingOf(due().timeSwitch().box()).name, QStringLiteral("Time"));
    // Two pickers are titled "At": each is read with its section's name.
    EXPECT_EQ(readingOf(*due().dayPicker()->findChild<QDateTimeEdit*>()).name, QStringLiteral("Due day"));
    EXPECT_EQ(readingOf(*due().timePicker()->findChild<QDateTimeEdit*>()).name, QStringLiteral("Due time"));
    EXPECT_EQ(readingOf(*editor.reminderSection().picker()->findChild<QDateTimeEdit*>()).name,
              QStringLiteral("Reminder time"));
    EXPECT_EQ(readingOf(editor.reminderSection().reminderSwitch().box()).name, QStringLiteral("Remind me"));

    // The order expected of the Tab key. For the pickers it names the inner edits, which take the
    // focus. The walk starts at the Date switch and ends at the last entry; other stops on the way
    // are filtered out, so only a missing or misplaced control fails.
    const std::vector<QWidget*> wanted{
        &due().dateSwitch().box(),          due().dayPicker()->findChild<QDateTimeEdit*>(),
        &due().timeSwitch().box(),          due().timePicker()->findChild<QDateTimeEdit*>(),
        &due().repeatRows().choicePicker(), &editor.reminderSection().reminderSwitch().box()};
    // A date edit walks its own fields with Tab before it lets go: the
    // controls come in this order, each reached.
    EXPECT_EQ(amongReached(tabWalk(due().dateSwitch().box(), wanted.back()), wanted), wanted);
}

}  // namespace todo_editor_due_tests
}  // namespace vevu
