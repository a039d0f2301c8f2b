// The awaits column through real widgets on the fixture's pinned clock: the
// stored filter, the counted segments, the groups and the history, the
// empty and locked vault, the cards' selection and menus, the actions and
// the just-started mark, and what the turn of a minute moves.
#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Vevu/screens/awaits/AwaitActionsMenu.hpp"
#include "Vevu/screens/awaits/AwaitCard.hpp"
#include "Vevu/screens/awaits/AwaitChip.hpp"
#include "Vevu/screens/awaits/AwaitRow.hpp"
#include "Vevu/screens/awaits/AwaitTargetIcon.hpp"
#include "Vevu/screens/awaits/AwaitsColumn.hpp"
#include "Vevu/screens/awaits/AwaitsGroupHeader.hpp"
#include "Vevu/screens/common/EmptyStateView.hpp"
#include "Vevu/screens/common/HeadingLabel.hpp"
#include "Vevu/screens/common/SettingsKeys.hpp"
#include "kit/LazyCardList.hpp"
#include "kit/TextLabel.hpp"
#include "tests/Vevu/screens/awaits/AwaitScreenTest.hpp"

namespace vevu {
namespace awaits_column_tests {

using fixtures::localMs;
using Filter = AwaitsColumn::Filter;

class AwaitsColumnTest : public fixtures::AwaitScreenTest {
protected:
    // May be called again within a test: the new column is built from the current settings and the
    // previous one is then destroyed, so references and cards taken from the earlier column must
    // not be used afterwards. It settles before returning so that callers can read rows at once.
    AwaitsColumn& shown() {
        column_ = std::make_unique<AwaitsColumn>(model());
        column_->resize(420, 900);
        column_->show();
        settle();
        return *column_;
    }
    [[nodiscard]] QString segmentText(Filter filter) const { return column_->segment(filter).text(); }
    // Clicks the real button, so the test takes the same path as a user, including the write of
    // the stored filter.
    void choose(Filter filter) { click(&column_->segment(filter)); }
    // Lists headers, cards and the empty row alike, top to bottom, so one comparison checks both
    // the grouping and the order.
    [[nodiscard]] std::vector<std::string> keys() const {
        std::vector<std::string> keys;
        for (const LazyRow& row : column_->list().rows()) keys.push_back(row.key);
        return keys;
    }
    // Null when the list has no card for the await. Tests rely on that to see that an await has
    // left the list, and assert on it before using the result.
    [[nodiscard]] AwaitCard* card(const Todo& todo) const {
        return dynamic_cast<AwaitCard*>(column_->list().widgetFor("await:" + todo.id));
    }
    // Searches by widget type, so it doesn't depend on the key of the empty row. Null means that
    // no empty state is showing.
    [[nodiscard]] EmptyStateView* emptyView() const {
        for (const LazyRow& row : column_->list().rows()) {
            if (auto* view = dynamic_cast<EmptyStateView*>(column_->list().widgetFor(row.key))) return view;
        }
        return nullptr;
    }
    // The menu of the card, opened from the keyboard.
    AwaitActionsMenu* menuOf(const Todo& todo) {
        // A chosen item closes its menu as a click would.
        while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        // Lets the closing take effect before the card is looked up and a new menu is asked for.
        settle();
        AwaitCard* shownCard = card(todo);
        if (shownCard == nullptr) return nullptr;
        // The focus matters beyond the key press:
        // AMinuteThatMovesAnAwaitKeepsItsMenuOpenAndTheFocus later checks that this card still has
        // it.
        shownCard->setFocus();
        press(shownCard, Qt::Key_Menu);
        return shownCard->openMenu();
    }

