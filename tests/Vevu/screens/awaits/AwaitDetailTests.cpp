// The await page through real widgets over the model signed in to the fake
// service, on the fixture's pinned clock: the sections of each kind of
// await, the just-started mark and when it is cleared, the timing of
// "Check again", the picked day, the dates and their footer, the source
// thought, the wait-on sheet, and an await changed or gone elsewhere.
#include <QAbstractButton>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Vevu/screens/awaits/AwaitDetail.hpp"
#include "Vevu/screens/awaits/AwaitTargetIcon.hpp"
#include "Vevu/screens/awaits/DayToggle.hpp"
#include "Vevu/screens/awaits/WaitOnSheet.hpp"
#include "Vevu/screens/common/EmptyStateView.hpp"
#include "Vevu/screens/common/HeadingLabel.hpp"
#include "Vevu/screens/common/SheetButtons.hpp"
#include "forms/SwitchRow.hpp"
#include "kit/Colors.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/Popover.hpp"
#include "kit/TextLabel.hpp"
#include "tests/Vevu/screens/awaits/AwaitScreenTest.hpp"

namespace vevu {
namespace await_detail_tests {

using fixtures::localMs;
using namespace std::chrono_literals;

// An observer for the length of a scope.
template <class T>
class ObserverScope {
public:
    // Registers the observer at construction and keeps the token needed to remove it. The field is
    // held by reference, so it has to outlive this object.
    ObserverScope(Observable<T>& field, typename Observable<T>::Observer observer)
        : field_(field), token_(field.observe(std::move(observer))) {}
    // Removal at the end of the scope matters because an observer here may capture locals by
    // reference; left registered, a later change of the field would call into variables that are
    // gone.
    ~ObserverScope() { field_.unobserve(token_); }
    // A copy would hold the same token and unregister it a second time, so copying is ruled out.
    ObserverScope(const ObserverScope&) = delete;
    ObserverScope& operator=(const ObserverScope&) = delete;

private:
    Observable<T>& field_;
    typename Observable<T>::Token token_;
};

class AwaitDetailTest : public fixtures::AwaitScreenTest {
protected:
    // Builds the page, shows it and lets pending work settle before handing it out. Calling this
    // again replaces the page, so a reference from an earlier call dangles afterwards; tests that
    // loop over cases take a new one on each pass.
    AwaitDetail& open(const std::string& id, std::function<void()> back = {}) {
        detail_ = std::make_unique<AwaitDetail>(model(), id, std::move(back), TodoScreenParts{});
        detail_->resize(520, 1400);
        detail_->show();
        settle();
        return *detail_;
    }
    // Asks whether the widget would be visible if the page were, so a hidden parent section counts
    // as hidden but the page's own state does not. A widget that was never hidden itself still
    // reports false inside a hidden section.
    [[nodiscard]] bool shown(const QWidget& widget) const { return widget.isVisibleTo(detail_.get()); }

