// The Today page through its real widgets on the pinned clock: the layout
// on each side of 820 pixels, the panels following the model, a hidden page
// that waits until it shows, the sweep's "Not now", the schedule's "Now",
// "Join" and a meeting's await keeping the keyboard, every kind of row
// opening its item on Return and on a click, the sheet switched in place
// through the real editors and kept through ticks and changes, the turn of
// the day, a vault locked under the page and the service down.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Vevu/screens/awaits/AwaitDetail.hpp"
#include "Vevu/screens/awaits/CheckOnRow.hpp"
#include "Vevu/screens/awaits/MeetingAwaitsList.hpp"
#include "Vevu/screens/awaits/RowButton.hpp"
#include "Vevu/screens/awaits/SweepRow.hpp"
#include "Vevu/screens/common/EmptyLine.hpp"
#include "Vevu/screens/common/HeadingLabel.hpp"
#include "Vevu/screens/common/Panel.hpp"
#include "Vevu/screens/thought/LinkedTodoRow.hpp"
#include "Vevu/screens/thought/ThoughtEditor.hpp"
#include "Vevu/screens/today/CommitmentRow.hpp"
#include "Vevu/screens/today/MemoryRow.hpp"
#include "Vevu/screens/today/PressureCard.hpp"
#include "Vevu/screens/today/ScheduleRow.hpp"
#include "Vevu/screens/today/TodaySheet.hpp"
#include "Vevu/screens/todos/ProposedTodoActions.hpp"
#include "Vevu/screens/todos/TodoCheck.hpp"
#include "Vevu/screens/todos/editor/TodoEditor.hpp"
#include "Vevu/screens/todos/editor/TodoSourceThought.hpp"
#include "Vevu/screens/todos/editor/TodoTitleField.hpp"
#include "kit/SymbolLabel.hpp"
#include "kit/TextLabel.hpp"
#include "support/FakeServiceFixture.hpp"
#include "tests/Vevu/screens/today/TodayScreenTest.hpp"

namespace vevu {
namespace today_planner_tests {

using fixtures::localMs;

// Shared ground for the page's tests: builders that seed meetings and one row of every kind,
// lookups that find a row by its title or type, and a check that the sheet shows one item. The
// lookups return null when nothing matches, so a test asserts on the result before it uses it.
class TodayPlannerTest : public fixtures::TodayScreenTest {
protected:
    // Keeps the order of the rows, so comparing the list checks the order on the page as well as
    // the titles.
    static QStringList titlesOf(const std::vector<CommitmentRow*>& rows) {
        QStringList titles;
        for (const CommitmentRow* row : rows) titles << row->title().text();
        return titles;
    }
    // Asks whether the widget would show if its window did. It reads false when the widget or a
    // parent below the window is hidden, and it doesn't depend on the window itself being on
    // screen.
    static bool shown(QWidget& widget) { return widget.isVisibleTo(widget.window()); }

    // Seeds a timed event in the test's own calendar account. The url stays unset unless given,
    // and start and end are taken as they come, so a caller may pass an end before the start.
    CalendarEvent seedMeeting(std::string title, double start, double end, std::optional<std::string> url = {}) {
        CalendarEvent event;
        // Counts up first, so the ids run event-1, event-2 and so on, and can't meet the worded
        // ids that tests give their own events.
        event.id = "event-" + std::to_string(++events_);
        event.accountId = std::string(fixtures::seeds::calendarAccount);
        event.title = std::move(title);
        event.startAt = start;
        event.endAt = end;
        event.url = std::move(url);
        return seedEvent(event);
    }

    // "Budget review" in two hours, attended by the address.
    CalendarEvent seedReview(std::string email) {
        // The id is fixed, so this is meant for one review per test. The address has to be one of
        // a seeded person's for that person's awaits to be listed under the meeting.
        CalendarEvent review;
        review.id = "event-review";
        review.accountId = std::string(fixtures::seeds::calendarAccount);
        review.title = "Budget review";
        review.startAt = now() + 2 * hourMs;
        review.endAt = now() + 3 * hourMs;
        review.attendees = {CalendarAttendee{.email = std::move(email)}};
        return seedEvent(review);
    }

    // Matches the whole title and takes the first hit. It reads the page's current rows on each
    // call, so call it again after a change rather than keep an old pointer.
    ScheduleRow* scheduleRow(TodayPlanner& page, const QString& title) {
        for (ScheduleRow* row : page.scheduleRows()) {
            if (row->title().text() == title) return row;
        }
        return nullptr;
    }

    // The first row's widget of that type, null when there is none.
    template <class Row, class Rows>
    static Row* first(const Rows& rows) {
        // The cast gives null for a front row of another type too, so a caller can't tell that
        // from an empty list; either way its null check fails the test.
        return rows.empty() ? nullptr : dynamic_cast<Row*>(rows.front());
    }

    // The sheet shows the item's own page, with no way back out of it.
    static bool showsItem(const TodaySheet& sheet, const TodayOpen& item) {
        // Each kind must pass three things: the page is the right editor, it holds the item's id,
        // and it offers no way back. A page of another type fails the cast and gives false instead
        // of crashing.
        switch (item.kind) {
            case TodayOpen::Kind::todo: {
                const auto* editor = dynamic_cast<const TodoEditor*>(sheet.page());
                return editor != nullptr && editor->todoId() == item.itemId && !editor->hasBack();
            }
            case TodayOpen::Kind::await: {
                const auto* detail = dynamic_cast<const AwaitDetail*>(sheet.page());
                return detail != nullptr && detail->todoId() == item.itemId && detail->backButton() == nullptr;
            }
            case TodayOpen::Kind::note: {
                const auto* editor = dynamic_cast<const ThoughtEditor*>(sheet.page());
                // A thought editor in the sheet must run with none of the three options set: not
                // as its own window, not as the main window, and with no back action.
                return editor != nullptr && editor->noteId() == item.itemId && !editor->options().ownWindow &&
                       !editor->options().mainWindow && !editor->options().back;
            }
        }
        return false;
    }