    // Null until shown() runs. The column is created without a parent widget, so this pointer is
    // what destroys it.
    std::unique_ptr<AwaitsColumn> column_;
};

// Rebuilds the column once for each stored value, then checks the two ways an open column changes:
// a click, which writes the setting, and a write from outside, which the column follows.
TEST_F(AwaitsColumnTest, TheStoredFilterIsReadExactlyAndOnlyAClickWritesIt) {
    struct Case {
        std::optional<std::string> stored;
        Filter shown;
    };
    // Of these values just the exact "History" opens the history. Lower-case "history", empty text
    // and a missing setting all fall back to the active list.
    for (const Case& c : {Case{std::nullopt, Filter::active}, Case{"History", Filter::history},
                          Case{"history", Filter::active}, Case{"Active", Filter::active}, Case{"", Filter::active}}) {
        SCOPED_TRACE(c.stored.value_or("(none)"));
        if (c.stored) {
            settings().set(settings_keys::awaitsFilter, *c.stored);
        } else {
            // Removed, not set to empty text, so that the case without a stored value stays
            // distinct from the one that stores "".
            settings().remove(settings_keys::awaitsFilter);
        }
        AwaitsColumn& column = shown();
        EXPECT_EQ(column.filter(), c.shown);
        EXPECT_TRUE(column.segment(c.shown).isChecked());
        // Compares optionals, so a missing setting must still be missing, and "history" must not
        // be rewritten as "Active" after the fallback.
        EXPECT_EQ(settings().get<std::string>(settings_keys::awaitsFilter), c.stored) << "reading writes nothing";
    }
    // The last case left the column on the active list with "" stored, so both the new filter and
    // the new text come from this click.
    choose(Filter::history);
    EXPECT_EQ(settings().get<std::string>(settings_keys::awaitsFilter), "History");
    EXPECT_EQ(column_->filter(), Filter::history);

    writeSetting(settings_keys::awaitsFilter, JSONValue("Active"));
    EXPECT_EQ(column_->filter(), Filter::active) << "a write elsewhere moves the open column";
    EXPECT_TRUE(column_->segment(Filter::active).isChecked());
}

TEST_F(AwaitsColumnTest, SegmentsCountTheListsNotTheGroupsAndAreNamedWithTheirCounts) {
    const Todo due = seedWaiting("Contract back from Ann", now() - dayMs);
    const Todo later = seedWaiting("Quote from the roofer", now() + 3 * dayMs);
    const Todo undated = seedWaiting("Photos from Bo", std::nullopt);
    const Todo answered = seedEnded("Slides from Mia", TodoStatus::done());
    const Todo former = seedFormerAwait("Invoice from Lee");
    seedTodo("Buy milk");
    AwaitsColumn& column = shown();

    EXPECT_EQ(segmentText(Filter::active), QStringLiteral("Active 3"));
    EXPECT_EQ(segmentText(Filter::history), QStringLiteral("History 2"));
    // A screen reader hears the count with the segment's name, and the pair of segments has a name
    // of its own.
    EXPECT_EQ(readingOf(column.segment(Filter::active)).name, QStringLiteral("Active 3"));
    EXPECT_EQ(readingOf(column.segments()).name, QStringLiteral("Show"));
    EXPECT_EQ(keys(), (std::vector<std::string>{"header:Check on now", "await:" + due.id, "header:Coming up",
                                                "await:" + later.id, "header:No check date", "await:" + undated.id}));
    // Just the group that needs action now gets the accent colour. Both headers must also be
    // exposed as headings, so that assistive tools can step from group to group.
    for (const auto& [key, role] : {std::pair{"header:Check on now", ColorRole::accentText},
                                    std::pair{"header:Coming up", ColorRole::secondary}}) {
        auto* header = dynamic_cast<AwaitsGroupHeader*>(column.list().widgetFor(key));
        ASSERT_NE(header, nullptr) << key;
        EXPECT_EQ(header->label().colorRole(), role) << key;
        EXPECT_EQ(readingOf(header->label()).role, QAccessible::Heading) << key;
    }

    choose(Filter::history);
    // The history is one flat list: its rows are cards alone, without group headers.
    EXPECT_EQ(keys(), (std::vector<std::string>{"await:" + answered.id, "await:" + former.id}));

    (void)runtime().run(model().changeAwait(due.id, &AppModel::awaitDrop));
    settle();
    // Dropping moves an await between the lists and removes nothing: 3 and 2 become 2 and 3.
    EXPECT_EQ(segmentText(Filter::active), QStringLiteral("Active 2"));
    EXPECT_EQ(segmentText(Filter::history), QStringLiteral("History 3"));
    // The dropped await ended just now, later than the two seeded ends, so it goes to the top of
    // the history that is already showing.
    EXPECT_EQ(keys().front(), "await:" + due.id) << "the newest end first";
}

// Each filter has its own title, icon and description, so the texts are checked on both sides of
// the switch.
TEST_F(AwaitsColumnTest, AnEmptyVaultShowsBothEmptyStatesAndZeroCounts) {
    shown();
    EXPECT_EQ(segmentText(Filter::active), QStringLiteral("Active 0"));
    EXPECT_EQ(segmentText(Filter::history), QStringLiteral("History 0"));
    // Asserted first because the checks below call through the pointer.
    ASSERT_NE(emptyView(), nullptr);
    EXPECT_EQ(keys().size(), 1u) << "no header";
    EXPECT_EQ(emptyView()->titleLabel().text(), QStringLiteral("Nothing waiting"));
    EXPECT_EQ(emptyView()->icon(), QStringLiteral("hourglass"));
    EXPECT_EQ(emptyView()->descriptionLabel().text(),
              QStringLiteral("On any open todo, pick Waiting on\u2026 when someone owes you something, or Park to set "
                             "it aside. Or pick Await in the capture box. Vevu reminds you when to check on it."));
    choose(Filter::history);
    // Looked up again after the switch, so the test holds whether the list reuses the widget or
    // builds another.
    ASSERT_NE(emptyView(), nullptr);
    EXPECT_EQ(emptyView()->titleLabel().text(), QStringLiteral("No history yet"));
    EXPECT_EQ(emptyView()->icon(), QStringLiteral("clock.arrow.circlepath"));
    EXPECT_EQ(emptyView()->descriptionLabel().text(),
              QStringLiteral("When an Await ends with Got it, Make it a todo, or Drop it, it shows here."));
}

TEST_F(AwaitsColumnTest, ALockedVaultListsNothingAndKeepsWorking) {
    const Todo await = seedWaiting("Contract back from Ann", now() - dayMs);
    AwaitsColumn& column = shown();
    ASSERT_NE(card(await), nullptr);
    model().dek.set(std::nullopt);
    model().todos.set({});
    settle();
    EXPECT_EQ(segmentText(Filter::active), QStringLiteral("Active 0"));
    ASSERT_NE(emptyView(), nullptr);
    // Goes through both filters and two minutes of clock time without data. What must remain is
    // the single row of the empty state.
    choose(Filter::history);
    choose(Filter::active);
    advance(std::chrono::minutes(2));
    EXPECT_EQ(column.list().count(), 1u);
}

TEST_F(AwaitsColumnTest, OneCardIsSelectedAtATimeAndReadsAsOneButton) {
    const Todo first = seedWaiting("Contract back from Ann", now() - dayMs);
    const Todo second = seedWaiting("Quote from the roofer", now() + 3 * dayMs);
    shown();
    AwaitCard* a = card(first);
    AwaitCard* b = card(second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(a->selected() || b->selected());

    click(a);
    EXPECT_EQ(model().windowTodoId.get(), first.id);
    EXPECT_TRUE(a->selected());
    EXPECT_FALSE(b->selected());
    const fixtures::AccessibleReading reading = readingOf(*a);
    EXPECT_EQ(reading.role, QAccessible::Button);
    // The card reads as one button whose name joins the title and the line below it, so the parts
    // needn't be visited one by one.
    EXPECT_EQ(reading.name, QString::fromStdString(first.title) + QStringLiteral(", ") + a->row().line().text());
    EXPECT_TRUE(reading.state.selected);

    b->setFocus();
    press(b, Qt::Key_Return);
    EXPECT_EQ(model().windowTodoId.get(), second.id);
    model().setWindowNoteId("note-elsewhere");
    settle();
    EXPECT_FALSE(a->selected() || b->selected()) << "a thought opened elsewhere moves the highlight away";
}

TEST_F(AwaitsColumnTest, TheMenuOffersWhatTheAwaitAllows) {
    struct Case {
        const char* what;
        Todo todo;
        QStringList items;
        Filter filter;
    };
    const Todo active = seedWaiting("Contract back from Ann", now() - dayMs);
    const Todo answered = seedEnded("Slides from Mia", TodoStatus::done());
    const Todo dropped = seedEnded("Photos from Bo", TodoStatus::dismissed());
    const Todo former = seedFormerAwait("Invoice from Lee");
    // For the former await the item list is empty, yet the menu itself must still open, as the
    // assertion in the loop requires of every case.
    const std::vector<Case> cases = {
        {"active",
         active,
         {QStringLiteral("Got it"), QStringLiteral("Check again"), QStringLiteral("Make it a todo"),
          QStringLiteral("Drop it")},
         Filter::active},
        {"answered", answered, {QStringLiteral("Wait again")}, Filter::history},
        {"dropped", dropped, {QStringLiteral("Wait again")}, Filter::history},
        {"a todo again", former, {}, Filter::history},
    };
    shown();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A card exists just in the list that shows its await, so the filter has to match before
        // the menu is asked for. It is clicked only when it differs.
        if (column_->filter() != c.filter) choose(c.filter);
        AwaitActionsMenu* menu = menuOf(c.todo);
        ASSERT_NE(menu, nullptr) << "the menu opens from the keyboard";
        EXPECT_EQ(menuTexts(menu), c.items);
        // "Check again" opens a submenu, found here as the action that carries a menu of its own.
        if (c.items.contains(QStringLiteral("Check again"))) {
            QMenu* choices = nullptr;
            for (QAction* action : menu->actions()) {
                if (action->menu() != nullptr) choices = action->menu();
            }
            ASSERT_NE(choices, nullptr);
            EXPECT_EQ(menuTexts(choices), (QStringList{QStringLiteral("Tomorrow"), QStringLiteral("In 3 days"),
                                                       QStringLiteral("Next week")}));
        }
        menu->close();
        settle();
    }
}

TEST_F(AwaitsColumnTest, EndingClearsTheJustStartedMarkAndWaitingOrCheckingAgainLeaveIt) {
    // The item may sit in a submenu: "Tomorrow" is one of the choices under "Check again". The
    // await field is filled by the seeding loop below, which is why the cases aren't const.
    struct Case {
        QString item;
        bool ended;  // the await starts ended
        std::string status;
        bool markCleared;
        Todo await{};
    };
    std::vector<Case> cases = {
        {QStringLiteral("Got it"), false, "done", true},        {QStringLiteral("Make it a todo"), false, "open", true},
        {QStringLiteral("Drop it"), false, "dismissed", true},  {QStringLiteral("Tomorrow"), false, "waiting", false},
        {QStringLiteral("Wait again"), true, "waiting", false},
    };
    // Seeded before any write: a seed is no write of the model's, and one
    // made while a write runs could be overwritten by it.
    for (Case& c : cases) {
        c.await = c.ended ? seedEnded("Slides from Mia", TodoStatus::done())
                          : seedWaiting("Contract back from Ann", now() - dayMs);
    }
    shown();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        const Filter filter = c.ended ? Filter::history : Filter::active;
        if (column_->filter() != filter) choose(filter);
        // Set by hand before each action, so a cleared mark can only be the action's doing.
        model().justStartedAwaitId.set(c.await.id);
        ASSERT_TRUE(triggerMenu(menuOf(c.await), c.item));
        // Read without waiting for the write: the mark has to be gone as soon as the item is
        // chosen. For "Got it" markCleared is true, so has_value() must be false; for "Tomorrow"
        // it must still be true.
        EXPECT_EQ(model().justStartedAwaitId.get().has_value(), !c.markCleared);
        // The status alone wouldn't show that the write happened: with "Tomorrow" it is "waiting"
        // both before and after. The changed updatedAt tells the two apart.
        EXPECT_TRUE(waitFor([&] {
            const std::optional<Todo> now = modelTodo(c.await.id);
            return now && now->status.rawValue() == c.status && now->updatedAt != c.await.updatedAt;
        })) << statusOf(c.await.id);
        if (c.status == "open") {
            EXPECT_FALSE(modelTodo(c.await.id)->isAwait());
        }
        // "Tomorrow" and "Wait again" leave the mark set, so it is cleared here and doesn't carry
        // over into the next case.
        model().justStartedAwaitId.set(std::nullopt);
    }
}

// Shows that the choice counts calendar days and then sets a fixed hour, instead of adding 72
// hours to the moment of the click.
TEST_F(AwaitsColumnTest, CheckingAgainInThreeDaysLateAtNightGivesThreeDaysLaterAtEightAndCountsAChase) {
    advanceTo(localMs(2026, 12, 14, 23, 30, -5));
    // The check time, 10:00, has passed by 23:30 on the same day, so the await starts under "Check
    // on now".
    const Todo await = seedWaiting("Contract back from Ann", localMs(2026, 12, 14, 10, 0, -5));
    shown();
    EXPECT_EQ(keys().front(), "header:Check on now");
    ASSERT_TRUE(triggerMenu(menuOf(await), QStringLiteral("In 3 days")));
    ASSERT_TRUE(waitFor([&] { return modelTodo(await.id)->followUpCount.value_or(0) == 1; }));
    const Todo checked = *modelTodo(await.id);
    // From 14 December at 23:30, three days on is the 17th at 08:00, which is 56.5 hours away.
    // Adding 72 hours would give 23:30 instead.
    EXPECT_EQ(checked.followUpAt, localMs(2026, 12, 17, 8, 0, -5));
    // The chase and the update carry the same instant, as one change made both.
    EXPECT_EQ(checked.lastFollowUpAt, checked.updatedAt);
    settle();
    // With its new date the await leaves "Check on now", and the header goes too, since its group
    // is now empty.
    EXPECT_EQ(keys(), (std::vector<std::string>{"header:Coming up", "await:" + await.id}));
    AwaitCard* moved = card(await);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->row().checkOnChip().text(), QStringLiteral("Check on Dec 17"));
    EXPECT_EQ(moved->row().checkOnChip().state(), CheckOnState::later);
}

