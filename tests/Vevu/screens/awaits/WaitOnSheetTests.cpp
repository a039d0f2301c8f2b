// The wait-on sheet through real widgets over the model signed in to the
// fake service, on the fixture's pinned clock: the prefill of a todo and of
// an await, what moves the check-on date, the keys (Return in the search
// field adds or chooses and never saves; elsewhere it submits; Escape
// cancels), adding a person, the input handed on, and the locked vault.
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Vevu/screens/awaits/DayToggle.hpp"
#include "Vevu/screens/awaits/WaitOnSheet.hpp"
#include "Vevu/screens/common/SheetButtons.hpp"
#include "forms/SwitchRow.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/PickerRow.hpp"
#include "kit/TextLabel.hpp"
#include "tests/Vevu/screens/awaits/AwaitScreenTest.hpp"

namespace vevu {
namespace wait_on_sheet_tests {

using fixtures::localMs;

// Opens a real WaitOnSheet on a host window, works it with keys and clicks, and checks its draft
// and what it hands on. While the sheet is open its choices are read from draft(); a submit passes
// a WaitOnInput to record, which keeps it in saved_. The sheet is deleted when it closes, which
// sheet_ shows by turning null. Tests seed the model before calling open, and some change the
// model afterwards to see how the open sheet follows.
class WaitOnSheetTest : public fixtures::AwaitScreenTest {
protected:
    WaitOnSheet& open(const Todo& todo) {
        host_ = std::make_unique<QWidget>();
        host_->resize(600, 700);
        host_->show();
        sheet_ = new WaitOnSheet(model(),
                                 {.todo = todo,
                                  .title = QStringLiteral("Waiting on"),
                                  .submit = QStringLiteral("Start waiting"),
                                  .save = [this](WaitOnInput input) { return record(std::move(input)); }},
                                 host_.get());
        sheet_->open();
        settle();
        return *sheet_;
    }
    // Takes the input by value so that the coroutine owns it, and finishes without waiting, so to
    // the sheet each save succeeds at once.
    async::Task<> record(WaitOnInput input) {
        saved_.push_back(std::move(input));
        co_return;
    }
    [[nodiscard]] QStringList rowNames() const {
        QStringList names;
        for (PickerRow* row : sheet_->personRows()) names << row->label();
        return names;
    }
    // The label must match an item exactly, including the narrow no-break space in its time.
    // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the helper
    // emits it.
    void chooseEvent(const QString& label) {
        QComboBox& picker = sheet_->eventPicker();
        const int index = picker.findText(label);
        ASSERT_GE(index, 0) << label.toStdString();
        picker.setCurrentIndex(index);
        emit picker.activated(index);
        settle();
    }
    // Once this is true, the reference that open returned is dangling and must not be used.
    [[nodiscard]] bool closed() const { return sheet_.isNull(); }

