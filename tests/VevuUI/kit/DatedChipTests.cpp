// The date chip: its label as time passes, opening the calendar on the
// chip's own date, picking, and removing.
#include <QApplication>
#include <QCalendarWidget>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/CapturePreview.hpp"
#include "kit/DatedChip.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/Popover.hpp"
#include "kit/SymbolButton.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;

namespace {

// The chip and the expected times share this one calendar, so results do not depend on the time
// zone of the machine.
const time::Calendar newYork("America/New_York");

double at(int year, int month, int day, int hour, int minute) {
    return newYork.date(year, month, day, hour, minute).value();
}

// Holds the chip together with what it reports. The callbacks write into the fixture and the clock
// reads its current time from there, so a test moves time by assigning it and sees picks and
// removals as plain values.
class DatedChipTest : public fixtures::WidgetTest {
protected:
    // Replaces an earlier chip, so a reference returned before is no longer valid after a second
    // call. The pick callback just records the day and never gives it back to the chip, like an
    // owner that ignores it.
    DatedChip& place(double datedAt) {
        chip = std::make_unique<DatedChip>(
            datedAt, [this](double day) { picks.push_back(day); }, [this] { ++removals; }, [this] { return now; },
            newYork);
        EXPECT_TRUE(fixtures::showAndWait(*chip));
        return *chip;
    }

    // Handling one event can post another, as when a pick closes the popover, so a few passes are
    // made before the results are looked at.
    static void settle() {
        for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
    }

    // Goes through a real click on the date button, then lets the popover come up before the
    // calendar is used.
    void open() {
        QTest::mouseClick(&chip->dateButton(), Qt::LeftButton);
        settle();
    }