// Nothing is written to the model here; the clock alone must regroup the rows and renew the chips.
TEST_F(AwaitsColumnTest, AtMidnightTomorrowsAwaitMovesToCheckOnNowWithoutAModelChange) {
    advanceTo(localMs(2026, 12, 14, 23, 59, -5));
    const Todo tomorrow = seedWaiting("Quote from the roofer", localMs(2026, 12, 15, 10, 0, -5));
    const Todo today = seedWaiting("Contract back from Ann", localMs(2026, 12, 14, 20, 0, -5));
    shown();
    EXPECT_EQ(keys(), (std::vector<std::string>{"header:Check on now", "await:" + today.id, "header:Coming up",
                                                "await:" + tomorrow.id}));
    EXPECT_EQ(card(tomorrow)->row().checkOnChip().text(), QStringLiteral("Check on tomorrow"));
    // At 23:59 the 20:00 check is nearly four hours past and still counts as today. A check turns
    // overdue with the day, not with the hour.
    EXPECT_EQ(card(today)->row().checkOnChip().state(), CheckOnState::today);

    // It is now 00:00 on the 15th. The check at 10:00 that day is ten hours off but falls today,
    // so its card moves up and the "Coming up" header disappears, while the check of the 14th
    // becomes overdue.
    advance(std::chrono::minutes(1));
    EXPECT_EQ(keys(), (std::vector<std::string>{"header:Check on now", "await:" + today.id, "await:" + tomorrow.id}));
    EXPECT_EQ(card(tomorrow)->row().checkOnChip().text(), QStringLiteral("Check on today"));
    EXPECT_EQ(card(tomorrow)->row().checkOnChip().state(), CheckOnState::today);
    EXPECT_EQ(card(today)->row().checkOnChip().state(), CheckOnState::overdue);
    EXPECT_EQ(card(today)->row().checkOnChip().text(), QStringLiteral("Check overdue since Dec 14"));
}

