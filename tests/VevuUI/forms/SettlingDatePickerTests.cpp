/*
 * Drives a SettlingDatePicker with real key presses but a hand-moved clock, to check when a picked
 * date is saved and which date is shown meanwhile. Each pick restarts a wait of 600 ms; when it
 * runs out, or the picker is hidden or destroyed first, the date goes to the save action. SaveLog
 * records the call and keeps its completion, so a test decides when, in what order and how often
 * saves return. Until the matching completion runs the pick stays on show, and afterwards the
 * picker shows its held value. The last test runs the real one-shot timer on real time.
 */
#include "forms/SettlingDatePicker.hpp"

#include <QDateTimeEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "ManualTimers.hpp"
#include "forms/DateTimeEditRange.hpp"
#include "kit/TextLabel.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;
using namespace std::chrono_literals;

namespace {

// 2025-06-11 10:00 in New York (the pinned zone), far from a clock change.
constexpr double storedDate = 1749650400000;
// Dates are milliseconds since the epoch held in doubles. Whole numbers of this size are exact, so
// tests compare them with plain equality. Adding 86400000 keeps the same clock time only where no
// clock change lies between.
constexpr double oneDay = 24 * 60 * 60 * 1000.0;
constexpr double oneMinute = 60 * 1000.0;

// Every save the picker starts, with its completion, which the test calls.
struct SaveLog {
    std::vector<double> dates;
    std::vector<SettlingDatePicker::SaveDone> completions;

    // The returned function points back at this log, so the log must outlive every picker using it
    // and stay at the same address. Assigning an empty log to it is fine.
    [[nodiscard]] SettlingDatePicker::SaveAction action() {
        return [this](double date, SettlingDatePicker::SaveDone done) {
            dates.push_back(date);
            completions.push_back(std::move(done));
        };
    }
    // The completion stays in the list after the call, so a test can run it again. An index
    // without a save throws.
    void complete(std::size_t index) const { completions.at(index)(); }
};

class SettlingDatePickerTest : public fixtures::WidgetTest {
protected:
    // Declared first: the clock outlives the picker's timer.
    fixtures::ManualClock clock;
    SaveLog saves;
    // Declared last so that it is destroyed first: destroying a picker with a pending pick starts
    // a save, which writes to the log above.
    std::unique_ptr<SettlingDatePicker> picker;

    void SetUp() override {
        WidgetTest::SetUp();
        picker = makePicker(storedDate, DateComponents::dateAndTime);
        ASSERT_TRUE(fixtures::showAndWait(*picker));
        // Arrow keys step the section that is current, so the day has to be selected for dayUp and
        // dayDown to move by one day.
        edit().setCurrentSection(QDateTimeEdit::DaySection);
    }

    [[nodiscard]] std::unique_ptr<SettlingDatePicker> makePicker(double value, DateComponents components) {
        // Pickers made here share one log and one clock, including those a test makes besides the
        // fixture's own.
        return std::make_unique<SettlingDatePicker>(QStringLiteral("Due"), value, components, saves.action(),
                                                    clock.factory());
    }

    [[nodiscard]] QDateTimeEdit& edit() const { return *picker->findChild<QDateTimeEdit*>(); }