    // Belongs to the derived fixture, so its destructor runs before those of the base fixture's
    // members, and the page goes first.
    std::unique_ptr<AwaitDetail> detail_;
};

// Walks through a fully furnished active await: a person, a check-on date and a source thought,
// but no needed-by date. The wait began two days before the pinned now, which gives "2 days" in
// the status line, and Ann Lee appears there by first name only.
TEST_F(AwaitDetailTest, AnActiveAwaitShowsItsHeaderActionsDatesAndSource) {
    const VaultPerson ann = seedPerson("Ann Lee");
    const Note note = seedNote("Roof plans\nThe roofer sends a quote");
    Todo await = waiting("Quote from the roofer", now() + 3 * dayMs, {ann.id});
    // The link to the note has to be set before seeding, since the page shows its source section
    // for the note the stored await names.
    await.noteId = note.id;
    seedAwait(await);
    int backs = 0;
    AwaitDetail& detail = open(await.id, [&] { ++backs; });

    EXPECT_EQ(detail.heading().text(), QStringLiteral("Await"));
    EXPECT_EQ(detail.titleLabel().text(), QStringLiteral("Quote from the roofer"));
    EXPECT_EQ(detail.statusLabel().text(), QStringLiteral("Waiting on Ann · 2 days"));
    EXPECT_EQ(detail.targetIcon().symbol(), QStringLiteral("person.2"));
    EXPECT_FALSE(shown(detail.backFromLabel()));
    EXPECT_FALSE(shown(detail.startedSection()));
    EXPECT_FALSE(shown(detail.waitAgainSection()));
    EXPECT_TRUE(shown(detail.actionsSection()));
    EXPECT_TRUE(shown(detail.gotItButton()));
    EXPECT_EQ(menuTexts(&detail.checkAgainMenu()),
              (QStringList{QStringLiteral("Tomorrow"), QStringLiteral("In 3 days"), QStringLiteral("Next week"),
                           QStringLiteral("Pick a date…")}));
    EXPECT_TRUE(shown(detail.datesSection()));
    // The switches mirror the stored dates: followUpAt is set, so "Check on" is on, while dueAt
    // was left empty, so "Needed by" is off.
    EXPECT_TRUE(detail.checkOn().switchRow().isOn());
    EXPECT_FALSE(detail.neededBy().switchRow().isOn());
    EXPECT_FALSE(shown(detail.dateFooter())) << "a check-on date alone has no footer";
    ASSERT_TRUE(shown(detail.sourceSection()));
    EXPECT_EQ(detail.sourceButton().label(), QStringLiteral("Roof plans"));

    // The back button exists because a back action was passed to open().
    ASSERT_NE(detail.backButton(), nullptr);
    click(detail.backButton());
    EXPECT_EQ(backs, 1);
    click(&detail.sourceButton());
    EXPECT_EQ(model().windowNoteId.get(), std::optional<std::string>(note.id)) << "opens in the main window";
    std::vector<std::string> opened;
    // Until an action is given, the source button sets the model's windowNoteId. Once one is set,
    // the same click runs it with the note's id, on a page that is already open.
    detail.setOpenThought([&](const std::string& id) { opened.push_back(id); });
    click(&detail.sourceButton());
    EXPECT_EQ(opened, std::vector<std::string>{note.id});
}

// Checks the button colours in both looks on one page that stays open, so the palette has to
// follow a change of look and not just be right when the page is built.
TEST_F(AwaitDetailTest, GotItIsTheProminentGreenButtonAndCheckAgainCarriesItsClock) {
    const Todo await = seedWaiting("Parcel", now() + dayMs);
    AwaitDetail& detail = open(await.id);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        if (dark) {
            useDark();
            settle();
        }
        // Read afresh on each pass, after the look has settled; a palette taken before the loop
        // would keep the light colours.
        const QPalette gotIt = detail.gotItButton().palette();
        EXPECT_EQ(gotIt.color(QPalette::Button), roleColor(ColorRole::forestButton, detail));
        EXPECT_EQ(gotIt.color(QPalette::ButtonText), QColor(Qt::white));
        EXPECT_FALSE(detail.gotItButton().icon().isNull()) << "the check mark";
        EXPECT_FALSE(detail.checkAgainButton().icon().isNull()) << "the clock";
    }
    // Without this difference the dark pass could succeed with the light colour still in place.
    EXPECT_NE(roleColor(ColorRole::forestButton, Appearance::light),
              roleColor(ColorRole::forestButton, Appearance::dark))
        << "the two looks differ, so the dark one was applied";
}

TEST_F(AwaitDetailTest, EachKindOfTodoShowsItsOwnSections) {
    struct Case {
        const char* name;
        std::function<Todo()> seed;
        QString heading;
        // Stands for the dates section as well: the loop expects both sections to be shown
        // together or hidden together.
        bool actions;
        bool waitAgain;
        bool backFrom;
    };
    const std::vector<Case> cases{
        {"active", [&] { return seedWaiting("Active", now() + dayMs); }, QStringLiteral("Await"), true, false, false},
        {"got", [&] { return seedEnded("Got", TodoStatus::done()); }, QStringLiteral("Await"), false, true, false},
        {"dropped", [&] { return seedEnded("Dropped", TodoStatus::dismissed()); }, QStringLiteral("Await"), false, true,
         false},
        {"former", [&] { return seedFormerAwait("Former"); }, QStringLiteral("Was an Await"), false, false, true},
    };
    for (const Case& c : cases) {
        const Todo todo = c.seed();
        AwaitDetail& detail = open(todo.id);
        EXPECT_EQ(detail.heading().text(), c.heading) << c.name;
        EXPECT_EQ(shown(detail.actionsSection()), c.actions) << c.name;
        EXPECT_EQ(shown(detail.datesSection()), c.actions) << c.name;
        EXPECT_EQ(shown(detail.waitAgainSection()), c.waitAgain) << c.name;
        EXPECT_EQ(shown(detail.backFromLabel()), c.backFrom) << c.name;
        EXPECT_FALSE(detail.statusLabel().text().isEmpty()) << c.name;
    }
}

// The missing check date decides first: without one the warning is the same whether or not a
// needed-by date is set. With a check date, only an added needed-by date brings a footer, and a
// check date alone shows none.
TEST_F(AwaitDetailTest, TheDatesFooterFollowsTheTwoDates) {
    struct Case {
        std::optional<double> checkOn;
        std::optional<double> neededBy;
        QString footer;  // empty: none
    };
    const std::vector<Case> cases{
        {std::nullopt, now() + dayMs, QStringLiteral("No check date. Vevu won't remind you.")},
        {std::nullopt, std::nullopt, QStringLiteral("No check date. Vevu won't remind you.")},
        {now() + dayMs, now() + 2 * dayMs,
         QStringLiteral("A Needed by date doesn't remind while it waits. Make it a todo to bring that reminder back.")},
        {now() + dayMs, std::nullopt, QString()},
    };
    for (const Case& c : cases) {
        Todo await = waiting("Dates", c.checkOn);
        await.dueAt = c.neededBy;
        seedAwait(await);
        AwaitDetail& detail = open(await.id);
        EXPECT_EQ(shown(detail.dateFooter()), !c.footer.isEmpty()) << c.footer.toStdString();
        if (!c.footer.isEmpty()) {
            EXPECT_EQ(detail.dateFooter().text(), c.footer);
        }
    }
}

// The mark belongs to one visit to one await. The page drops it when it is hidden or pointed
// elsewhere, but only if the mark names the await it is showing.
TEST_F(AwaitDetailTest, TheJustStartedMarkHidesGotItAndIsClearedOnHidingAndOnAnotherAwait) {
    const Todo first = seedWaiting("First", now() + dayMs);
    const Todo second = seedWaiting("Second", now() + dayMs);
    // Set before the page is opened, so the page is built with the mark in place and shows the
    // started section in place of "Got it".
    model().justStartedAwaitId.set(first.id);
    AwaitDetail& detail = open(first.id);
    EXPECT_TRUE(shown(detail.startedSection()));
    EXPECT_EQ(detail.startedLabel().text(), QStringLiteral("Parked. It's on Awaits now. Check on tomorrow."));
    EXPECT_FALSE(shown(detail.gotItButton()));

    detail.hide();
    EXPECT_EQ(model().justStartedAwaitId.get(), std::nullopt) << "hidden: the mark goes";
    detail.show();
    settle();
    EXPECT_TRUE(shown(detail.gotItButton())) << "the next visit offers Got it";

    // Hiding has just cleared the mark, so it is set again to test the second way of leaving, a
    // change of await while the page stays visible.
    model().justStartedAwaitId.set(first.id);
    settle();
    detail.setTodoId(second.id);
    EXPECT_EQ(model().justStartedAwaitId.get(), std::nullopt) << "another await: the mark of the one left goes";
    EXPECT_EQ(detail.titleLabel().text(), QStringLiteral("Second"));

    // A mark naming another await stays.
    model().justStartedAwaitId.set(first.id);
    // The page now shows the second await while the mark names the first, so hiding must leave it
    // alone.
    detail.hide();
    EXPECT_EQ(model().justStartedAwaitId.get(), std::optional<std::string>(first.id));
}

TEST_F(AwaitDetailTest, EndingClearsTheMarkBeforeTheWrite) {
    struct Case {
        QString button;
        std::string status;
        bool stillAwait;
        Todo await;
    };
    // Seeded before any write of the model's.
    std::vector<Case> cases{{QStringLiteral("Got it"), "done", true, seedWaiting("Answered", now() + dayMs)},
                            {QStringLiteral("Drop it"), "dismissed", true, seedWaiting("Dropped", now() + dayMs)},
                            {QStringLiteral("Make it a todo"), "open", false, seedWaiting("Again", now() + dayMs)}};
    for (const Case& c : cases) {
        const Todo& await = c.await;
        AwaitDetail& detail = open(await.id);
        // Shown with the mark: "Got it" hides, so take the mark after.
        std::vector<std::string> seen;
        const ObserverScope watching(model().todos, [&](const std::vector<Todo>&) {
            seen.push_back(model().justStartedAwaitId.get().value_or("none"));
        });
        model().justStartedAwaitId.set(await.id);
        QAbstractButton* button = &detail.gotItButton();
        if (c.button == QStringLiteral("Drop it")) button = &detail.dropButton();
        if (c.button == QStringLiteral("Make it a todo")) button = &detail.makeTodoButton();
        // Qt's own click() also works on a button that is not visible, which is needed because the
        // mark set just above hides "Got it".
        button->click();
        settle();
        ASSERT_TRUE(waitFor([&] { return statusOf(await.id) == c.status; })) << c.button.toStdString();
        EXPECT_EQ(modelTodo(await.id)->isAwait(), c.stillAwait);
        // An empty list would mean the observer never ran, and reading its front would be
        // undefined.
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), "none") << "the mark was cleared before the write landed";
        EXPECT_EQ(model().justStartedAwaitId.get(), std::nullopt);
        if (c.stillAwait) {
            settle();
            EXPECT_TRUE(shown(detail.waitAgainSection())) << "the page follows into its ended form";
        }
    }
}