// A regrouping that rebuilt the card would close the menu and lose the focus under the user's
// hands, so the row has to move with its widget intact.
TEST_F(AwaitsColumnTest, AMinuteThatMovesAnAwaitKeepsItsMenuOpenAndTheFocus) {
    // One minute from here crosses midnight, which moves the await from "Coming up" to "Check on
    // now" while its menu is open.
    advanceTo(localMs(2026, 12, 14, 23, 59, -5, 30));
    const Todo await = seedWaiting("Quote from the roofer", localMs(2026, 12, 15, 10, 0, -5));
    shown();
    AwaitCard* before = card(await);
    ASSERT_NE(before, nullptr);
    // A QPointer turns null when the menu is destroyed, so the checks below can tell a menu that
    // is gone from one that is merely hidden.
    QPointer<AwaitActionsMenu> menu = menuOf(await);
    ASSERT_FALSE(menu.isNull());
    ASSERT_TRUE(menu->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), before);

    advance(std::chrono::minutes(1));
    // Compares addresses: the list must hand back the very widget it had before the move.
    EXPECT_EQ(card(await), before) << "the same card, moved";
    ASSERT_FALSE(menu.isNull());
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), before);

    // Answered on another device: the card leaves the list, its menu with it.
    (void)runtime().run(model().changeAwait(await.id, &AppModel::awaitGotIt));
    settle();
    // Either outcome will do: the menu was destroyed along with its card, or it still exists but
    // no longer shows.
    EXPECT_TRUE(menu.isNull() || !menu->isVisible());
    EXPECT_EQ(card(await), nullptr);
}