    // The user steps the day section up or down by one.
    void dayUp() const { QTest::keyClick(&edit(), Qt::Key_Up); }
    void dayDown() const { QTest::keyClick(&edit(), Qt::Key_Down); }
};

TEST_F(SettlingDatePickerTest, FirstShowingWithoutAPickWakesAndDoesNothing) {
    // Merely showing the picker, done in SetUp, starts a wait.
    EXPECT_EQ(clock.waiting(), 1);
    clock.advance(600ms);
    EXPECT_EQ(clock.waiting(), 0);
    EXPECT_TRUE(saves.dates.empty());
    EXPECT_EQ(picker->picked(), std::nullopt);
    EXPECT_EQ(picker->shownDate(), storedDate);
}

TEST_F(SettlingDatePickerTest, ShowsTitleAndValueAndNamesTheEditAfterTheTitle) {
    const auto* title = picker->findChild<TextLabel*>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Due"));
    EXPECT_EQ(fixtures::readAccessible(edit()).name, QStringLiteral("Due"));
    // This QDateTime is in local time, so the check depends on the pinned zone: the stored instant
    // is 14:00 UTC, which is 10:00 in New York in June.
    EXPECT_EQ(edit().dateTime(), QDateTime(QDate(2025, 6, 11), QTime(10, 0)));
    EXPECT_TRUE(fixtures::unnamedInteractiveWidgets(*picker).empty());
}

TEST_F(SettlingDatePickerTest, ChangesLessThanTheWaitApartGiveOneSaveOfTheLastDate) {
    dayUp();
    clock.advance(300ms);
    dayUp();
    EXPECT_EQ(picker->picked(), storedDate + 2 * oneDay);
    // The second change came at 300 ms and restarted the wait, so the save is due at 900 ms. This
    // reaches 899 ms, and the next millisecond sets it off.
    clock.advance(599ms);
    EXPECT_TRUE(saves.dates.empty());
    clock.advance(1ms);
    EXPECT_EQ(saves.dates, std::vector<double>{storedDate + 2 * oneDay});
    EXPECT_EQ(picker->saving(), storedDate + 2 * oneDay);
    // While it saves, the picker shows the pick.
    EXPECT_EQ(picker->shownDate(), storedDate + 2 * oneDay);
    clock.advance(10s);
    EXPECT_EQ(saves.dates.size(), 1U);
}

TEST_F(SettlingDatePickerTest, HidingWithinTheWaitSavesAtOnce) {
    dayUp();
    clock.advance(100ms);
    picker->hide();
    EXPECT_EQ(saves.dates, std::vector<double>{storedDate + oneDay});
    // Hiding must also cancel the wait, or the timer would wake later with nothing left to do.
    EXPECT_EQ(clock.waiting(), 0);
    clock.advance(1s);
    EXPECT_EQ(saves.dates.size(), 1U);
}

TEST_F(SettlingDatePickerTest, DestroyingWithinTheWaitSavesAndALateCompletionTouchesNothing) {
    dayUp();
    picker.reset();
    // Checked straight after the reset, so the save has to start during destruction. It is fatal
    // because the completion called next needs an entry in the log.
    ASSERT_EQ(saves.dates, std::vector<double>{storedDate + oneDay});
    // The save outlives the picker; its completion finds nothing to clear.
    saves.complete(0);
    EXPECT_EQ(clock.waiting(), 0);
}

TEST_F(SettlingDatePickerTest, PickingTheStoredDateStillSavesIt) {
    dayUp();
    dayDown();
    // A pick equal to the stored date is still a pick, distinct from having none, so the wait ends
    // in a save.
    EXPECT_EQ(picker->picked(), storedDate);
    clock.advance(600ms);
    EXPECT_EQ(saves.dates, std::vector<double>{storedDate});
}

TEST_F(SettlingDatePickerTest, ADateAlreadySavingIsNotSavedAgain) {
    dayUp();
    clock.advance(600ms);
    ASSERT_EQ(saves.dates.size(), 1U);
    // Away and back to the same date while its save runs.
    dayUp();
    dayDown();
    clock.advance(600ms);
    // Both ways of starting a save, the end of the wait and hiding, have to skip a date whose save
    // is still running.
    picker->hide();
    EXPECT_EQ(saves.dates, std::vector<double>{storedDate + oneDay});
}

TEST_F(SettlingDatePickerTest, ANewerPickWhileSavingIsShownUntilItsOwnSaveReturns) {
    const double d = storedDate + oneDay;
    const double e = storedDate + 2 * oneDay;
    dayUp();
    clock.advance(600ms);
    dayUp();
    clock.advance(600ms);
    ASSERT_EQ(saves.dates, (std::vector<double>{d, e}));
    EXPECT_EQ(picker->saving(), e);

    saves.complete(0);  // d returns: nothing of e's changes
    EXPECT_EQ(picker->picked(), e);
    EXPECT_EQ(picker->saving(), e);
    EXPECT_EQ(picker->shownDate(), e);

    // The new value is handed over before the completion runs. Once the pick clears, the picker
    // falls back to its held value, and without this call it would jump back to the stored date.
    picker->setValue(e);
    saves.complete(1);
    EXPECT_EQ(picker->picked(), std::nullopt);
    EXPECT_EQ(picker->saving(), std::nullopt);
    EXPECT_EQ(picker->shownDate(), e);
}

TEST_F(SettlingDatePickerTest, TheOlderSaveReturningFirstLeavesTheNewerPickWaiting) {
    const double e = storedDate + 2 * oneDay;
    dayUp();
    clock.advance(600ms);
    dayUp();
    clock.advance(300ms);
    // The first date is saving while the second has waited 300 ms. The completion ends the running
    // save but must leave the newer pick and its timer alone.
    saves.complete(0);
    EXPECT_EQ(picker->picked(), e);
    EXPECT_EQ(picker->saving(), std::nullopt);
    EXPECT_EQ(picker->shownDate(), e);
    clock.advance(300ms);
    EXPECT_EQ(saves.dates.back(), e);
    EXPECT_EQ(saves.dates.size(), 2U);
}

TEST_F(SettlingDatePickerTest, AfterTheSaveThePickerShowsTheValueItHolds) {
    struct Case {
        const char* name;
        std::optional<double> storedBySave;  // the value the caller sets before completing
        double shownAfter;
    };
    const Case cases[] = {
        {"the caller stored the date", storedDate + oneDay, storedDate + oneDay},
        {"the caller kept the old value", std::nullopt, storedDate},
    };
    for (const Case& test : cases) {
        // The picker carries over from the previous case, but the log starts empty so that index 0
        // is this case's save.
        saves = {};
        picker->setValue(storedDate);
        dayUp();
        clock.advance(600ms);
        ASSERT_EQ(saves.dates.size(), 1U) << test.name;
        if (test.storedBySave) picker->setValue(*test.storedBySave);
        EXPECT_EQ(picker->shownDate(), storedDate + oneDay) << test.name;
        saves.complete(0);
        EXPECT_EQ(picker->picked(), std::nullopt) << test.name;
        EXPECT_EQ(picker->shownDate(), test.shownAfter) << test.name;
    }
}

TEST_F(SettlingDatePickerTest, AValueSetWhileADateIsPickedWaitsForThePickToClear) {
    dayUp();
    picker->setValue(storedDate - 5 * oneDay);
    EXPECT_EQ(picker->shownDate(), storedDate + oneDay);
    clock.advance(600ms);
    // This replaces the value set before it, which was never shown: after the completion the
    // picker goes straight to six days earlier.
    picker->setValue(storedDate - 6 * oneDay);
    EXPECT_EQ(picker->shownDate(), storedDate + oneDay);
    saves.complete(0);
    EXPECT_EQ(picker->shownDate(), storedDate - 6 * oneDay);
}

TEST_F(SettlingDatePickerTest, SettingTheValueIsNeverAUserChange) {
    for (const double value : {storedDate + oneDay, storedDate - oneDay, storedDate}) {
        picker->setValue(value);
        EXPECT_EQ(picker->shownDate(), value);
    }
    // Long enough for a wait to run out. With the hide that follows, it covers both routes by
    // which a value mistaken for a pick would be saved.
    clock.advance(2s);
    picker->hide();
    EXPECT_TRUE(saves.dates.empty());
    EXPECT_EQ(picker->picked(), std::nullopt);
}

TEST_F(SettlingDatePickerTest, ASaveThatNeverReturnsKeepsThePickAndLaterDatesStillSave) {
    dayUp();
    clock.advance(600ms);
    // No time limit applies to a running save: after an hour the pick is still shown, and a later
    // date can still be saved.
    clock.advance(1h);
    EXPECT_EQ(picker->shownDate(), storedDate + oneDay);
    EXPECT_EQ(picker->picked(), storedDate + oneDay);
    dayUp();
    clock.advance(600ms);
    EXPECT_EQ(saves.dates, (std::vector<double>{storedDate + oneDay, storedDate + 2 * oneDay}));
}

TEST_F(SettlingDatePickerTest, ASecondCallOfACompletionChangesNothing) {
    dayUp();
    clock.advance(600ms);
    saves.complete(0);
    // The held value never changed, so the picker is back on the stored day and the next step up
    // picks the very date saved before. Comparing dates alone could not tell the two picks apart.
    ASSERT_EQ(picker->picked(), std::nullopt);
    // The same date picked again, still waiting: the old completion must
    // not clear it.
    dayUp();
    saves.complete(0);
    EXPECT_EQ(picker->picked(), storedDate + oneDay);
    clock.advance(600ms);
    EXPECT_EQ(saves.dates.size(), 2U);
}

TEST_F(SettlingDatePickerTest, ACompletionFromAnotherThreadIsAppliedOnTheMainThread) {
    dayUp();
    clock.advance(600ms);
    std::thread storing([done = saves.completions.at(0)] { done(); });
    // Joining makes sure the completion has been called before the next check. No events are
    // processed in between, so the queued clearing cannot have happened yet.
    storing.join();
    EXPECT_EQ(picker->picked(), storedDate + oneDay);  // not yet: queued to the main thread
    // Waiting this way processes events, which lets the queued call run.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !picker->picked().has_value(); }, 1000));
    EXPECT_EQ(picker->shownDate(), storedDate);
}

TEST_F(SettlingDatePickerTest, ShowingAgainStartsANewWait) {
    picker->hide();
    EXPECT_EQ(clock.waiting(), 0);
    ASSERT_TRUE(fixtures::showAndWait(*picker));
    EXPECT_EQ(clock.waiting(), 1);
}

TEST_F(SettlingDatePickerTest, ComponentsChooseTheSectionsShown) {
    using Sections = QDateTimeEdit::Sections;
    struct Case {
        DateComponents components;
        bool date;
        bool time;
    };
    const Case cases[] = {
        {DateComponents::date, true, false},
        {DateComponents::hourAndMinute, false, true},
        {DateComponents::dateAndTime, true, true},
    };
    for (const Case& test : cases) {
        // Sections are fixed when the picker is made, so it does not need to be shown.
        const auto shown = makePicker(storedDate, test.components);
        const Sections sections = shown->findChild<QDateTimeEdit*>()->displayedSections();
        const bool date = sections.testFlag(QDateTimeEdit::DaySection) &&
                          sections.testFlag(QDateTimeEdit::MonthSection) &&
                          sections.testFlag(QDateTimeEdit::YearSection);
        const bool time =
            sections.testFlag(QDateTimeEdit::HourSection) && sections.testFlag(QDateTimeEdit::MinuteSection);
        EXPECT_EQ(date, test.date) << static_cast<int>(test.components);
        EXPECT_EQ(time, test.time) << static_cast<int>(test.components);
        EXPECT_FALSE(sections.testFlag(QDateTimeEdit::SecondSection));
    }
}

TEST_F(SettlingDatePickerTest, AnHourAndMinutePickerSavesTheChangedMinute) {
    const auto timePicker = makePicker(storedDate, DateComponents::hourAndMinute);
    ASSERT_TRUE(fixtures::showAndWait(*timePicker));
    auto* timeEdit = timePicker->findChild<QDateTimeEdit*>();
    // Showing hours and minutes only, it still holds the stored day.
    EXPECT_EQ(timePicker->shownDate(), storedDate);
    // Only the day differs here, which the visible sections cannot show; the edit has to hold it
    // all the same, or a saved minute would land on the wrong day.
    timePicker->setValue(storedDate + 40 * oneDay);
    EXPECT_EQ(timePicker->shownDate(), storedDate + 40 * oneDay);
    timePicker->setValue(storedDate);
    timeEdit->setCurrentSection(QDateTimeEdit::MinuteSection);
    QTest::keyClick(timeEdit, Qt::Key_Up);
    QTest::keyClick(timeEdit, Qt::Key_Up);
    // The fixture's own picker shares this clock and log, but it has no pick and so adds no save.
    clock.advance(600ms);
    EXPECT_EQ(saves.dates, std::vector<double>{storedDate + 2 * oneMinute});
}

TEST_F(SettlingDatePickerTest, AValueThatIsNoShowableDateShowsAFallback) {
    const double lowest = static_cast<double>(earliestShowableDateTime().toMSecsSinceEpoch());
    const double highest = static_cast<double>(latestShowableDateTime().toMSecsSinceEpoch());
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double value;
        double shown;
    };
    // Not a number falls back to 0, the epoch, while values out of range go to the nearest end:
    // 4.0e14 ms lies near the year 14600 and -1.0e13 ms near 1653. The fraction .75 is dropped,
    // not rounded up. Converting a double beyond 64 bits to an integer is undefined in C++, so the
    // limits must apply before conversion.
    const Case cases[] = {
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 0},
        {"infinity", infinity, highest},
        {"minus infinity", -infinity, lowest},
        {"beyond 64 bits", 1.0e300, highest},
        {"below 64 bits", -1.0e300, lowest},
        {"past the year 9999", 4.0e14, highest},
        {"before the range", -1.0e13, lowest},
        {"a fraction of a millisecond", storedDate + 0.75, storedDate},
    };
    for (const Case& test : cases) {
        picker->setValue(test.value);
        EXPECT_EQ(picker->shownDate(), test.shown) << test.name;
    }
    // The fallback is a date like any other: a change from it saves.
    picker->setValue(std::numeric_limits<double>::quiet_NaN());
    // One day down from 0 is -86400000, so negative dates have to pass through picking and saving
    // too.
    dayDown();
    clock.advance(600ms);
    EXPECT_EQ(saves.dates, std::vector<double>{-oneDay});
}

TEST(PreciseOneShotTimer, FiresOnceAfterTheLastStartAndNotAfterAStop) {
    PreciseOneShotTimer timer;
    int first = 0;
    int second = 0;
    timer.start(0ms, [&first] { ++first; });
    // Starting again replaces the pending call, even though the first was already due at 0 ms.
    timer.start(1ms, [&second] { ++second; });
    EXPECT_TRUE(timer.isActive());
    // The 2000 ms are only an upper limit for slow machines; the wait ends as soon as the second
    // call has run.
    EXPECT_TRUE(QTest::qWaitFor([&second] { return second == 1; }, 2000));
    EXPECT_EQ(first, 0);
    EXPECT_FALSE(timer.isActive());

    timer.start(0ms, [&first] { ++first; });
    timer.stop();
    // Processes events for long enough that a 0 ms call would run if stopping had not cancelled
    // it.
    QTest::qWait(5);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

}  // namespace
