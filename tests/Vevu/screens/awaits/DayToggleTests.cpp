// The day switch of the await sheets: on reports the default exactly, off
// reports none, a picked day is reported at the toggle's hour, and both
// parts carry the row's label.
#include <QCalendarWidget>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "Vevu/screens/awaits/DayToggle.hpp"
#include "forms/SwitchRow.hpp"
#include "kit/Popover.hpp"
#include "tests/Vevu/screens/awaits/AwaitScreenTest.hpp"

namespace vevu {
namespace {

using fixtures::localMs;

// Drives a DayToggle through its switch and calendar and checks what it hands to its change
// callback. The callback only appends to reported_ and never writes the value back, so the toggle
// goes on showing its old value until a test calls setValue. Each call of shown builds a fresh
// toggle, and pick then stands in for a user choosing a day in the open calendar.
class DayToggleTest : public fixtures::AwaitScreenTest {
protected:
    DayToggle& shown(std::optional<double> value, int hour = 9) {
        // Replacing host_ destroys the earlier host with its children, so a test may call shown
        // again in a loop; toggle_ is set anew just below.
        host_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(host_.get());
        toggle_ = new DayToggle({.title = QStringLiteral("Check on"),
                                 .symbol = QStringLiteral("bell"),
                                 .value = value,
                                 .hour = hour,
                                 .defaultValue = defaultValue,
                                 .change = [this](std::optional<double> reported) { reported_.push_back(reported); }},
                                host_.get(), calendar());
        // The switch row and the date field are separate widgets that the host's layout has to
        // place.
        layout->addWidget(&toggle_->switchRow());
        layout->addWidget(&toggle_->dateField());
        host_->show();
        settle();
        return *toggle_;
    }
    void pick(int year, int month, int day) {
        QCalendarWidget* calendar = toggle_->calendarWidget();
        ASSERT_NE(calendar, nullptr);
        calendar->setSelectedDate(QDate(year, month, day));
        // setSelectedDate alone does not emit activated, which Qt sends for a double click or
        // Return, so the helper emits it itself.
        emit calendar->activated(QDate(year, month, day));
        settle();
    }

    // 1234.5 ms past 08:00 on purpose: snapping to the toggle's hour would give 09:00:00 sharp, so
    // an exact match shows that the default went through unrounded.
    static constexpr double defaultValue = localMs(2026, 12, 17, 8, 0, -5) + 1234.5;
    std::unique_ptr<QWidget> host_;
    DayToggle* toggle_ = nullptr;
    std::vector<std::optional<double>> reported_;
};

TEST_F(DayToggleTest, OffShowsOnlyTheSwitchAndOnReportsTheDefaultExactly) {
    DayToggle& toggle = shown(std::nullopt);
    EXPECT_FALSE(toggle.switchRow().isOn());
    EXPECT_FALSE(toggle.dateField().isVisible());
    click(&toggle.switchRow().box());
    ASSERT_EQ(reported_.size(), 1u);
    EXPECT_EQ(reported_[0], defaultValue) << "not moved to a day at the hour";
    EXPECT_FALSE(toggle.switchRow().isOn()) << "controlled: the caller shows the value";

    // Plays the caller's part: only now does the switch turn on and the date field appear.
    toggle.setValue(defaultValue);
    settle();
    EXPECT_TRUE(toggle.switchRow().isOn());
    EXPECT_TRUE(toggle.dateField().isVisible());
    EXPECT_EQ(toggle.dateField().text(), QStringLiteral("Dec 17, 2026"));
    click(&toggle.switchRow().box());
    ASSERT_EQ(reported_.size(), 2u);
    EXPECT_EQ(reported_[1], std::nullopt);
}

TEST_F(DayToggleTest, APickedDayIsReportedAtTheHour) {
    struct Case {
        int hour;
        double expected;
    };
    // Hour 30 lies outside a day and falls back to 8, while 0 is a real hour and stays midnight.
    for (const Case& c : {Case{9, localMs(2026, 12, 22, 9, 0, -5)}, Case{30, localMs(2026, 12, 22, 8, 0, -5)},
                          Case{0, localMs(2026, 12, 22, 0, 0, -5)}}) {
        SCOPED_TRACE(c.hour);
        reported_.clear();
        // The value's own time, 16:30, must not show up in the report: the picked day takes the
        // toggle's hour.
        DayToggle& toggle = shown(localMs(2026, 12, 15, 16, 30, -5), c.hour);
        click(&toggle.dateField());
        ASSERT_NE(toggle.popover(), nullptr);
        EXPECT_TRUE(toggle.popover()->isVisible());
        EXPECT_EQ(toggle.calendarWidget()->selectedDate(), QDate(2026, 12, 15)) << "opens on the value's day";
        EXPECT_TRUE(reported_.empty()) << "opening reports nothing";
        pick(2026, 12, 22);
        ASSERT_EQ(reported_.size(), 1u);
        EXPECT_EQ(reported_[0], c.expected);
        EXPECT_FALSE(toggle.popover()->isVisible());
    }
}

TEST_F(DayToggleTest, BothPartsCarryTheRowsLabel) {
    DayToggle& toggle = shown(localMs(2026, 12, 15, 16, 30, -5));
    EXPECT_EQ(readingOf(toggle.switchRow().box()).name, QStringLiteral("Check on"));
    // The date field adds "day" to the row's title, so the two parts do not read alike.
    EXPECT_EQ(readingOf(toggle.dateField()).name, QStringLiteral("Check on day"));
}

}  // namespace
}  // namespace vevu