// Gives a lone card a new version of its await while the menu is open. The menu must change its
// items in place, neither closing nor offering actions that no longer apply.
TEST_F(AwaitsColumnTest, AnOpenMenuFollowsItsAwaitWhenItEndsOrWaitsAgain) {
    const Todo await = seedWaiting("Contract back from Ann", now() - dayMs);
    // A card built directly, with no column around it. The local name hides the fixture's card()
    // helper within this test.
    AwaitCard card(model(), await, now(), calendar());
    card.resize(400, 120);
    card.show();
    settle();
    QPointer<AwaitActionsMenu> menu = card.popUpMenu(card.mapToGlobal(card.rect().center()));
    ASSERT_EQ(menuTexts(menu).size(), 4);

    // Works out the answered version from the await and hands it to the card directly, so the
    // change of state reaches the menu through show() alone.
    Todo answered = *AppModel::awaitGotIt(await, now());
    card.show(answered, now(), calendar());
    settle();
    ASSERT_FALSE(menu.isNull());
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menuTexts(menu), QStringList{QStringLiteral("Wait again")});

    card.show(*AppModel::awaitWaitAgain(answered, std::nullopt, now()), now(), calendar());
    settle();
    ASSERT_FALSE(menu.isNull());
    EXPECT_EQ(menuTexts(menu).front(), QStringLiteral("Got it"));
    EXPECT_TRUE(triggerMenu(menu, QStringLiteral("Next week")));
    // The item chosen after two changes of state must still act on the right await: the model's
    // copy gets its first chase.
    EXPECT_TRUE(waitFor([&] { return modelTodo(await.id)->followUpCount.value_or(0) == 1; }));
}