// The offered days are counted from the moment of the pick, not from when the page was opened.
// Each pick also raises followUpCount by one.
TEST_F(AwaitDetailTest, CheckAgainWorksOutItsDayWhenPickedAndStampsTheWrite) {
    const Todo await = seedWaiting("Contract", now() + dayMs);
    AwaitDetail& detail = open(await.id);
    // Opened on Monday; picked a day later.
    advance(24h);
    ASSERT_TRUE(triggerMenu(&detail.checkAgainMenu(), QStringLiteral("Tomorrow")));
    // The write lands later than the menu pick, so the test waits for the count before it reads
    // the dates.
    ASSERT_TRUE(waitFor([&] { return modelTodo(await.id)->followUpCount.value_or(0) == 1; }));
    EXPECT_EQ(modelTodo(await.id)->followUpAt, localMs(2026, 12, 16, 8, 0, -5));
    EXPECT_EQ(modelTodo(await.id)->lastFollowUpAt, now());

    ASSERT_TRUE(triggerMenu(&detail.checkAgainMenu(), QStringLiteral("Next week")));
    ASSERT_TRUE(waitFor([&] { return modelTodo(await.id)->followUpCount.value_or(0) == 2; }));
    // Seven days from Tuesday the 15th, so the 22nd. Counting from the opening day would give the
    // 21st.
    EXPECT_EQ(modelTodo(await.id)->followUpAt, localMs(2026, 12, 22, 8, 0, -5));
}