    std::unique_ptr<QWidget> host_;
    QPointer<WaitOnSheet> sheet_;
    std::vector<WaitOnInput> saved_;
};

TEST_F(WaitOnSheetTest, APlainTodoOpensWithTheDefaultCheckOnItsOwnNeededByAndFocusInTheSearch) {
    const double due = now() + 2 * dayMs;
    const Todo todo = seedTodo("Quote from the roofer", due);
    WaitOnSheet& sheet = open(todo);
    EXPECT_EQ(sheet.size(), QSize(WaitOnSheet::sheetWidth, WaitOnSheet::sheetHeight));
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet.draft().followUpAt, model().defaultCheckOnAt());
    // The comparison above would also hold with both dates absent, so this makes sure that there
    // really is a default.
    ASSERT_TRUE(sheet.draft().followUpAt.has_value());
    EXPECT_FALSE(sheet.draft().dateTouched);
    EXPECT_EQ(sheet.draft().dueAt, due);
    EXPECT_TRUE(sheet.checkOn().switchRow().isOn());
    EXPECT_TRUE(sheet.neededBy().switchRow().isOn());
    EXPECT_FALSE(sheet.dateFooter().isVisible());
    EXPECT_EQ(sheet.eventPicker().currentText(), WaitOnSheet::noEvent);
    // Focus arrives through the event loop after the window becomes active, so it is waited for.
    EXPECT_TRUE(waitFor([&] { return QApplication::focusWidget() == &sheet.searchField(); }));
    EXPECT_EQ(sheet.buttons().saveButton()->text(), QStringLiteral("Start waiting"));
    EXPECT_EQ(sheet.eventPicker().accessibleName(), QStringLiteral("An event"));
    EXPECT_EQ(sheet.labelField().accessibleName(), QStringLiteral("Something else"));
}

TEST_F(WaitOnSheetTest, WithoutADefaultCheckOnTheSwitchOffersThreeDaysAtTheReminderHour) {
    // The setting is changed before the sheet opens, because the prefill takes the default at that
    // moment.
    VaultSnapshot snapshot = model().remoteSnapshot.get();
    snapshot.settings.awaitCheckOnDefault = "none";
    model().remoteSnapshot.set(std::move(snapshot));
    const Todo todo = seedTodo("Refund");
    WaitOnSheet& sheet = open(todo);
    ASSERT_EQ(model().defaultCheckOnAt(), std::nullopt) << "the setting turns the default off";
    EXPECT_EQ(sheet.draft().followUpAt, std::nullopt);
    EXPECT_TRUE(sheet.dateFooter().isVisible());
    EXPECT_EQ(sheet.dateFooter().text(), QStringLiteral("No check date. Vevu won't remind you."));
    click(&sheet.checkOn().switchRow().box());
    // The switch still has a date to offer: three days after 14 December at 8:00, the reminder
    // hour, and not at the present 9:00.
    EXPECT_EQ(sheet.draft().followUpAt, localMs(2026, 12, 17, 8, 0, -5));
    EXPECT_TRUE(sheet.draft().dateTouched);
    click(&sheet.neededBy().switchRow().box());
    EXPECT_EQ(sheet.draft().dueAt, localMs(2026, 12, 21, 8, 0, -5)) << "a week ahead at hour 8";
}

TEST_F(WaitOnSheetTest, AnEventMovesAnUntouchedCheckOnDateToItsEndAndNothingElseDoes) {
    const CalendarEvent later = seedEvent("Standup", now() + 3 * hourMs, now() + 4 * hourMs);
    seedEvent("Retro", now() - 4 * hourMs, now() - 3 * hourMs);
    const Todo todo = seedTodo("Notes from standup");
    WaitOnSheet& sheet = open(todo);
    const std::optional<double> before = sheet.draft().followUpAt;

    // Retro ran from 5:00 to 6:00 and the clock stands at 9:00, so it ended in the past and moves
    // nothing.
    chooseEvent(QStringLiteral("Retro \u00B7 Dec 14 5:00\u202FAM"));
    EXPECT_EQ(sheet.draft().followUpAt, before) << "an event already over";
    chooseEvent(WaitOnSheet::noEvent);
    EXPECT_EQ(sheet.draft().followUpAt, before);
    chooseEvent(QStringLiteral("Standup \u00B7 Dec 14 12:00\u202FPM"));
    // Standup ends at 13:00 today, and the check-on date moves there.
    EXPECT_EQ(sheet.draft().followUpAt, later.endAt);
    // A date moved by an event does not count as touched, so another event could move it again.
    EXPECT_FALSE(sheet.draft().dateTouched);

    // Switching "Check on" off is a choice too: later events leave it off.
    click(&sheet.checkOn().switchRow().box());
    EXPECT_TRUE(sheet.draft().dateTouched);
    EXPECT_EQ(sheet.draft().followUpAt, std::nullopt);
    chooseEvent(WaitOnSheet::noEvent);
    chooseEvent(QStringLiteral("Standup \u00B7 Dec 14 12:00\u202FPM"));
    EXPECT_EQ(sheet.draft().followUpAt, std::nullopt);
}

TEST_F(WaitOnSheetTest, AnExistingAwaitOpensWithItsChoicesAndItsDateTouched) {
    const VaultPerson ann = seedPerson("Ann Lee");
    const CalendarEvent standup = seedEvent("Standup", now() + 3 * hourMs, now() + 4 * hourMs);
    Todo await = waiting("Slides", now() + 5 * dayMs, {ann.id});
    await.eventId = standup.id;
    await.waitingOnLabel = "the deck";
    seedAwait(await);
    WaitOnSheet& sheet = open(*modelTodo(await.id));
    EXPECT_TRUE(sheet.draft().dateTouched);
    EXPECT_EQ(sheet.draft().personIds, std::vector<std::string>{ann.id});
    EXPECT_EQ(sheet.labelField().text(), QStringLiteral("the deck"));
    EXPECT_EQ(sheet.eventPicker().currentText(), QStringLiteral("Standup \u00B7 Dec 14 12:00\u202FPM"));
    // Leaving the event and choosing it again would move an untouched date to Standup's end, four
    // hours from now.
    chooseEvent(WaitOnSheet::noEvent);
    chooseEvent(QStringLiteral("Standup \u00B7 Dec 14 12:00\u202FPM"));
    EXPECT_EQ(sheet.draft().followUpAt, now() + 5 * dayMs) << "a touched date stays";
    ASSERT_EQ(rowNames(), QStringList{QStringLiteral("Ann Lee")});
    EXPECT_TRUE(readingOf(*sheet.personRows().front()).state.selected) << "a chosen row reads as selected";
}

TEST_F(WaitOnSheetTest, PersonRowsReadAsCheckBoxesNamedByThePersonCheckedWhileChosen) {
    const VaultPerson ann = seedPerson("Ann Lee");
    const VaultPerson bo = seedPerson("Bo Park");
    WaitOnSheet& sheet = open(held(seedAwait(waiting("Slides", now() + dayMs, {ann.id}))));
    // Looks the row up on each call, because a click may have the rows drawn again. ADD_FAILURE is
    // used since ASSERT cannot stand in a lambda that returns a value.
    const auto reading = [&](const QString& name) {
        for (PickerRow* row : sheet.personRows()) {
            if (row->label() == name) return readingOf(*row);
        }
        ADD_FAILURE() << "no row for " << name.toStdString();
        return fixtures::AccessibleReading{};
    };
    for (const QString& name : {QStringLiteral("Ann Lee"), QStringLiteral("Bo Park")}) {
        const fixtures::AccessibleReading row = reading(name);
        EXPECT_EQ(row.name, name);
        EXPECT_EQ(row.role, QAccessible::CheckBox) << name.toStdString();
        EXPECT_TRUE(row.state.checkable) << name.toStdString();
    }
    EXPECT_TRUE(reading(QStringLiteral("Ann Lee")).state.checked);
    EXPECT_FALSE(reading(QStringLiteral("Bo Park")).state.checked);

    for (PickerRow* row : sheet.personRows()) {
        if (row->label() == QStringLiteral("Bo Park")) click(row);
    }
    settle();
    // Bo is added behind Ann: the draft keeps the order of choosing.
    EXPECT_EQ(sheet.draft().personIds, (std::vector<std::string>{ann.id, bo.id}));
    EXPECT_TRUE(reading(QStringLiteral("Bo Park")).state.checked) << "chosen now";
}

TEST_F(WaitOnSheetTest, TheKeyboardKeepsItsPlaceAmongThePeopleAndTheEventsAcrossRedraws) {
    seedPerson("Ann Lee");
    const VaultPerson bo = seedPerson("Bo Park");
    seedEvent("Standup", now() + 3 * hourMs, now() + 4 * hourMs);
    WaitOnSheet& sheet = open(seedTodo("Slides"));
    ASSERT_EQ(sheet.personRows().size(), 2u);
    const auto rowOf = [&](const QString& name) -> PickerRow* {
        for (PickerRow* row : sheet.personRows()) {
            if (row->label() == name) return row;
        }
        return nullptr;
    };

    // Tab goes from the search field to the rows in their order.
    sheet.searchField().setFocus();
    // Asks Qt's focus chain directly, which gives the Tab order without sending keys.
    QWidget* next = sheet.searchField().nextInFocusChain();
    EXPECT_EQ(next, sheet.personRows().front());
    EXPECT_EQ(sheet.personRows().front()->nextInFocusChain(), sheet.personRows().back());

    // Space chooses the focused person; the focus stays on their row.
    PickerRow* boRow = rowOf(QStringLiteral("Bo Park"));
    ASSERT_NE(boRow, nullptr);
    boRow->setFocus();
    press(boRow, Qt::Key_Space);
    settle();
    EXPECT_EQ(sheet.draft().personIds, std::vector<std::string>{bo.id});
    // Found again by name and not through boRow, since the redraw after choosing may have replaced
    // that widget.
    ASSERT_NE(rowOf(QStringLiteral("Bo Park")), nullptr);
    EXPECT_TRUE(rowOf(QStringLiteral("Bo Park"))->isOn());
    EXPECT_EQ(QApplication::focusWidget(), rowOf(QStringLiteral("Bo Park"))) << "the focus follows the person";

    // The turn of a minute leaves the event picker's items alone.
    int removed = 0;
    // Counts removals because the item count alone would not tell: a picker emptied and filled
    // again ends with the same number.
    QObject::connect(sheet.eventPicker().model(), &QAbstractItemModel::rowsRemoved, &sheet, [&] { ++removed; });
    const int count = sheet.eventPicker().count();
    advance(std::chrono::minutes(1));
    settle();
    EXPECT_EQ(removed, 0) << "nothing offered changed: the picker is not refilled";
    EXPECT_EQ(sheet.eventPicker().count(), count);
}

TEST_F(WaitOnSheetTest, ReturnInTheSearchFieldChoosesTheFirstListedPersonAndNeverSaves) {
    seedPerson("Ann Lee");
    seedPerson("Annie Bo");
    const Todo todo = seedTodo("Keys");
    WaitOnSheet& sheet = open(todo);
    typeInto(&sheet.searchField(), QStringLiteral("ann lee"));
    // "Annie Bo" shares the first letters but does not contain "ann lee", so one row is left and
    // Return has a clear first person.
    EXPECT_EQ(rowNames(), QStringList{QStringLiteral("Ann Lee")});
    EXPECT_EQ(sheet.addButton(), nullptr) << "the name is taken, in another case";
    press(&sheet.searchField(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(closed()) << "Return in the search field does not submit";
    EXPECT_TRUE(saved_.empty());
    // Choosing clears the search, so the next name can be typed at once.
    EXPECT_EQ(sheet.searchField().text(), QString());
    ASSERT_EQ(sheet.draft().personIds.size(), 1u);

    // A reserved name lists nobody: Return does nothing at all.
    typeInto(&sheet.searchField(), QStringLiteral("everyone"));
    EXPECT_TRUE(rowNames().isEmpty());
    EXPECT_EQ(sheet.addButton(), nullptr);
    press(&sheet.searchField(), Qt::Key_Return);
    EXPECT_EQ(sheet.searchField().text(), QStringLiteral("everyone"));
    EXPECT_FALSE(closed());

    // Return anywhere else submits.
    typeInto(&sheet.labelField(), QStringLiteral("the spare set"));
    press(&sheet.labelField(), Qt::Key_Return);
    // The save runs as a coroutine and the sheet goes away through the event loop, so closing is
    // waited for.
    EXPECT_TRUE(waitFor([&] { return closed(); }));
    ASSERT_EQ(saved_.size(), 1u);
    EXPECT_EQ(saved_[0].waitingOnLabel, std::optional<std::string>("the spare set"));
}

TEST_F(WaitOnSheetTest, EscapeCancelsWithoutSaving) {
    const Todo todo = seedTodo("Keys");
    WaitOnSheet& sheet = open(todo);
    // Sent to the search field, which holds the focus on opening: the key must reach the sheet
    // from there.
    press(&sheet.searchField(), Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return closed(); }));
    EXPECT_TRUE(saved_.empty());
}

TEST_F(WaitOnSheetTest, AddingAPersonMakesThemAndChoosesThem) {
    const Todo todo = seedTodo("Invoice");
    WaitOnSheet& sheet = open(todo);
    typeInto(&sheet.searchField(), QStringLiteral("  Cy Young "));
    ASSERT_NE(sheet.addButton(), nullptr);
    EXPECT_EQ(sheet.addButton()->label(), QStringLiteral("Add \u201CCy Young\u201D"));
    // No listed person matches, but the add row is offered, so Return adds the person instead of
    // choosing one.
    press(&sheet.searchField(), Qt::Key_Return);
    // The person has to be made before there is an id to choose, so the draft changes only after a
    // wait.
    ASSERT_TRUE(waitFor([&] { return sheet.draft().personIds.size() == 1; }));
    const std::string id = sheet.draft().personIds.front();
    const std::vector<VaultPerson>& people = model().people.get();
    // The draft holds only an id; finding it in the model shows that the person was really made,
    // with the spaces around the name gone.
    const auto made = std::find_if(people.begin(), people.end(), [&](const VaultPerson& p) { return p.id == id; });
    ASSERT_NE(made, people.end());
    EXPECT_EQ(made->name, "Cy Young");
    EXPECT_EQ(sheet.searchField().text(), QString());
    EXPECT_FALSE(closed());
    EXPECT_EQ(rowNames(), QStringList{QStringLiteral("Cy Young")}) << "listed first, chosen";
}

TEST_F(WaitOnSheetTest, ALockedVaultCannotAddOrSave) {
    const Todo todo = seedTodo("Invoice");
    WaitOnSheet& sheet = open(todo);
    // Taking the key away locks the vault while the sheet is open.
    model().dek.set(std::nullopt);
    settle();
    EXPECT_FALSE(sheet.buttons().saveButton()->isEnabled());
    // Return reaches the submit without the button, so the disabled button alone would not stop a
    // save.
    press(&sheet.labelField(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(closed());
    EXPECT_TRUE(saved_.empty());

    typeInto(&sheet.searchField(), QStringLiteral("Cy"));
    // The add button is still there when locked. Pressing it gives a problem to read, and the
    // typed name is kept for another try.
    click(sheet.addButton());
    EXPECT_TRUE(waitFor([&] { return sheet.problem().has_value(); }));
    EXPECT_EQ(*sheet.problem(), QStringLiteral("Unlock your vault first."));
    EXPECT_EQ(sheet.searchField().text(), QStringLiteral("Cy")) << "the search text stays";
}

TEST_F(WaitOnSheetTest, TheSubmitHandsOnAllFiveFieldsAndLeavesOutAPersonDeletedMeanwhile) {
    const VaultPerson ann = seedPerson("Ann Lee");
    const VaultPerson bo = seedPerson("Bo Park");
    const CalendarEvent standup = seedEvent("Standup", now() + 3 * hourMs, now() + 4 * hourMs);
    const Todo todo = seedTodo("Slides");
    WaitOnSheet& sheet = open(todo);
    typeInto(&sheet.searchField(), QStringLiteral("bo park"));
    press(&sheet.searchField(), Qt::Key_Return);
    typeInto(&sheet.searchField(), QStringLiteral("ann"));
    ASSERT_EQ(rowNames(), QStringList{QStringLiteral("Ann Lee")});
    click(sheet.personRows().front());
    chooseEvent(QStringLiteral("Standup \u00B7 Dec 14 12:00\u202FPM"));
    click(&sheet.neededBy().switchRow().box());
    // Bo was chosen by Return and Ann by a click; both ways append to the same list, in that
    // order.
    ASSERT_EQ(sheet.draft().personIds, (std::vector<std::string>{bo.id, ann.id}));

    // Bo goes on another device while the sheet is open.
    std::vector<VaultPerson> people = model().people.get();
    // Bo was held when the sheet opened and is missing now, which marks him as deleted, so the
    // submit leaves him out.
    std::erase_if(people, [&](const VaultPerson& p) { return p.id == bo.id; });
    model().people.set(people);
    settle();

    click(sheet.buttons().saveButton());
    EXPECT_TRUE(waitFor([&] { return closed(); }));
    ASSERT_EQ(saved_.size(), 1u);
    // The check-on date is Standup's end, because nobody touched the date before the event was
    // chosen. The label is an empty string and not absent, and the needed-by date is what its
    // switch offers, a week ahead at 8:00.
    WaitOnInput expected(std::vector<std::string>{ann.id}, standup.id, std::string(), standup.endAt);
    expected = expected.withNeededBy(localMs(2026, 12, 21, 8, 0, -5));
    EXPECT_EQ(saved_[0], expected);
}

TEST_F(WaitOnSheetTest, AChosenPersonThisComputerHasNotPulledYetStaysInTheInput) {
    const VaultPerson ann = seedPerson("Ann Lee");
    // Chosen on another device, along with a person whose row has not come
    // down here yet.
    const Todo await = held(seedAwait(waiting("Slides", now() + dayMs, {"person-elsewhere", ann.id})));
    WaitOnSheet& sheet = open(await);
    EXPECT_EQ(rowNames(), QStringList{QStringLiteral("Ann Lee")}) << "only the people held here are listed";
    click(sheet.buttons().saveButton());
    EXPECT_TRUE(waitFor([&] { return closed(); }));
    ASSERT_EQ(saved_.size(), 1u);
    // The unknown id was not held at opening either, so it does not count as deleted. Dropping it
    // would take away a person chosen on another device just by saving here.
    EXPECT_EQ(saved_[0].personIds, (std::vector<std::string>{"person-elsewhere", ann.id}));
}

TEST_F(WaitOnSheetTest, AmongTwoThousandPeopleWithVeryLongNamesASearchListsAtMostSix) {
    std::vector<VaultPerson> people;
    for (int i = 0; i < 2000; ++i) {
        VaultPerson person;
        person.id = "person-" + std::to_string(i);
        // Twenty people, at 0, 100 and so on up to 1900, get 10,000 letters and then "Zed". The
        // match lies at the very end of a long name, and twenty matches must be cut to six.
        person.name = i % 100 == 0 ? std::string(10'000, 'a') + " Zed" : "Person " + std::to_string(i);
        person.updatedAt = i;
        people.push_back(std::move(person));
    }
    const Todo todo = seedTodo("Crowd");
    model().people.set(people);
    WaitOnSheet& sheet = open(todo);
    EXPECT_EQ(rowNames().size(), 4) << "four suggestions without a search";
    typeInto(&sheet.searchField(), QStringLiteral("zed"));
    EXPECT_EQ(rowNames().size(), 6);
    // No name here contains an "x", so the list empties instead of keeping the rows of the search
    // before.
    typeInto(&sheet.searchField(), QStringLiteral("x"));
    EXPECT_TRUE(rowNames().isEmpty());
}

}  // namespace wait_on_sheet_tests
}  // namespace vevu