    double now = at(2026, 12, 16, 9, 30);
    std::unique_ptr<DatedChip> chip;
    std::vector<double> picks;
    int removals = 0;
};

// The wording turns on the calendar day, not the hour: at 00:01 on 17 December the chip's own
// time, 12:00, is still ahead, yet the label already says "Dated".
TEST_F(DatedChipTest, TheLabelFollowsTheClockAndNamesTheDateButton) {
    DatedChip& shown = place(at(2026, 12, 17, 12, 0));
    EXPECT_EQ(shown.dateButton().label(), QStringLiteral("Comes back Dec 17"));
    EXPECT_EQ(fixtures::readAccessible(shown.dateButton()).name, QStringLiteral("Comes back Dec 17"));
    EXPECT_EQ(shown.dateButton().accessibleDescription(), QStringLiteral("Change the date"));
    EXPECT_EQ(fixtures::readAccessible(shown.removeButton()).name, QStringLiteral("Remove the date"));

    now = at(2026, 12, 17, 0, 1);  // past midnight
    // Painting is what makes the chip ask the clock again. Changing the time alone is not
    // announced to it, so the repaint has to come before the label is read.
    shown.repaint();
    EXPECT_EQ(shown.dateButton().label(), QStringLiteral("Dated Dec 17"));
}

// Putting the chip's date into the calendar must not count as a choice by the user. The stored
// time also keeps its 14:45, which the calendar cannot show.
TEST_F(DatedChipTest, OpeningShowsTheChipsOwnDateWithoutAPick) {
    const double dated = at(2026, 3, 5, 14, 45);
    DatedChip& shown = place(dated);
    open();
    ASSERT_TRUE(shown.isPicking());
    EXPECT_EQ(shown.calendarWidget()->selectedDate(), QDate(2026, 3, 5));
    EXPECT_EQ(shown.day(), dated);
    EXPECT_TRUE(picks.empty());
}

TEST_F(DatedChipTest, PickingAnotherDayKeepsTheTimeOfDayAndCloses) {
    DatedChip& shown = place(at(2026, 3, 5, 14, 45));
    open();
    shown.calendarWidget()->setSelectedDate(QDate(2026, 3, 20));
    settle();
    // The calendar gives just a day; the hour and minute come from the chip's old time, so 20
    // March is reported at 14:45.
    ASSERT_EQ(picks, std::vector<double>{at(2026, 3, 20, 14, 45)});
    EXPECT_FALSE(shown.isPicking());
}

// Choosing the day already selected is no change, so nothing is reported and the popover stays
// open.
TEST_F(DatedChipTest, PickingTheShownDayChangesNothing) {
    DatedChip& shown = place(at(2026, 3, 5, 14, 45));
    open();
    shown.calendarWidget()->setSelectedDate(QDate(2026, 3, 5));
    settle();
    EXPECT_TRUE(picks.empty());
    EXPECT_TRUE(shown.isPicking());
}

// The chip reports a pick but does not take it over as its own date. The calendar must therefore
// be set again at each opening, or it would still show 20 March here.
TEST_F(DatedChipTest, EachOpeningStartsOnTheChipsDateNotTheLastPick) {
    DatedChip& shown = place(at(2026, 3, 5, 14, 45));
    open();
    shown.calendarWidget()->setSelectedDate(QDate(2026, 3, 20));
    settle();
    ASSERT_EQ(picks.size(), 1U);
    // The owner ignored the pick: the chip still has 5 March.
    open();
    EXPECT_EQ(shown.calendarWidget()->selectedDate(), QDate(2026, 3, 5));
    EXPECT_EQ(picks.size(), 1U);
}

// Clocks go from 02:00 straight to 03:00 that night. The kept time of 02:30 moves to the first
// moment after the gap, 03:00, and not to 03:30.
TEST_F(DatedChipTest, ADayWhoseTimeTheClockSkipsTakesTheNextValidTime) {
    // 02:30 does not exist in New York on 8 March 2026.
    DatedChip& shown = place(at(2026, 3, 1, 2, 30));
    open();
    shown.calendarWidget()->setSelectedDate(QDate(2026, 3, 8));
    settle();
    ASSERT_EQ(picks.size(), 1U);
    EXPECT_EQ(picks[0], at(2026, 3, 8, 3, 0));
}

// The chip stays visible after the click, since taking it away is up to the owner.
TEST_F(DatedChipTest, RemoveOnlyTellsTheOwner) {
    DatedChip& shown = place(at(2026, 3, 5, 14, 45));
    QTest::mouseClick(&shown.removeButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(removals, 1);
    EXPECT_TRUE(picks.empty());
    EXPECT_TRUE(shown.isVisible());
}

// With no usable day of its own the chip opens on the day of the fixture's clock, 16 December
// 2026. The label is compared with the shared label function, so both must fall back to the same
// wording.
TEST_F(DatedChipTest, ADateNoCalendarCanShowFallsBackAndOpensOnToday) {
    const double unusable[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 9e15,
                               -6.3e13 /* before the calendar's first day */};
    for (const double dated : unusable) {
        picks.clear();
        DatedChip& shown = place(dated);
        EXPECT_EQ(shown.dateButton().label().toStdString(), CapturePreview::datedLabel(dated, now, newYork));
        open();
        ASSERT_TRUE(shown.isPicking()) << dated;
        EXPECT_EQ(shown.calendarWidget()->selectedDate(), QDate(2026, 12, 16)) << dated;
        EXPECT_TRUE(picks.empty());
    }
}

TEST_F(DatedChipTest, AChipDestroyedWhilePickingOrFromItsCallbackIsSafe) {
    DatedChip& shown = place(at(2026, 3, 5, 14, 45));
    open();
    // Taken before the chip goes, as the reference to it is dead afterwards. The guarded pointer
    // turns null when the popover is destroyed, which shows that it does not outlive its chip.
    QPointer<Popover> popover = shown.popover();
    chip.reset();
    settle();
    EXPECT_TRUE(popover.isNull());

    // Here the owner destroys the chip from inside the pick callback, while the chip is still
    // handling the calendar's change. After calling the callback the chip must not touch its own
    // members again. The null pointer at the end also proves that the callback ran.
    chip = std::make_unique<DatedChip>(
        at(2026, 3, 5, 14, 45), [this](double) { chip.reset(); }, [this] { chip.reset(); }, [this] { return now; },
        newYork);
    chip->show();
    open();
    chip->calendarWidget()->setSelectedDate(QDate(2026, 3, 6));
    settle();
    EXPECT_EQ(chip, nullptr);
}

}  // namespace