// The date popover has one way to write and several ways not to: Escape closes it without a change
// and selecting a day changes nothing, while the button and the Return key both file the selected
// day.
TEST_F(AwaitDetailTest, APickedDayIsWrittenOnlyByCheckAgainThenAtTheReminderHour) {
    // The snapshot is copied, altered and set back whole, so the new hour reaches the model as a
    // change of the field. The await is opened only afterwards.
    VaultSnapshot snapshot = model().remoteSnapshot.get();
    snapshot.settings.defaultReminderHour = 24;  // no hour of a day: 8
    model().remoteSnapshot.set(std::move(snapshot));
    const Todo await = seedWaiting("Contract", now() + dayMs);
    AwaitDetail& detail = open(await.id);

    ASSERT_TRUE(triggerMenu(&detail.checkAgainMenu(), QStringLiteral("Pick a date…")));
    ASSERT_NE(detail.datePopover(), nullptr);
    EXPECT_TRUE(detail.datePopover()->isVisible());
    EXPECT_EQ(detail.dateCalendar()->selectedDate(), QDate(2026, 12, 15)) << "tomorrow";
    EXPECT_EQ(detail.dateCalendar()->minimumDate(), QDate(2026, 12, 14)) << "no earlier day";
    press(detail.dateCalendar(), Qt::Key_Escape);
    EXPECT_FALSE(detail.datePopover()->isVisible());
    // Settling first gives a wrong write time to land, so that the count of 0 means something.
    settle();
    EXPECT_EQ(modelTodo(await.id)->followUpCount.value_or(0), 0) << "closing writes nothing";

    // Opens the same popover as the menu's "Pick a date…" entry, without going through the menu.
    detail.pickDate();
    detail.dateCalendar()->setSelectedDate(QDate(2026, 12, 20));
    settle();
    EXPECT_EQ(modelTodo(await.id)->followUpCount.value_or(0), 0) << "moving through the calendar writes nothing";
    click(detail.checkAgainThenButton());
    EXPECT_FALSE(detail.datePopover()->isVisible());
    ASSERT_TRUE(waitFor([&] { return modelTodo(await.id)->followUpCount.value_or(0) == 1; }));
    // The calendar supplies only the day. The time is the reminder hour, which falls back to 8
    // here because 24 was stored.
    EXPECT_EQ(modelTodo(await.id)->followUpAt, localMs(2026, 12, 20, 8, 0, -5));

    // Return in the calendar is "Check again then".
    detail.pickDate();
    detail.dateCalendar()->setSelectedDate(QDate(2026, 12, 23));
    press(detail.dateCalendar(), Qt::Key_Return);
    EXPECT_FALSE(detail.datePopover()->isVisible());
    ASSERT_TRUE(waitFor([&] { return modelTodo(await.id)->followUpCount.value_or(0) == 2; }));
    EXPECT_EQ(modelTodo(await.id)->followUpAt, localMs(2026, 12, 23, 8, 0, -5));
}