    // A row of every kind whose actions write: a todo overdue (the pressure
    // card's) and one due today, a suggestion, an await to check on and one
    // for the weekly sweep.
    struct EveryRowKind {
        Todo late;
        Todo call;
        Todo proposed;
        Todo contract;
    };
    EveryRowKind seedEveryRowKind() {
        EveryRowKind seeded;
        seeded.late = seedDue("Send invoice", now() - 2 * dayMs);
        seeded.call = seedDue("Call the bank", now() + 6 * hourMs);
        Todo proposed = fixtures::openTodoMadeAt(now() - hourMs, "todo-proposed", "Book the venue");
        proposed.status = TodoStatus::proposed();
        seeded.proposed = held(seedTodo(proposed));
        // Its check date was yesterday, which puts it in the check-on panel; the await seeded next
        // has no check date and goes to the sweep instead.
        seeded.contract = seedWaiting("Contract", now() - dayMs);
        seedWaiting("Photos from the trip", std::nullopt);
        return seeded;
    }

    // Opens the first commitment in the sheet.
    TodaySheet& openFirstCommitment(TodayPlanner& page) {
        click(&page.commitmentRows().front()->titleButton());
        // EXPECT and not ASSERT, because a gtest ASSERT returns nothing and this function has to
        // return a reference.
        EXPECT_TRUE(waitFor([&] { return page.sheet() != nullptr && page.sheet()->isVisible(); }));
        return *page.sheet();
    }

private:
    // Starts again from 0 in each test, since gtest builds a new fixture object for every one.
    int events_ = 0;
};

TEST_F(TodayPlannerTest, TwoColumnsFromExactly820PixelsAndOneBelow) {
    // 819 and 820 stand on either side of the switch, and 1100 is well inside the wide layout.
    for (const int width : {819, 820, 1100}) {
        TodayPlanner& page = planner(width);
        // The expected side comes from the page's own constant with >=, so the width equal to the
        // constant already counts as wide.
        const bool wide = width >= TodayPlanner::wideWidth;
        EXPECT_EQ(page.isWide(), wide) << width;
        const QRect main = page.mainColumn().geometry();
        const QRect side = page.sideColumn().geometry();
        if (wide) {
            EXPECT_EQ(side.width(), TodayPlanner::sideWidth) << width;
            // QRect's right() is the last pixel inside the column, so a left edge greater than it
            // means the two columns don't overlap.
            EXPECT_GT(side.left(), main.right()) << width;
            EXPECT_EQ(side.top(), main.top()) << width;
        } else {
            // When narrow, the side column starts below the last pixel of the main one and takes
            // the same width, so the page reads as a single column.
            EXPECT_GT(side.top(), main.bottom()) << "the side column's panels follow the sweep's place";
            EXPECT_EQ(side.width(), main.width()) << width;
        }
    }
}

// The same page crosses the limit twice, 1100 to 700 and then to 900, so both directions of the
// switch are covered without building a new page.
TEST_F(TodayPlannerTest, AResizeAcross820LaysThePageOutAgainAtOnce) {
    TodayPlanner& page = planner(1100);
    ASSERT_TRUE(page.isWide());
    page.resize(700, 900);
    // Lets the pending layout work run; the geometry read next would otherwise still be the old
    // one.
    settle();
    EXPECT_FALSE(page.isWide());
    EXPECT_GT(page.sideColumn().geometry().top(), page.mainColumn().geometry().bottom());
    page.resize(900, 900);
    settle();
    EXPECT_TRUE(page.isWide());
    EXPECT_EQ(page.sideColumn().width(), TodayPlanner::sideWidth);
}

// With nothing seeded, commitments, schedule and remembering stay on the page with a line of text,
// while the two await panels are hidden altogether.
TEST_F(TodayPlannerTest, AnEmptyVaultShowsEveryEmptyLineAndNoAwaitPanels) {
    TodayPlanner& page = planner();
    EXPECT_EQ(page.dateLabel().text(), QStringLiteral("MONDAY, DECEMBER 14"));
    EXPECT_EQ(page.commitmentsPanel().metaLabel().text(), QStringLiteral("None due"));
    EXPECT_TRUE(shown(page.commitmentsEmptyLine()));
    EXPECT_EQ(page.commitmentsEmptyLine().text(),
              QStringLiteral("Nothing is due today. Open work still lives in Todos."));
    EXPECT_FALSE(shown(page.checkOnPanel()));
    EXPECT_FALSE(shown(page.sweepPanel()));
    EXPECT_EQ(page.schedulePanel().metaLabel().text(), QStringLiteral("No calendar yet"));
    // The host is read from the model's own endpoints, so the expected sentence follows whichever
    // service the test runs against.
    const std::string host = model().identity->endpoints().webOrigin.host();
    EXPECT_EQ(page.scheduleEmptyLine().text().toStdString(),
              "Connect a calendar in Settings on " + host + " and meetings land here.");
    EXPECT_TRUE(shown(page.rememberingEmptyLine()));
    EXPECT_FALSE(page.pressureCard().emphasised());
    EXPECT_FALSE(shown(page.pressureCard().actions()));
}

TEST_F(TodayPlannerTest, ThePanelsFollowTheModelAndReadTheirTitlesAsHeadings) {
    // The page is made before anything is seeded, so each row below has to arrive through a change
    // of the model and not from the first build.
    TodayPlanner& page = planner();
    const Todo late = seedDue("Send invoice", now() - 2 * dayMs);
    seedDue("Call the bank", now() + 6 * hourMs);
    Todo proposed = fixtures::openTodoMadeAt(now() - hourMs, "todo-proposed", "Book the venue");
    proposed.status = TodoStatus::proposed();
    held(seedTodo(proposed));
    // Seven days ahead is outside today, so this title must be missing from the list compared
    // next.
    seedDue("Due next week", now() + 7 * dayMs);

    EXPECT_EQ(titlesOf(page.commitmentRows()),
              (QStringList{QStringLiteral("Send invoice"), QStringLiteral("Call the bank"),
                           QStringLiteral("Book the venue")}));
    EXPECT_EQ(page.commitmentsPanel().metaLabel().text(), QStringLiteral("2 selected \u00B7 1 suggested"));
    const std::vector<CommitmentRow*> rows = page.commitmentRows();
    EXPECT_EQ(rows[0]->reason().colorRole(), ColorRole::red) << "overdue";
    EXPECT_EQ(rows[1]->reason().colorRole(), ColorRole::secondary);
    // Accept and dismiss exist on the suggestion's row alone; an ordinary commitment gives null
    // here, so callers must check before using them.
    EXPECT_EQ(rows[0]->proposedActions(), nullptr);
    ASSERT_NE(rows[2]->proposedActions(), nullptr);
    EXPECT_TRUE(page.pressureCard().emphasised());
    ASSERT_TRUE(page.pressureCard().todo().has_value());
    EXPECT_EQ(page.pressureCard().todo()->id, late.id);

    // Checked hidden first, so that the panel showing afterwards can be put down to the await
    // seeded in between.
    EXPECT_FALSE(shown(page.checkOnPanel()));
    seedWaiting("Contract", now() - dayMs);
    EXPECT_TRUE(shown(page.checkOnPanel()));
    EXPECT_EQ(page.checkOnPanel().metaLabel().text(), QStringLiteral("1 waiting"));
    EXPECT_EQ(page.checkOnRows().size(), 1U);

    // The sweep panel is left out because no await without a check date is seeded here, so it
    // isn't showing.
    for (Panel* panel :
         {&page.commitmentsPanel(), &page.checkOnPanel(), &page.schedulePanel(), &page.rememberingPanel()}) {
        EXPECT_EQ(readingOf(panel->titleLabel()).role, QAccessible::Heading)
            << panel->titleLabel().text().toStdString();
    }
    EXPECT_EQ(readingOf(page.greetingLabel()).role, QAccessible::Heading);
}

// The missing check date is what brings the await into the sweep. The dismissal is kept in the
// vault's settings as a time, and the await itself isn't changed.
TEST_F(TodayPlannerTest, NotNowDismissesTheSweepForTheRestOfTheDay) {
    const Todo undated = seedWaiting("Photos from the trip", std::nullopt);
    TodayPlanner& page = planner();
    ASSERT_TRUE(shown(page.sweepPanel()));
    EXPECT_EQ(page.sweepPanel().titleLabel().text(), QStringLiteral("1 Await has no check date"));
    EXPECT_EQ(page.sweepPanel().metaLabel().text(), QStringLiteral("Weekly check"));
    ASSERT_EQ(page.sweepRows().size(), 1U);

    click(&page.notNowButton());
    // Waits for the dismissal to reach the snapshot's settings before looking at the panel. If it
    // was never filed the test stops here and doesn't go on to blame the drawing.
    ASSERT_TRUE(waitFor([&] { return model().remoteSnapshot.get().settings.awaitSweepDismissedAt.has_value(); }));
    EXPECT_TRUE(waitFor([&] { return !shown(page.sweepPanel()); }));
    // Three hours of clock run many redraws, any of which would bring the panel back if the
    // dismissal weren't read again each time.
    advance(std::chrono::hours(3));
    EXPECT_FALSE(shown(page.sweepPanel())) << "it stays away for the rest of the day";
    EXPECT_EQ(statusOf(undated.id), "waiting") << "the await itself is left alone";
}

TEST_F(TodayPlannerTest, TheScheduleMarksNowOnlyWhileATimedEventGoesOn) {
    // The two ends of the rule: Standup starts exactly now and counts as going on, while Breakfast
    // ends exactly now and doesn't. The start belongs to the meeting and the end doesn't.
    seedMeeting("Standup", now(), now() + hourMs / 2);
    seedMeeting("Breakfast", now() - hourMs, now());
    // It ends an hour ago and starts in an hour, so now lies between the two times the wrong way
    // round. The row still shows, but with no mark.
    seedMeeting("Broken", now() + hourMs, now() - hourMs);
    CalendarEvent offsite;
    offsite.id = "event-offsite";
    offsite.accountId = std::string(fixtures::seeds::calendarAccount);
    offsite.title = "Offsite";
    // An all-day event covering the whole of the 14th. It must not be marked although the day is
    // under way, and its time reads "All day" in place of hours.
    offsite.startAt = localMs(2026, 12, 14, 0, 0, 0);
    offsite.endAt = localMs(2026, 12, 15, 0, 0, 0);
    offsite.allDay = true;
    seedEvent(offsite);
    TodayPlanner& page = planner();
    // All four rows must be there, the one with reversed times included; none of these events may
    // be dropped from the schedule.
    ASSERT_TRUE(waitFor([&] { return page.scheduleRows().size() == 4; }));
    for (const auto& [title, happening] : std::vector<std::pair<QString, bool>>{{QStringLiteral("Standup"), true},
                                                                                {QStringLiteral("Breakfast"), false},
                                                                                {QStringLiteral("Broken"), false},
                                                                                {QStringLiteral("Offsite"), false}}) {
        ScheduleRow* row = scheduleRow(page, title);
        ASSERT_NE(row, nullptr) << title.toStdString();
        // Visibility is asked relative to the row, so a row scrolled out of view still gives the
        // right answer.
        EXPECT_EQ(row->nowMark().isVisibleTo(row), happening) << title.toStdString();
    }
    EXPECT_EQ(scheduleRow(page, QStringLiteral("Offsite"))->time().text(), QStringLiteral("All day"));

    // Standup was seeded to run for half an hour, so this brings the clock exactly to its end,
    // where the mark must already be gone.
    advance(std::chrono::minutes(30));
    EXPECT_FALSE(scheduleRow(page, QStringLiteral("Standup"))->nowMark().isVisibleTo(&page))
        << "the minute's tick draws the end of the meeting";
}

TEST_F(TodayPlannerTest, AHiddenPageWorksNothingOutUntilItShowsAgain) {
    TodayPlanner& page = planner();
    // The time the last derive worked with. If it is unchanged later, no derive ran in between.
    const double shownAt = page.content().now;
    page.hide();
    seedDue("Call the bank", now() + 6 * hourMs);
    advance(std::chrono::minutes(3));
    EXPECT_TRUE(page.content().commitments.empty()) << "no derive for a change while hidden";
    EXPECT_EQ(page.content().now, shownAt) << "nor for the minutes";

    page.show();
    // Compared without waiting, so the redraw has to happen within show() itself. The page's time
    // is cut to the start of the minute, which is why now() goes through minuteStart here.
    EXPECT_EQ(page.content().now, today_page::minuteStart(now())) << "showing redraws at once";
    EXPECT_EQ(titlesOf(page.commitmentRows()), QStringList{QStringLiteral("Call the bank")});
}

TEST_F(TodayPlannerTest, JoinOpensOnlyAWebLinkOfAnOwnEvent) {
    // The one event of the four that may offer "Join": it is in the person's own account and its
    // link is https.
    seedMeeting("Standup", now() + hourMs, now() + 2 * hourMs, "https://meet.example.com/abc");
    seedMeeting("Odd link", now() + 3 * hourMs, now() + 4 * hourMs, "ftp://files.example.com/x");
    CalendarEvent script;
    script.id = "event-script";
    script.accountId = std::string(fixtures::seeds::calendarAccount);
    script.title = "Script";
    script.startAt = now() + 5 * hourMs;
    script.endAt = now() + 6 * hourMs;
    // The text sits in the location with the url left unset, so this checks that a location with a
    // scheme other than the web's doesn't become a link either.
    script.location = "javascript:alert(1)";
    seedEvent(script);
    TodayPlanner& page = planner();
    // A reference event carries a calendar id and no account id. Its https link would do for an
    // own event, so only its being a reference can explain a missing button.
    CalendarEvent team;
    team.id = "event-team";
    team.title = "Team sync";
    team.calendarId = "team";
    team.startAt = now() + 7 * hourMs;
    team.endAt = now() + 8 * hourMs;
    team.url = "https://meet.example.com/team";
    // Reference events are put straight into the model, not seeded in the vault, and set()
    // replaces the whole list.
    model().referenceCalendarEvents.set({team});
    ASSERT_TRUE(waitFor([&] { return page.scheduleRows().size() == 4; }));

    ScheduleRow* standup = scheduleRow(page, QStringLiteral("Standup"));
    ASSERT_NE(standup, nullptr);
    ASSERT_TRUE(standup->joinButton().isVisibleTo(standup));
    EXPECT_EQ(readingOf(standup->joinButton()).name, QStringLiteral("Join Standup"));
    click(&standup->joinButton());
    // The shell writes down what it is asked to open, so equality with a list of one also shows
    // that a single click opens the link once.
    EXPECT_EQ(shell().calls, (std::vector<std::string>{"open https://meet.example.com/abc"}));

    for (const QString& title : {QStringLiteral("Odd link"), QStringLiteral("Script"), QStringLiteral("Team sync")}) {
        ScheduleRow* row = scheduleRow(page, title);
        ASSERT_NE(row, nullptr) << title.toStdString();
        EXPECT_FALSE(row->joinButton().isVisibleTo(row)) << title.toStdString();
    }
    ScheduleRow* reference = scheduleRow(page, QStringLiteral("Team sync"));
    ASSERT_NE(reference->referenceLabel(), nullptr);
    EXPECT_EQ(reference->referenceLabel()->text(), QStringLiteral("For reference"));
    EXPECT_DOUBLE_EQ(reference->opacity(), ScheduleRow::referenceOpacity);
    // A reference event gets no awaits list at all, so code that walks the schedule rows has to
    // allow for null here.
    EXPECT_EQ(reference->awaitsList(), nullptr);
    // Still the one call from Standup: drawing and reading the other rows opened nothing.
    EXPECT_EQ(shell().calls.size(), 1U);
}

TEST_F(TodayPlannerTest, AMeetingsAwaitKeepsTheKeyboardThroughTheMinutesRedraw) {
    // The address is the link between the two: Ann is an attendee of the review and the person
    // waited on, so "Slides" shows under the meeting though its check is five days away.
    const VaultPerson ann = seedPerson("Ann Lee", {"ann@example.com"});
    seedWaiting("Slides", now() + 5 * dayMs, {ann.id});
    seedReview("ann@example.com");
    TodayPlanner& page = planner();
    ScheduleRow* row = scheduleRow(page, QStringLiteral("Budget review"));
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->awaitsList(), nullptr);
    // A QPointer turns null when its widget is deleted. A plain pointer would dangle after a
    // rebuild, and the checks below couldn't tell a kept line from a new one.
    const QPointer<MeetingAwaitsList> list = row->awaitsList();
    const QPointer<QWidget> item = first<QWidget>(list->itemButtons());
    ASSERT_FALSE(item.isNull());
    // Qt gives the keyboard to widgets of the active window only, so without this hasFocus() would
    // stay false whatever the page does.
    QApplication::setActiveWindow(&page);
    item->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(item->hasFocus());

