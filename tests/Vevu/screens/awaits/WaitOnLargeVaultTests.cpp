// The wait-on sheet and the await page over the build's large vault (2,000
// people, 10,000 todos and awaits) with 3,000 calendar events: a keystroke
// in the search field works out the people once and the events not again,
// and the page of an await chased 50 times opens in one drawing.
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Vevu/screens/awaits/AwaitDetail.hpp"
#include "Vevu/screens/awaits/AwaitPages.hpp"
#include "Vevu/screens/awaits/WaitOnSheet.hpp"
#include "kit/PickerRow.hpp"
#include "kit/TextLabel.hpp"
#include "support/LargeVault.hpp"
#include "tests/Vevu/screens/awaits/AwaitScreenTest.hpp"

namespace vevu {
namespace wait_on_large_vault_tests {

// Holds the sheet and the await page to a fixed amount of work over a big vault by reading their
// own counters, derivations and redrawCount, instead of measuring time. Each test first calls
// openCrowdedVault, which puts the extra events and the chased await into the model, and then
// opens its screen through the parts that withAwaitPages gives. The events and chases are counted
// by these two constants.
constexpr int eventCount = 3'000;
constexpr int chases = 50;

class WaitOnLargeVaultTest : public fixtures::AwaitScreenTest {
protected:
    // The large vault, with the calendar's events and an await chased 50
    // times added in one change.
    void openCrowdedVault() {
        // Has to come first: the snapshot copied next and the person taken for the await both come
        // from the large vault.
        openLargeVault();
        VaultSnapshot snapshot = model().remoteSnapshot.get();
        for (int index = 0; index < eventCount; ++index) {
            CalendarEvent event;
            event.id = "event-" + std::to_string(index);
            event.accountId = std::string(fixtures::seeds::calendarAccount);
            event.uid = event.id;
            event.updatedAt = now() - dayMs;
            event.title = "Meeting " + std::to_string(index);
            // Spreads the events from 30 days back to 89 days ahead, 25 on each day: index 0 falls
            // 30 days ago, index 30 today, index 119 on the last day, and index 120 starts over.
            event.startAt = now() + (index % 120 - 30) * dayMs;
            event.endAt = event.startAt + hourMs;
            fixtures::seeds::addEvent(snapshot, event);
        }
        chased_ = waiting("Signed contract", now() + dayMs, {model().people->front().id});
        chased_.followUpCount = chases;
        chased_.lastFollowUpAt = now() - dayMs;
        fixtures::seeds::addTodo(snapshot, chased_, fixtures::largeVaultKey());
        // The copy goes back in one set, so whatever follows the snapshot sees one change and not
        // 3,001.
        model().remoteSnapshot.set(std::move(snapshot));
        model().loadCatalog();
        settle();
    }
    [[nodiscard]] TodoScreenParts parts() const {
        // The clock is asked anew at each call and reads the fixture's pinned time, so the parts
        // must not outlive the fixture.
        return withAwaitPages(model(), {.clock = [this] { return CardMoment{.now = now(), .calendar = calendar()}; },
                                        .timers = timers()});
    }

    Todo chased_;
};

TEST_F(WaitOnLargeVaultTest, AKeystrokeWorksOutThePeopleOnceAndTheEventsNotAgain) {
    openCrowdedVault();
    ASSERT_GE(model().people->size(), 2000u);
    ASSERT_GE(model().calendarEvents->size(), static_cast<std::size_t>(eventCount));
    const std::vector<Todo>& todos = model().todos.get();
    const auto plain = std::find_if(todos.begin(), todos.end(), [](const Todo& todo) { return todo.canBecomeAwait(); });
    ASSERT_NE(plain, todos.end());

    QWidget window;
    window.resize(900, 700);
    ASSERT_TRUE(fixtures::showAndWait(window));
    // The factory gives a more general type, so the cast also checks that it made a WaitOnSheet.
    // The QPointer turns null if the sheet is deleted.
    QPointer<WaitOnSheet> sheet = dynamic_cast<WaitOnSheet*>(parts().waitOnSheet(plain->id, &window));
    ASSERT_FALSE(sheet.isNull());
    sheet->open();
    settle();
    EXPECT_EQ(sheet->eventPicker().count(), 61) << "\"No event\" and the 60 earliest of the window";
    EXPECT_EQ(sheet->personRows().size(), 4u) << "four suggestions without a search";

    // Noted after opening, so the work of the first fill is left out and only the keystrokes are
    // counted.
    const WaitOnSheet::Derivations opened = sheet->derivations();
    const QString typed = QStringLiteral("sil");
    for (int index = 0; index < typed.size(); ++index) {
        QTest::keyClick(&sheet->searchField(), typed.at(index).toLatin1());
        // Settling after each letter keeps the keystrokes apart; the people count must then be 1,
        // 2 and 3 above the opening count.
        settle();
        EXPECT_EQ(sheet->derivations().people, opened.people + static_cast<std::size_t>(index) + 1)
            << "one pass over the people for keystroke " << index + 1;
        EXPECT_EQ(sheet->derivations().events, opened.events) << "the events do not follow the search";
        EXPECT_LE(sheet->personRows().size(), wait_on::matchLimit);
    }
    EXPECT_EQ(sheet->searchField().text(), typed);
    EXPECT_FALSE(sheet->personRows().empty()) << "some of the 2,000 people match \"sil\"";
    // These are the rows after the last letter, so each must match the whole text and not just "s"
    // or "si".
    for (PickerRow* row : sheet->personRows()) {
        EXPECT_TRUE(row->label().contains(typed, Qt::CaseInsensitive)) << row->label().toStdString();
    }
    // Closes the sheet while its window still exists; the window is a local and goes at the end of
    // the test.
    sheet->reject();
    settle();
}

TEST_F(WaitOnLargeVaultTest, ThePageOfAnAwaitChasedFiftyTimesOpensInOneDrawing) {
    openCrowdedVault();
    AwaitDetail detail(model(), chased_.id, {}, parts());
    detail.resize(520, 1200);
    detail.show();
    settle();
    EXPECT_FALSE(detail.isGone());
    // Counts from construction through show and settle: 50 chases must not cause a drawing each,
    // nor showing the page a second one.
    EXPECT_EQ(detail.redrawCount(), 1u);
    EXPECT_EQ(detail.titleLabel().text(), QStringLiteral("Signed contract"));
    // Only the end is compared, because other status text comes before the chase count.
    EXPECT_TRUE(detail.statusLabel().text().endsWith(QStringLiteral(" \u00B7 chased 50 times")))
        << detail.statusLabel().text().toStdString();
}

}  // namespace wait_on_large_vault_tests
}  // namespace vevu