// Puts awaits in different states into one column and compares their chips, then looks at the
// lines and icons of a few of them.
TEST_F(AwaitsColumnTest, RowsShowTheirLineAndChipsByState) {
    // Ended an hour ago, so the await linked to it is due for a check whatever its own date says.
    const CalendarEvent over = seedEvent("Standup", now() - 2 * hourMs, now() - hourMs);
    Todo meetingAwait = waiting("Notes from the standup", now() + 4 * dayMs);
    meetingAwait.eventId = over.id;
    meetingAwait = held(seedAwait(meetingAwait));
    Todo neededSoon = waiting("Deck from Mia", now() + 2 * dayMs);
    neededSoon.dueAt = now() + 2 * dayMs + hourMs;
    neededSoon = held(seedAwait(neededSoon));
    Todo neededLater = waiting("Keys from Bo", now() + dayMs);
    neededLater.dueAt = now() + 9 * dayMs;
    neededLater = held(seedAwait(neededLater));
    const Todo overdue = seedWaiting("Contract back from Ann", now() - dayMs);
    const Todo undated = seedWaiting("Photos from Lee", std::nullopt);
    shown();

    // neededBy and neededState are set together or not at all; the loop reads the state only when
    // there is a text.
    struct Case {
        Todo todo;
        QString checkOn;
        CheckOnState state;
        std::optional<QString> neededBy;
        std::optional<CheckOnState> neededState;
    };
    // Text and state of a chip can differ. The meeting await keeps its own date, Dec 18, but has
    // the state of today because its meeting is over. The needed-by chip two days ahead already
    // has the overdue state, while the one nine days ahead is still later.
    const Case cases[] = {
        {meetingAwait, QStringLiteral("Check on Dec 18"), CheckOnState::today, std::nullopt, std::nullopt},
        {overdue, QStringLiteral("Check overdue since Dec 13"), CheckOnState::overdue, std::nullopt, std::nullopt},
        {neededSoon, QStringLiteral("Check on Dec 16"), CheckOnState::later, QStringLiteral("Needed by Dec 16"),
         CheckOnState::overdue},
        {neededLater, QStringLiteral("Check on tomorrow"), CheckOnState::later, QStringLiteral("Needed by Dec 23"),
         CheckOnState::later},
        {undated, QStringLiteral("No check date"), CheckOnState::none, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.todo.title);
        AwaitCard* shownCard = card(c.todo);
        ASSERT_NE(shownCard, nullptr);
        const AwaitRow& row = shownCard->row();
        EXPECT_EQ(row.checkOnChip().text(), c.checkOn);
        EXPECT_EQ(row.checkOnChip().state(), c.state);
        // isVisibleTo asks whether the chip would show if its card did, so a card that isn't on
        // screen gives the same answer.
        EXPECT_EQ(row.neededByChip().isVisibleTo(shownCard), c.neededBy.has_value());
        if (c.neededBy) {
            EXPECT_EQ(row.neededByChip().text(), *c.neededBy);
            EXPECT_EQ(row.neededByChip().state(), *c.neededState);
        }
        // Active cards have full strength, in contrast to the faded history card in the next test.
        EXPECT_FALSE(row.icon().faded());
        EXPECT_EQ(row.title().colorRole(), ColorRole::primary);
    }
    EXPECT_EQ(card(meetingAwait)->row().line().text(), QStringLiteral("Standup is over. Time to follow up."));
    EXPECT_EQ(card(meetingAwait)->row().icon().symbol(), QStringLiteral("calendar.badge.clock"));
    // No person was given for this await, so its line says Parked instead of naming someone.
    EXPECT_EQ(card(overdue)->row().line().text(), QStringLiteral("Parked · 2 days"));
    EXPECT_EQ(card(undated)->row().icon().spokenName(), QStringLiteral("Parked"));
    EXPECT_EQ(AwaitChip::lookOf(CheckOnState::today).fill, ColorRole::amber);
}