    // Two separate minutes, so the line has to outlive a second redraw as well as the first.
    advance(std::chrono::minutes(1));
    advance(std::chrono::minutes(1));
    ASSERT_FALSE(item.isNull()) << "the same await line stays";
    EXPECT_TRUE(item->hasFocus());
    EXPECT_EQ(row->awaitsList(), list.data());

    seedWaiting("Invoice", now() + 6 * dayMs, {ann.id});
    // The list is asked for again from the row, since a real change of the awaits may replace it;
    // only a redraw without changes has to keep the old one.
    ASSERT_NE(row->awaitsList(), nullptr);
    EXPECT_EQ(row->awaitsList()->itemButtons().size(), 2U) << "a change of the awaits still shows";
}

TEST_F(TodayPlannerTest, ARowOpensTheSheetWhichTicksAndChangesNeverClose) {
    const Todo todo = seedDue("Call the bank", now() + 6 * hourMs);
    TodayPlanner& page = planner();
    TodaySheet& sheet = openFirstCommitment(page);
    EXPECT_EQ(page.opened(), TodayOpen::todo(todo.id));
    // The minimum is a floor, so a larger sheet passes too.
    EXPECT_GE(sheet.width(), TodaySheet::minimumSheetSize.width());
    EXPECT_GE(sheet.height(), TodaySheet::minimumSheetSize.height());
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
    auto* editor = dynamic_cast<TodoEditor*>(sheet.page());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->todoId(), todo.id);
    EXPECT_FALSE(editor->hasBack());

