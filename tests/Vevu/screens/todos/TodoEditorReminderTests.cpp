// The todo editor's reminder section through real widgets: what turning
// "Remind me" on asks for, the footer's relative text (named days), a
// reminder sent or passed, the settling picker's one move per rest, and a
// footer redrawn with the model, never with the clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/screens/todos/editor/TodoReminderSection.hpp"
#include "kit/TextLabel.hpp"
#include "tests/Vevu/screens/todos/TodoEditorSectionTest.hpp"

namespace vevu {
namespace todo_editor_reminder_tests {

using namespace std::chrono_literals;

constexpr double hourMs = 3'600'000;

class TodoEditorReminderTest : public fixtures::TodoEditorSectionTest {
protected:
    [[nodiscard]] TodoReminderSection& reminder() const { return editor_->reminderSection(); }
    // A hidden footer reads as "(none)", so one comparison covers visibility and text, and wording
    // left in a hidden label cannot pass for a shown one.
    [[nodiscard]] QString footer() const {
        return reminder().footer().isVisible() ? reminder().footer().text() : QStringLiteral("(none)");
    }
    // The reminder is stored directly and not through the switch, so a test can start from states
    // the switch would not produce, such as a time already passed or a reminder already sent.
    Todo seedReminded(std::string title, double nudgeAt, std::string status = "pending") {
        Todo todo =
            fixtures::openTodoMadeAt(now() - 120'000, "todo-reminded-" + std::to_string(++made_), std::move(title));
        todo.nudgeAt = nudgeAt;
        todo.nudgeStatus = std::move(status);
        return seedTodo(todo);
    }

private:
    int made_ = 0;
};

TEST_F(TodoEditorReminderTest, TurningRemindMeOnTakesTheDueWhenAheadElseAnHourFromNow) {
    struct Case {
        const char* name;
        std::optional<double> dueAt;
        double expected;
        QString footer;
    };
    const double tomorrowNine = fixtures::localMs(2026, 12, 15, 9, 0, -5);
    // The expected times are worked out once and later compared exactly, which needs now() to
    // stand still through the loop. A due equal to now() does not count as ahead, so it gives
    // now() plus 3'600'000 like a missing or past one.
    const std::vector<Case> cases{
        {"due tomorrow", tomorrowNine, tomorrowNine, QStringLiteral("Vevu reminds you tomorrow.")},
        {"due yesterday", fixtures::localMs(2026, 12, 13, 9, 0, -5), now() + hourMs,
         QStringLiteral("Vevu reminds you in 1 hour.")},
        {"due right now", now(), now() + hourMs, QStringLiteral("Vevu reminds you in 1 hour.")},
        {"no due", std::nullopt, now() + hourMs, QStringLiteral("Vevu reminds you in 1 hour.")},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        const Todo todo = one.dueAt ? seedTimed("Call", *one.dueAt) : seedTodo("Call");
        open(todo.id);
        EXPECT_FALSE(reminder().reminderSwitch().isOn());
        EXPECT_FALSE(reminder().picker()->isVisible());
        EXPECT_EQ(footer(), QStringLiteral("(none)"));

        flip(reminder().reminderSwitch());
        ASSERT_TRUE(todoBecomes(todo.id, [&](const Todo& now) { return now.nudgeAt == one.expected; }));
        settle();
        EXPECT_TRUE(reminder().reminderSwitch().isOn());
        EXPECT_TRUE(reminder().picker()->isVisible());
        EXPECT_EQ(reminder().picker()->shownDate(), one.expected);
        EXPECT_EQ(footer(), one.footer);

        flip(reminder().reminderSwitch());
        // Turning the switch off clears the time altogether, so the next opening finds no reminder
        // to show.
        ASSERT_TRUE(todoBecomes(todo.id, [](const Todo& now) { return !now.nudgeAt; }));
        settle();
        EXPECT_FALSE(reminder().picker()->isVisible());
        EXPECT_EQ(footer(), QStringLiteral("(none)"));
        close();
    }
}

TEST_F(TodoEditorReminderTest, ASentOrCancelledReminderIsOffWithNeitherPickerNorFooter) {
    for (const char* status : {"sent", "cancelled"}) {
        SCOPED_TRACE(status);
        // The time is still two hours ahead, so it is the status alone that makes the reminder
        // read as off.
        const Todo todo = seedReminded("Call", now() + 2 * hourMs, status);
        open(todo.id);
        EXPECT_FALSE(reminder().reminderSwitch().isOn());
        EXPECT_FALSE(reminder().picker()->isVisible());
        EXPECT_EQ(footer(), QStringLiteral("(none)"));
        close();
    }
}

TEST_F(TodoEditorReminderTest, APassedReminderSaysSoAndAPickRestingOnALaterTimeMovesItOnce) {
    const double passed = now() - 2 * hourMs;
    const Todo todo = seedReminded("Call", passed);
    open(todo.id);
    // A passed time does not switch a pending reminder off; the picker stays open on the old time
    // so that the user can move it.
    EXPECT_TRUE(reminder().reminderSwitch().isOn());
    EXPECT_EQ(reminder().picker()->shownDate(), passed);
    EXPECT_EQ(footer(), QStringLiteral("That time has passed. Pick a new one to be reminded again."));

    // Three picks come 200 ms apart, as when a user steps through the minutes. At the check below,
    // 600 ms have gone by since the first pick but only 200 ms since the last, so nothing may be
    // stored yet.
    for (int minute : {10, 20, 30}) {
        pick(*reminder().picker(), fixtures::localMs(2026, 12, 16, 10, minute, -5));
        pause(200ms);
    }
    EXPECT_EQ(modelTodo(todo.id)->nudgeAt, passed) << "nothing while moving";
    // This brings the rest after the last pick to 800 ms, enough for it to settle. Only 10:30 is
    // stored, not 10:10 or 10:20.
    pause(600ms);
    const double rested = fixtures::localMs(2026, 12, 16, 10, 30, -5);
    ASSERT_TRUE(todoBecomes(todo.id, [&](const Todo& now) { return now.nudgeAt == rested; }));
    settle();
    EXPECT_EQ(footer(), QStringLiteral("Vevu reminds you in 2 days."));
}

TEST_F(TodoEditorReminderTest, ThePickSettlingWhenTheEditorSwitchesMovesTheFirstTodosReminderOnly) {
    const double secondAt = now() + 3 * hourMs;
    const Todo first = seedReminded("Call", now() + hourMs);
    const Todo second = seedReminded("Write", secondAt);
    TodoEditor& editor = open(first.id);
    const double picked = fixtures::localMs(2026, 12, 18, 8, 0, -5);
    pick(*reminder().picker(), picked);
    editor.setTodoId(second.id);
    settle();
    EXPECT_EQ(reminder().pickerTodoId(), second.id);
    EXPECT_EQ(reminder().picker()->shownDate(), secondAt);
    pause(1s);
    EXPECT_TRUE(todoBecomes(first.id, [&](const Todo& now) { return now.nudgeAt == picked; }));
    EXPECT_EQ(modelTodo(second.id)->nudgeAt, secondAt);
}

TEST_F(TodoEditorReminderTest, AReminderTimeTheRelativeWriterCannotReadKeepsAFooterWithoutADate) {
    // In milliseconds this is more than thirty million years ahead. The reminder still counts as
    // on and upcoming; only the relative wording gives way to a sentence without a date.
    const Todo todo = seedReminded("Someday", 1e18);
    open(todo.id);
    EXPECT_TRUE(reminder().reminderSwitch().isOn());
    EXPECT_EQ(footer(), QStringLiteral("Vevu reminds you at the time above."));
}

TEST_F(TodoEditorReminderTest, TheFooterIsNotRedrawnAsTimePassesOnlyWhenTheModelChanges) {
    const Todo todo = seedReminded("Call", now() + hourMs / 2);
    open(todo.id);
    EXPECT_EQ(footer(), QStringLiteral("Vevu reminds you in 30 minutes."));

    // The editor follows no clock: the reminder's time goes by unsaid.
    pause(1h);
    EXPECT_EQ(footer(), QStringLiteral("Vevu reminds you in 30 minutes."));

    // A new tag has nothing to do with this reminder. It serves as a model change of any kind,
    // which is enough to redraw the footer against the current time.
    seedTag("alpha");
    settle();
    EXPECT_EQ(footer(), QStringLiteral("That time has passed. Pick a new one to be reminded again."));
}

TEST_F(TodoEditorReminderTest, ANonFiniteReminderTimeIsShownWithAFooterThatNamesNoDate) {
    struct Case {
        const char* name;
        double nudgeAt;
        QString footer;
    };
    // Any ordering comparison with NaN is false, so it cannot count as ahead and shares the passed
    // wording with negative infinity; positive infinity is ahead but has no date to name.
    const std::vector<Case> cases{
        {"not a number", std::nan(""), QStringLiteral("That time has passed. Pick a new one to be reminded again.")},
        {"infinitely late", HUGE_VAL, QStringLiteral("Vevu reminds you at the time above.")},
        {"infinitely early", -HUGE_VAL, QStringLiteral("That time has passed. Pick a new one to be reminded again.")},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        const Todo todo = seedReminded("Someday", now() + hourMs);
        Todo held = todo;
        held.nudgeAt = one.nudgeAt;
        holdInModel(held);
        open(todo.id);
        EXPECT_TRUE(reminder().reminderSwitch().isOn());
        // Whatever the stored value, the picker has to fall back to a finite date, since a date
        // field cannot show NaN or infinity.
        EXPECT_TRUE(std::isfinite(reminder().picker()->shownDate()));
        EXPECT_EQ(footer(), one.footer);
        close();
    }
}

}  // namespace todo_editor_reminder_tests
}  // namespace vevu