// Switching a date off clears it and switching it on fills in a default. Unlike "Check again",
// none of this counts as chasing the other side.
TEST_F(AwaitDetailTest, TheDateSwitchesEditTheAwait) {
    const Todo await = seedWaiting("Contract", now() + dayMs);
    AwaitDetail& detail = open(await.id);
    click(&detail.checkOn().switchRow().box());
    ASSERT_TRUE(waitFor([&] { return !modelTodo(await.id)->followUpAt.has_value(); }));
    EXPECT_EQ(detail.dateFooter().text(), QStringLiteral("No check date. Vevu won't remind you."));
    EXPECT_EQ(modelTodo(await.id)->followUpCount.value_or(0), 0) << "no chase counted";
    click(&detail.neededBy().switchRow().box());
    // The default needed-by date is a week out: from Monday 14 December it gives the 21st at 8:00.
    ASSERT_TRUE(waitFor([&] { return modelTodo(await.id)->dueAt == localMs(2026, 12, 21, 8, 0, -5); }));
    click(&detail.checkOn().switchRow().box());
    // The earlier check date is not restored. Turning the switch back on takes the model's
    // default, worked out at that time.
    EXPECT_TRUE(waitFor([&] { return modelTodo(await.id)->followUpAt == model().defaultCheckOnAt(); }));
}

// seedEnded() leaves followUpAt empty, so the date found after reopening can only have come from
// the "Wait again" write.
TEST_F(AwaitDetailTest, WaitAgainReopensAnEndedAwaitAtTheDefaultCheckOn) {
    const Todo ended = seedEnded("Photos", TodoStatus::done());
    AwaitDetail& detail = open(ended.id);
    click(&detail.waitAgainButton());
    ASSERT_TRUE(waitFor([&] { return statusOf(ended.id) == "waiting"; }));
    EXPECT_EQ(modelTodo(ended.id)->followUpAt, model().defaultCheckOnAt());
    settle();
    EXPECT_TRUE(shown(detail.actionsSection()));
}

TEST_F(AwaitDetailTest, TheWaitOnSheetSavesAnEditOfTheAwait) {
    const Todo await = seedWaiting("Parcel", now() + dayMs);
    AwaitDetail& detail = open(await.id);
    click(&detail.editButton());
    // A QPointer turns null when the sheet is deleted, which lets the test wait for the sheet to
    // go without touching a dead object.
    QPointer<WaitOnSheet> sheet = detail.waitOnSheet();
    ASSERT_FALSE(sheet.isNull());
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Waiting on"));
    EXPECT_EQ(sheet->buttons().saveButton()->text(), QStringLiteral("Save"));
    typeInto(&sheet->labelField(), QStringLiteral("UPS"));
    // Return in the label field saves just as the Save button would; the sheet then closes and is
    // deleted on its own.
    press(&sheet->labelField(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return modelTodo(await.id)->waitingOnLabel == std::optional<std::string>("UPS"); }));
    EXPECT_TRUE(waitFor([&] { return sheet.isNull(); }));
    settle();
    EXPECT_EQ(detail.statusLabel().text(), QStringLiteral("Waiting on UPS · 2 days"));
}