    advance(std::chrono::minutes(2));
    seedDue("Another", now() + hourMs);
    EXPECT_EQ(page.sheet(), &sheet);
    // The same pointer means the editor wasn't rebuilt, so text being typed and the cursor would
    // have stayed.
    EXPECT_EQ(sheet.page(), editor);
    EXPECT_TRUE(sheet.isVisible());

    click(&sheet.doneButton());
    EXPECT_TRUE(waitFor([&] { return page.sheet() == nullptr; }));
    // Closing has to clear the opened item as well as the sheet; the two describe one state and
    // must change together.
    EXPECT_FALSE(page.opened().has_value());
    openFirstCommitment(page);
    EXPECT_NE(page.sheet(), nullptr) << "the next tap opens the sheet again";
}

TEST_F(TodayPlannerTest, TheSheetSwitchesInPlaceAndTheEditorSavesBeforeTheSwitch) {
    const Todo todo = seedDue("Call the bank", now() + 6 * hourMs);
    const Note note = seedNote("Bank notes\nAccount numbers");
    // The todo's page with a way to ask for the thought, as the todo
    // editor's "From a thought" link does.
    TodayPages pages = [this, note](const TodayOpen& item, TodayOpenItem open, QWidget* parent) -> QWidget* {
        // The page's one widget, owned by the parent passed in. Both the editor and the button
        // hang below it, so they go when the sheet drops the page.
        auto* holder = new QWidget(parent);
        auto* column = new QVBoxLayout(holder);
        if (item.kind == TodayOpen::Kind::todo) {
            column->addWidget(new TodoEditor(model(), item.itemId, {}, screenParts(), holder));
            auto* thought = new QPushButton(QStringLiteral("Open thought"), holder);
            thought->setAccessibleName(thought->text());
            // The callback and the id are captured by value because the click comes long after
            // this function has returned. With the holder as context, Qt cuts the connection when
            // the holder goes.
            QObject::connect(thought, &QPushButton::clicked, holder,
                             [open, id = note.id] { open(TodayOpen::note(id)); });
            column->addWidget(thought);
        }
        // For a note the name comes out as "note-" and its id, by which the test recognises the
        // page after the switch.
        holder->setObjectName(QString::fromStdString(item.id()));
        return holder;
    };
    TodayPlanner& page = planner(1100, pages);
    TodaySheet& sheet = openFirstCommitment(page);
    // Searched for among the children, since here the sheet's page is the holder and not the
    // editor itself.
    auto* editor = sheet.page()->findChild<TodoEditor*>();
    ASSERT_NE(editor, nullptr);
    // Typed and not saved by hand, so the only thing that can carry the text into the model is the
    // editor's own save on its way out.
    typeInto(&editor->titleField(), QStringLiteral(" today"));
    click(find<QPushButton>(sheet, QStringLiteral("Open thought")));

    ASSERT_TRUE(waitFor([&] { return page.opened() == TodayOpen::note(note.id); }));
    EXPECT_EQ(page.sheet(), &sheet) << "switched in place";
    EXPECT_EQ(sheet.page()->objectName().toStdString(), "note-" + note.id);
    // The search goes through all descendants, so an old page left hidden in the sheet would be
    // found as well.
    EXPECT_EQ(sheet.findChild<TodoEditor*>(), nullptr);
    EXPECT_TRUE(waitFor([&] { return modelTodo(todo.id)->title.find("today") != std::string::npos; }))
        << "the editor saved what it held before it went";
}