// An ended await keeps its card but loses its weight: faded icon, secondary title, a line with the
// outcome and the length of the wait, and no chips.
TEST_F(AwaitsColumnTest, AHistoryCardIsQuietWithItsOutcomeAndNoChips) {
    const VaultPerson mia = seedPerson("Mia Chen");
    const Todo answered = seedEnded("Slides from Mia", TodoStatus::done(), {mia.id});
    // Stored before shown(), so the column opens on the history and no click is needed.
    settings().set(settings_keys::awaitsFilter, std::string("History"));
    shown();
    AwaitCard* shownCard = card(answered);
    ASSERT_NE(shownCard, nullptr);
    EXPECT_TRUE(shownCard->row().icon().faded());
    // The await was seeded with a person, and the icon still shows that after the end.
    EXPECT_EQ(shownCard->row().icon().symbol(), QStringLiteral("person.2"));
    EXPECT_EQ(shownCard->row().title().colorRole(), ColorRole::secondary);
    EXPECT_EQ(shownCard->row().line().text(), QStringLiteral("Got it · waited 5 days"));
    EXPECT_FALSE(shownCard->row().chips().isVisibleTo(shownCard));
}

// The service is down for this suite alone.
class AwaitsOfflineTest : public fixtures::AwaitScreenTest {};

TEST_F(AwaitsOfflineTest, WithTheServiceDownAnAnswerIsFiledOnThisComputer) {
    const Todo await = seedWaiting("Contract back from Ann", now() - dayMs);
    AwaitsColumn column(model());
    column.resize(420, 900);
    column.show();
    settle();
    // Stopped after the column has settled, so the card is already there and the answer is the
    // first thing to meet the missing service.
    fake().stop();
    auto* shownCard = dynamic_cast<AwaitCard*>(column.list().widgetFor("await:" + await.id));
    ASSERT_NE(shownCard, nullptr);
    shownCard->setFocus();
    press(shownCard, Qt::Key_Menu);
    ASSERT_TRUE(triggerMenu(shownCard->openMenu(), QStringLiteral("Got it")));
    ASSERT_TRUE(waitFor([&] { return statusOf(await.id) == "done"; }));
    EXPECT_TRUE(waitFor([&] { return column.segment(AwaitsFilter::history).text() == QStringLiteral("History 1"); }));
}

}  // namespace awaits_column_tests
}  // namespace vevu