TEST_F(AwaitDetailTest, AnAwaitEndedOrDeletedElsewhereIsFollowed) {
    const Todo await = seedWaiting("Keys", now() + dayMs);
    AwaitDetail& detail = open(await.id);
    // Answered on another device: the pull brings the ended await.
    std::vector<Todo> todos = model().todos.get();
    for (Todo& todo : todos) {
        if (todo.id != await.id) continue;
        todo.status = TodoStatus::done();
        // An ended await keeps the start of its wait in awaitedSince, the same field seedEnded()
        // fills.
        todo.awaitedSince = todo.waitingSince;
        todo.awaitEndedAt = now();
        todo.completedAt = now();
        todo.updatedAt = now();
    }
    model().todos.set(todos);
    ASSERT_TRUE(waitFor([&] { return statusOf(await.id) == "done"; }));
    settle();
    EXPECT_FALSE(shown(detail.actionsSection()));
    EXPECT_TRUE(shown(detail.waitAgainSection()));

    todos = model().todos.get();
    std::erase_if(todos, [&](const Todo& todo) { return todo.id == await.id; });
    model().todos.set(todos);
    settle();
    EXPECT_TRUE(detail.isGone());
    EXPECT_EQ(detail.goneView().titleLabel().text(), QStringLiteral("This Await is gone"));
}

// Leaves both the sheet and the date popover open with unsaved input when the await disappears.
// Both must close by themselves, and neither may write.
TEST_F(AwaitDetailTest, AnOpenWaitOnSheetClosesUnsavedWhenItsAwaitGoes) {
    const Todo await = seedWaiting("Keys", now() + dayMs);
    AwaitDetail& detail = open(await.id);
    QPointer<WaitOnSheet> sheet = detail.editWaitingOn();
    ASSERT_FALSE(sheet.isNull());
    typeInto(&sheet->labelField(), QStringLiteral("the locksmith"));
    detail.pickDate();
    ASSERT_TRUE(detail.datePopover()->isVisible());

    std::vector<Todo> todos = model().todos.get();
    std::erase_if(todos, [&](const Todo& todo) { return todo.id == await.id; });
    model().todos.set(todos);
    settle();
    EXPECT_TRUE(detail.isGone());
    EXPECT_TRUE(waitFor([&] { return sheet.isNull(); })) << "the sheet has nothing left to edit";
    EXPECT_FALSE(detail.datePopover()->isVisible());
    // With no await to edit, asking for the sheet again gives null, so callers have to check the
    // result.
    EXPECT_EQ(detail.editWaitingOn(), nullptr);
    EXPECT_FALSE(modelTodo(await.id).has_value()) << "no write brings it back";
}

TEST_F(AwaitDetailTest, ALockedVaultLeavesThePageShowingWhatTheModelHolds) {
    const Todo await = seedWaiting("Keys", now() + dayMs);
    AwaitDetail& detail = open(await.id);
    model().dek.set(std::nullopt);
    settle();
    EXPECT_FALSE(detail.isGone());
    EXPECT_EQ(detail.titleLabel().text(), QStringLiteral("Keys"));
    click(&detail.dropButton());
    settle();
    EXPECT_EQ(statusOf(await.id), "waiting") << "nothing is written while locked";
}

// The change is written to the local vault first, so the page moves to its ended form even though
// the service answers with 503.
TEST_F(AwaitDetailTest, WithTheServiceDownAChangeIsStillFiledInTheLocalVault) {
    const Todo await = seedWaiting("Contract", now() + dayMs);
    // Added only once the await is held by the model, so that the failures do not get in the way
    // of seeding.
    fake().addSwitch(fixtures::FakeSwitchPlan("/").count(1000).status(503));
    AwaitDetail& detail = open(await.id);
    detail.dropButton().click();
    EXPECT_TRUE(waitFor([&] { return statusOf(await.id) == "dismissed"; }));
    settle();
    EXPECT_TRUE(shown(detail.waitAgainSection()));
    fake().clearSwitches();
}

}  // namespace await_detail_tests
}  // namespace vevu