TEST_F(TodayPlannerTest, AnItemDeletedElsewhereShowsItsGoneStateInTheSheet) {
    const Todo todo = seedDue("Call the bank", now() + 6 * hourMs);
    TodayPlanner& page = planner();
    TodaySheet& sheet = openFirstCommitment(page);
    auto* editor = dynamic_cast<TodoEditor*>(sheet.page());
    ASSERT_NE(editor, nullptr);
    (void)async::spawn(model().runtime(), model().deleteTodo(todo.id));
    ASSERT_TRUE(waitFor([&] { return !modelTodo(todo.id).has_value(); }));
    EXPECT_TRUE(waitFor([&] { return editor->shows() == TodoEditor::Shows::gone; }));
    // The deletion changes what the editor shows, not whether the sheet is open; it stays until
    // the person closes it.
    EXPECT_EQ(page.sheet(), &sheet);
    EXPECT_TRUE(page.commitmentRows().empty());
}

TEST_F(TodayPlannerTest, TheFirstMinuteOfTheDayBriefsTheNewDayAndKeepsTheSheet) {
    // 23:59 plus 50,000 ms puts the clock at 23:59:50, ten seconds before midnight in the -5
    // offset the test uses.
    advanceTo(localMs(2026, 12, 14, 23, 59, -5) + 50'000);
    // Due at 23:59:55, five seconds after the page is made: still today's at first and overdue
    // once the day has turned.
    const Todo tonight = seedDue("Take the bins out", localMs(2026, 12, 14, 23, 59, -5) + 55'000);
    const Todo tomorrow = seedDue("Dentist", localMs(2026, 12, 15, 10, 0, -5));
    TodayPlanner& page = planner();
    EXPECT_EQ(page.dateLabel().text(), QStringLiteral("MONDAY, DECEMBER 14"));
    EXPECT_EQ(page.greetingLabel().text(), QStringLiteral("Good evening."));
    EXPECT_EQ(titlesOf(page.commitmentRows()), QStringList{QStringLiteral("Take the bins out")});
    TodaySheet& sheet = openFirstCommitment(page);

    // 23:59:50 plus ten seconds is exactly 00:00:00 on the 15th, so the very first moment of the
    // new day has to bring the new date, greeting and list.
    advance(std::chrono::seconds(10));
    EXPECT_EQ(page.dateLabel().text(), QStringLiteral("TUESDAY, DECEMBER 15"));
    EXPECT_EQ(page.greetingLabel().text(), QStringLiteral("Good morning."));
    EXPECT_EQ(titlesOf(page.commitmentRows()),
              (QStringList{QStringLiteral("Take the bins out"), QStringLiteral("Dentist")}));
    EXPECT_EQ(page.commitmentRows().front()->reason().colorRole(), ColorRole::red) << "yesterday's is overdue now";
    EXPECT_EQ(page.sheet(), &sheet);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(page.opened(), TodayOpen::todo(tonight.id));
    (void)tomorrow;
}

TEST_F(TodayPlannerTest, RowsOpenOnReturnAndTheirCheckAndTitleStayApart) {
    const Todo todo = seedDue("Call the bank", now() + 6 * hourMs);
    TodayPlanner& page = planner();
    CommitmentRow& row = *page.commitmentRows().front();
    // The two have different types, so both are cast to QWidget to compare them as addresses.
    EXPECT_NE(static_cast<QWidget*>(&row.check()), static_cast<QWidget*>(&row.titleButton()));
    // focusPolicy is a set of flags, so the Tab bit is tested by itself and a stronger policy such
    // as StrongFocus passes too.
    EXPECT_TRUE(row.check().focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(row.titleButton().focusPolicy() & Qt::TabFocus);
    QAccessibleInterface* title = QAccessible::queryAccessibleInterface(&row.titleButton());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(QAccessible::Description), QStringLiteral("Opens the todo"));
    EXPECT_EQ(title->text(QAccessible::Name), QStringLiteral("Call the bank"));

    press(&row.titleButton(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return page.sheet() != nullptr; }));
    EXPECT_EQ(page.opened(), TodayOpen::todo(todo.id));
    EXPECT_EQ(model().todos.get().front().status.rawValue(), "open") << "the title never checks the todo off";
}

TEST_F(TodayPlannerTest, EveryKindOfRowOpensItsItemInTheSheetOnReturnAndOnAClick) {
    const Todo todo = seedDue("Call the bank", now() + 6 * hourMs);
    const Todo overdue = seedWaiting("Contract", now() - dayMs);
    const Todo undated = seedWaiting("Photos from the trip", std::nullopt);
    const VaultPerson ann = seedPerson("Ann Lee", {"ann@example.com"});
    const Todo slides = seedWaiting("Slides", now() + 5 * dayMs, {ann.id});
    seedReview("ann@example.com");
    const Note figures = seedNote("Budget figures\nThe numbers for the first quarter");
    TodayPlanner& page = planner();

    struct Case {
        const char* row;
        // A function and not a stored pointer, so the row is looked up afresh on each pass; an
        // open and close of the sheet in between may have redrawn it.
        std::function<QWidget*()> target;
        TodayOpen item;
    };
    // The five kinds of row, each with the item it must open. Each awaits panel gets its await
    // from the check date: yesterday for check-on, none for the sweep, and five days ahead with
    // Ann for the meeting.
    const std::vector<Case> table{
        {"the commitment row itself", [&] { return first<QWidget>(page.commitmentRows()); }, TodayOpen::todo(todo.id)},
        {"a check-on row",
         [&]() -> QWidget* {
             auto* row = first<CheckOnRow>(page.checkOnRows());
             return row != nullptr ? &row->openButton() : nullptr;
         },
         TodayOpen::await(overdue.id)},
        {"a sweep row",
         [&]() -> QWidget* {
             auto* row = first<SweepRow>(page.sweepRows());
             return row != nullptr ? &row->openButton() : nullptr;
         },
         TodayOpen::await(undated.id)},
        {"a meeting's await",
         [&]() -> QWidget* {
             ScheduleRow* row = scheduleRow(page, QStringLiteral("Budget review"));
             MeetingAwaitsList* list = row != nullptr ? row->awaitsList() : nullptr;
             return list != nullptr ? first<QWidget>(list->itemButtons()) : nullptr;
         },
         TodayOpen::await(slides.id)},
        {"a memory row", [&] { return first<QWidget>(page.memoryRows()); }, TodayOpen::note(figures.id)},
    };
    for (const Case& c : table) {
        // Every row is tried twice, first by key and then by click, which makes ten openings from
        // a closed sheet.
        for (const bool byKey : {true, false}) {
            QWidget* target = c.target();
            ASSERT_NE(target, nullptr) << c.row;
            if (byKey) {
                press(target, Qt::Key_Return);
            } else {
                click(target);
            }
            ASSERT_TRUE(waitFor([&] { return page.sheet() != nullptr && page.sheet()->isVisible(); }))
                << c.row << (byKey ? " on Return" : " on a click");
            EXPECT_EQ(page.opened(), c.item) << c.row;
            EXPECT_TRUE(showsItem(*page.sheet(), c.item)) << c.row;
            // The sheet must be gone before the next pass. Left open, it would satisfy the next
            // wait at once and the row would seem to work without being tried.
            click(&page.sheet()->doneButton());
            ASSERT_TRUE(waitFor([&] { return page.sheet() == nullptr; })) << c.row;
        }
    }
    EXPECT_EQ(statusOf(todo.id), "open") << "opening never checks anything off";
}

TEST_F(TodayPlannerTest, TabGoesThroughThePanelsInTheOrderTheyShowEvenForARowMadeLater) {
    seedDue("Call the bank", now() + 6 * hourMs);
    seedWaiting("Contract", now() - dayMs);
    seedWaiting("Photos from the trip", std::nullopt);
    const VaultPerson ann = seedPerson("Ann Lee", {"ann@example.com"});
    seedWaiting("Slides", now() + 5 * dayMs, {ann.id});
    seedReview("ann@example.com");
    seedNote("Budget figures\nThe numbers for the first quarter");
    std::size_t commitments = 1;
    for (const int width : {1100, 700}) {
        SCOPED_TRACE(width);
        TodayPlanner& page = planner(width);
        // Due later the same day: its row is made after every other one.
        seedDue("Water the plants " + std::to_string(width), now() + 8 * hourMs);
        ++commitments;
        ASSERT_TRUE(waitFor([&] { return page.commitmentRows().size() == commitments; }));

        const auto groupOf = [&](const QWidget* widget) -> std::string {
            // Tested before the panels, so the button is named for itself and not for a panel that
            // contains it.
            if (widget == &page.notNowButton()) return "Not now";
            const std::vector<std::pair<const char*, const QWidget*>> panels{{"commitments", &page.commitmentsPanel()},
                                                                             {"check on", &page.checkOnPanel()},
                                                                             {"sweep", &page.sweepPanel()},
                                                                             {"schedule", &page.schedulePanel()},
                                                                             {"remembering", &page.rememberingPanel()}};
            for (const auto& [name, panel] : panels) {
                // A widget belongs to the panel it lies in at any depth, so every stop within a
                // row counts for its panel.
                if (panel->isAncestorOf(widget)) return name;
            }
            return "elsewhere";
        };
        page.commitmentRows().front()->setFocus(Qt::TabFocusReason);
        std::vector<std::string> groups{groupOf(QApplication::focusWidget())};
        // Sixty presses at most, so a Tab order that goes in circles ends in a failed comparison
        // and not in an endless loop.
        for (int step = 0; step < 60 && groups.back() != "remembering"; ++step) {
            press(QApplication::focusWidget(), Qt::Key_Tab);
            const std::string group = groupOf(QApplication::focusWidget());
            // Stops within one panel fold into one entry: commitments, commitments, check on
            // becomes commitments, check on. A return to a panel already left adds it again, so
            // the comparison below fails on a wrong order too.
            if (group != groups.back()) groups.push_back(group);
        }
        EXPECT_EQ(groups,
                  (std::vector<std::string>{"commitments", "check on", "sweep", "Not now", "schedule", "remembering"}));
        // Drops this width's page before the next pass makes its own, so no widget of the old one
        // takes part in the keyboard focus.
        page_.reset();
        settle();
    }
}

TEST_F(TodayPlannerTest, TheSheetGoesFromATodoToItsThoughtAndBackThroughTheirOwnLinks) {
    const Note note = seedNote("Bank notes\nAccount numbers");
    // Due today so that it is the first commitment, and tied to the thought by noteId, which is
    // what gives the editor its link to the thought.
    Todo made = fixtures::openTodoMadeAt(now() - hourMs, "todo-from-thought", "Call the bank");
    made.dueAt = now() + 6 * hourMs;
    made.noteId = note.id;
    const Todo todo = held(seedTodo(made));
    TodayPlanner& page = planner();
    TodaySheet& sheet = openFirstCommitment(page);
    ASSERT_TRUE(showsItem(sheet, TodayOpen::todo(todo.id)));
    // A static cast is enough, as showsItem has just proved the type with a dynamic one.
    auto* editor = static_cast<TodoEditor*>(sheet.page());
    typeInto(&editor->titleField(), QStringLiteral(" today"));
    ASSERT_TRUE(editor->sourceThought().isVisibleTo(&sheet));
    click(&editor->sourceThought().button());

    ASSERT_TRUE(waitFor([&] { return page.opened() == TodayOpen::note(note.id); }));
    EXPECT_EQ(page.sheet(), &sheet) << "switched in place";
    // The opened item can change before the page in the sheet does, so the page gets its own wait.
    ASSERT_TRUE(waitFor([&] { return showsItem(sheet, TodayOpen::note(note.id)); }));
    EXPECT_EQ(sheet.findChild<TodoEditor*>(), nullptr);
    EXPECT_TRUE(waitFor([&] { return modelTodo(todo.id)->title == "Call the bank today"; }))
        << "the todo editor saved the title before it went";

    auto* thought = static_cast<ThoughtEditor*>(sheet.page());
    ASSERT_TRUE(thought->options().openTodo);
    LinkedTodoRow* linked = nullptr;
    // The linked rows may come later than the editor, so the wait keeps looking and stores the row
    // it found. The edit button is part of the condition because the test clicks it next.
    ASSERT_TRUE(waitFor([&] {
        const std::vector<LinkedTodoRow*> rows = thought->todoRows();
        linked = rows.empty() ? nullptr : rows.front();
        return linked != nullptr && linked->editButton() != nullptr;
    }));
    EXPECT_EQ(linked->todo().id, todo.id);
    click(linked->editButton());

    ASSERT_TRUE(waitFor([&] { return page.opened() == TodayOpen::todo(todo.id); }));
    EXPECT_EQ(page.sheet(), &sheet);
    ASSERT_TRUE(waitFor([&] { return showsItem(sheet, TodayOpen::todo(todo.id)); }));
    // A sheet of its own would be a top-level window, so looking through those finds one wherever
    // it was opened from.
    const QWidgetList windows = QApplication::topLevelWidgets();
    EXPECT_TRUE(std::none_of(windows.begin(), windows.end(), [](QWidget* window) {
        return dynamic_cast<LinkedTodoSheet*>(window) != nullptr;
    })) << "no second sheet over the Today sheet";
    // A new editor built from the model: the title includes the words typed into the first one, so
    // the round trip lost nothing.
    EXPECT_EQ(static_cast<TodoEditor*>(sheet.page())->titleField().toPlainText(),
              QStringLiteral("Call the bank today"));
}

// The vault locks while the page still shows its rows, with the sheet closed
// or open: each action pressed before the page follows the lock writes
// nothing, files nothing and sends nothing.
class TodayLockedTest : public TodayPlannerTest, public ::testing::WithParamInterface<bool> {
protected:
    // Counts every request that isn't a plain read, GET or HEAD. Reads may go on in the
    // background, so counting all requests would make the comparison before and after unsteady.
    [[nodiscard]] std::size_t writesSent() const {
        const std::vector<fixtures::CapturedRequest> requests = fake().requests();
        return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(), [](const auto& request) {
            return request.method != "GET" && request.method != "HEAD";
        }));
    }
};

TEST_P(TodayLockedTest, EveryActionPressedOnTheStaleRowsIsHarmless) {
    const bool sheetOpen = GetParam();
    const auto [late, call, proposed, contract] = seedEveryRowKind();
    TodayPlanner& page = planner();
    if (sheetOpen) openFirstCommitment(page);
    ASSERT_EQ(page.commitmentRows().size(), 3U);
    ASSERT_EQ(page.checkOnRows().size(), 1U);
    ASSERT_TRUE(shown(page.sweepPanel()));
    ASSERT_TRUE(page.pressureCard().todo().has_value());
    // Lets the work left over from seeding finish, so that it isn't counted later as something the
    // stale rows sent.
    settle();
    const VaultSnapshot before = model().remoteSnapshot.get();
    const std::size_t sentBefore = writesSent();

    // What the stale rows offer, taken before the lock.
    CommitmentRow* callRow = page.commitmentRows()[1];
    ASSERT_EQ(callRow->commitment().todo.id, call.id);
    ProposedTodoActions* decisions = page.commitmentRows()[2]->proposedActions();
    ASSERT_NE(decisions, nullptr);
    std::vector<QPointer<QAbstractButton>> actions{
        &callRow->check(),
        &page.pressureCard().markDoneButton(),
        &page.pressureCard().tomorrowButton(),
        &decisions->acceptButton(),
        &decisions->dismissButton(),
        &page.notNowButton(),
        &first<CheckOnRow>(page.checkOnRows())->gotItButton(),
    };

    // The presses follow with no turn of the event loop between, so the page hasn't yet taken its
    // rows away and each action meets a locked vault.
    model().lockVault();
    for (const QPointer<QAbstractButton>& action : actions) {
        ASSERT_FALSE(action.isNull()) << "the rows still stand until the next turn";
        // QAbstractButton's own click() runs the handlers straight away, within the same turn as
        // the lock.
        action->click();
    }
    settle();
    advance(std::chrono::seconds(2));  // past the check's done animation
    settle();

    const VaultSnapshot after = model().remoteSnapshot.get();
    EXPECT_EQ(after.revision, before.revision) << "no vault write";
    EXPECT_EQ(after.todos, before.todos);
    EXPECT_EQ(after.settings.awaitSweepDismissedAt, before.settings.awaitSweepDismissedAt);
    EXPECT_EQ(writesSent(), sentBefore) << "nothing sent";
    EXPECT_TRUE(page.commitmentRows().empty());
    EXPECT_TRUE(page.checkOnRows().empty());
    EXPECT_FALSE(shown(page.checkOnPanel()));
    EXPECT_FALSE(shown(page.sweepPanel()));
    EXPECT_FALSE(page.pressureCard().todo().has_value());
    if (sheetOpen) {
        ASSERT_NE(page.sheet(), nullptr) << "the sheet stays, showing the todo gone";
        auto* editor = dynamic_cast<TodoEditor*>(page.sheet()->page());
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(waitFor([&] { return editor->shows() == TodoEditor::Shows::gone; }));
        click(&page.sheet()->doneButton());
        EXPECT_TRUE(waitFor([&] { return page.sheet() == nullptr; }));
    }
}

// Bool() runs the test with false and then true. The names are letters only, as gtest allows no
// spaces or dashes in them.
INSTANTIATE_TEST_SUITE_P(SheetClosedOrOpen, TodayLockedTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& sheet) {
                             return sheet.param ? std::string("WithTheSheetOpen") : std::string("WithTheSheetClosed");
                         });

// The service is down for this suite alone.
class TodayOfflineTest : public TodayPlannerTest {};

TEST_F(TodayOfflineTest, WithTheServiceDownThePressureCardFilesOnThisComputer) {
    const Todo late = seedDue("Send invoice", now() - 2 * dayMs);
    TodayPlanner& page = planner();
    fake().stop();
    ASSERT_TRUE(page.pressureCard().todo().has_value());
    click(&page.pressureCard().markDoneButton());
    // The status has to change in the model with no answer from the service, and the row has to
    // leave the page after it.
    ASSERT_TRUE(waitFor([&] { return statusOf(late.id) == "done"; }));
    EXPECT_TRUE(waitFor([&] { return page.commitmentRows().empty(); }));
}

// The service is down for this suite alone too (a stopped fake stays down
// for the rest of its suite).
class TodayOfflineRowsTest : public TodayPlannerTest {};

TEST_F(TodayOfflineRowsTest, WithTheServiceDownEveryRowActionFilesOnThisComputer) {
    const auto [late, call, proposed, contract] = seedEveryRowKind();
    TodayPlanner& page = planner();
    fake().stop();
    // Taken before the clock moves. The five cases add two seconds each, ten in all, and the day
    // to compare with stays fixed.
    const std::int64_t today = *calendar().dayNumber(now());

    struct Case {
        const char* action;
        std::function<QAbstractButton*()> button;
        std::function<bool()> filed;
    };
    const auto commitment = [&](const std::string& id) -> CommitmentRow* {
        for (CommitmentRow* row : page.commitmentRows()) {
            if (row->commitment().todo.id == id) return row;
        }
        return nullptr;
    };
    const std::vector<Case> table{
        {"a commitment's check",
         [&]() -> QAbstractButton* {
             CommitmentRow* row = commitment(call.id);
             return row != nullptr ? &row->check() : nullptr;
         },
         [&] { return statusOf(call.id) == "done"; }},
        {"the card's Tomorrow",
         [&]() -> QAbstractButton* {
             const std::optional<Todo> shown = page.pressureCard().todo();
             return shown && shown->id == late.id ? &page.pressureCard().tomorrowButton() : nullptr;
         },
         [&] {
             const std::optional<Todo> todo = modelTodo(late.id);
             return todo && todo->dueAt && calendar().dayNumber(*todo->dueAt) == today + 1;
         }},
        {"a suggestion's accept",
         [&]() -> QAbstractButton* {
             // An ordinary commitment has no accept button, so both the row and its actions are
             // checked before the button is taken.
             CommitmentRow* row = commitment(proposed.id);
             return row != nullptr && row->proposedActions() != nullptr ? &row->proposedActions()->acceptButton()
                                                                        : nullptr;
         },
         [&] { return statusOf(proposed.id) == "open"; }},
        {"the sweep's Not now", [&]() -> QAbstractButton* { return &page.notNowButton(); },
         [&] { return model().remoteSnapshot.get().settings.awaitSweepDismissedAt.has_value(); }},
        {"a check-on row's Got it",
         [&]() -> QAbstractButton* {
             // The contract is the only await with a check date, so the first check-on row is its
             // row.
             auto* row = first<CheckOnRow>(page.checkOnRows());
             return row != nullptr ? &row->gotItButton() : nullptr;
         },
         [&] { return statusOf(contract.id) == "done"; }},
    };
    for (const Case& c : table) {
        // The button is asked for only when its turn comes, after the earlier actions have been
        // filed and the rows redrawn.
        QAbstractButton* button = c.button();
        ASSERT_NE(button, nullptr) << c.action;
        click(button);
        advance(std::chrono::seconds(2));  // past the check's done animation
        // EXPECT and not ASSERT, so one action that fails to file doesn't keep the others from
        // being tried.
        EXPECT_TRUE(waitFor(c.filed)) << c.action;
    }
}

}  // namespace today_planner_tests
}  // namespace vevu
