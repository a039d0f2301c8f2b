/*
 * Checks a row of seven weekday buttons by rendering it to an image, laying it out, reading it
 * through the accessibility interface and clicking it. Each test builds a Row, which owns the
 * toggles and records every day they report but never changes the selection in answer. Buttons are
 * looked up by day number, with 0 for Sunday, and not by position.
 */
#include "forms/RepeatDayToggles.hpp"

#include <QTest>

#include <gtest/gtest.h>

#include <vector>

#include "kit/Colors.hpp"
#include "kit/FontSize.hpp"
#include "kit/TextStyles.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;
using fixtures::pixelAt;
using fixtures::sameColor;

namespace {

class RepeatDayTogglesTest : public fixtures::WidgetTest {};

// The list of reported days comes first because the callback given to the toggles writes into it,
// so it must be constructed before them and destroyed after them. The callback captures this, so a
// Row must not be moved.
struct Row {
    std::vector<int> toggled;
    RepeatDayToggles toggles;

    explicit Row(std::vector<int> days, int width = 420)
        : toggles(std::move(days), std::nullopt, [this](int day) { toggled.push_back(day); }) {
        // Fills the area around the buttons with the palette's window colour, which the drawing
        // test compares its pixels with.
        toggles.setAutoFillBackground(true);
        toggles.resize(width, toggles.sizeHint().height());
    }

    [[nodiscard]] WeekdayButton& button(int day) const {
        for (WeekdayButton* candidate : toggles.buttons()) {
            if (candidate->day() == day) return *candidate;
        }
        // A reference has to be returned, so a day without a button ends the test with an
        // exception.
        throw std::logic_error("no button for the day");
    }
};

// Whether any pixel of the picture's rectangle has the colour.
bool anyPixel(const QImage& image, const QRect& area, const QColor& color, int tolerance) {
    // QRect's bottom and right are the last pixels inside the rectangle, so both loops include
    // them.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (sameColor(image.pixelColor(x, y), color, tolerance)) return true;
        }
    }
    return false;
}

TEST_F(RepeatDayTogglesTest, OnDaysAreFilledWithWhiteSemiboldTextAndOffDaysOutlined) {
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        useAppearance(appearance);
        Row row({1, 5});
        const QImage image = fixtures::renderWidget(row.toggles, 1);
        const QColor background = row.toggles.palette().color(QPalette::Window);
        const QColor fill = roleColor(ColorRole::accentFill, appearance);
        QColor border = roleColor(ColorRole::secondary, appearance);
        // The expected border is the secondary colour at 30 percent of its own alpha; it is
        // blended with the background before it is compared with a pixel.
        border.setAlphaF(border.alphaF() * 0.3F);
        for (int day = 0; day < 7; ++day) {
            const WeekdayButton& button = row.button(day);
            const bool on = day == 1 || day == 5;
            EXPECT_EQ(button.isOn(), on);
            const QRect area = button.geometry();
            // Near the top edge, clear of the text: the fill or the page.
            const QPointF top(area.center().x(), area.top() + 3);
            EXPECT_TRUE(sameColor(pixelAt(image, top), on ? fill : background, 2)) << day;
            // The border line on the top edge of an off day.
            const QPointF edge(area.center().x(), area.top() + 0.5);
            EXPECT_TRUE(sameColor(pixelAt(image, edge), on ? fill : fixtures::composite(border, background), 3)) << day;
            // With a tolerance of 0 only exact white counts: an on day must have some in its text,
            // an off day must have none anywhere in its rectangle.
            EXPECT_EQ(anyPixel(image, area, roleColor(ColorRole::white, appearance), 0), on) << day;
            EXPECT_EQ(button.labelFont().weight(), on ? QFont::DemiBold : QFont::Normal) << day;
        }
    }
}

TEST_F(RepeatDayTogglesTest, SevenButtonsShareTheWidthAndAreAtLeast28High) {
    Row row({0});
    const auto& buttons = row.toggles.buttons();
    row.toggles.resize(420, row.toggles.sizeHint().height());
    ASSERT_TRUE(fixtures::showAndWait(row.toggles));
    const int width = buttons.front()->width();
    // Starts below zero so that a first button at x 0 still counts as further right.
    int left = -1;
    for (const WeekdayButton* button : buttons) {
        EXPECT_GE(button->height(), WeekdayButton::minimumHeight);
        EXPECT_NEAR(button->width(), width, 1);
        EXPECT_GT(button->x(), left);
        left = button->x();
    }
    // Each width may differ from the first by one pixel because the space left after the gaps need
    // not divide by seven, so the sum may be off by up to 7.
    EXPECT_NEAR(7 * width + 6 * RepeatDayToggles::spacing, 420, 7);
}

TEST_F(RepeatDayTogglesTest, NarrowLabelsShrinkToNoLessThanFourFifths) {
    Row row({3});
    WeekdayButton& wednesday = row.button(3);
    // The unshrunk caption size, against which the limits of each case are set.
    const double full = textStyleSize(TextStyle::caption, wednesday.font());
    struct Case {
        int width;
        double atLeast;
        double atMost;
    };
    // The label keeps its full size down to the width the button asks for. At nine tenths of that
    // it must be smaller, which the 0.01 enforces, and at 4 pixels it must sit exactly on the
    // floor. For a full size of 10 the limits would be 8 to 9.99, then 8.
    const Case cases[] = {
        {200, full, full},
        {wednesday.sizeHint().width(), full, full},
        {wednesday.sizeHint().width() * 9 / 10, 0.8 * full, full - 0.01},
        {4, 0.8 * full, 0.8 * full},
    };
    for (const Case& test : cases) {
        // The button is resized directly, without showing the row, so no layout overrides the
        // width under test.
        wednesday.resize(test.width, WeekdayButton::minimumHeight);
        const double size = fontPixelSize(wednesday.labelFont());
        EXPECT_GE(size, test.atLeast - 1e-6) << test.width;
        EXPECT_LE(size, test.atMost + 1e-6) << test.width;
    }
    EXPECT_LE(wednesday.minimumSizeHint().width(), wednesday.sizeHint().width());
}

TEST_F(RepeatDayTogglesTest, AssistiveTechnologyReadsDayNamesAndTheSelectedDays) {
    Row row({0, 6});
    ASSERT_TRUE(fixtures::showAndWait(row.toggles));
    const fixtures::AccessibleReading group = fixtures::readAccessible(row.toggles);
    EXPECT_EQ(group.name, QStringLiteral("Days of the week"));
    const QStringList names{QStringLiteral("Sunday"),    QStringLiteral("Monday"),   QStringLiteral("Tuesday"),
                            QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
                            QStringLiteral("Saturday")};
    for (int day = 0; day < 7; ++day) {
        const fixtures::AccessibleReading reading = fixtures::readAccessible(row.button(day));
        EXPECT_EQ(reading.name, names[day]);
        EXPECT_EQ(reading.role, QAccessible::Button);
        // The state flag is a bit field, so it is turned into a bool before being compared with
        // one.
        EXPECT_EQ(bool(reading.state.selected), day == 0 || day == 6) << day;
    }
    EXPECT_EQ(fixtures::findByAccessibleName(row.toggles, QStringLiteral("Thursday")), &row.button(4));
    EXPECT_TRUE(fixtures::unnamedInteractiveWidgets(row.toggles).empty());
}

TEST_F(RepeatDayTogglesTest, AClickAnywhereOnTheCapsuleReportsItsDay) {
    Row row({2});
    ASSERT_TRUE(fixtures::showAndWait(row.toggles));
    WeekdayButton& friday = row.button(5);
    QTest::mouseClick(&friday, Qt::LeftButton, {}, QPoint(friday.width() / 2, friday.height() / 2));
    // Two pixels from the left edge is well away from the text, so this shows that the end of the
    // capsule takes clicks too.
    QTest::mouseClick(&friday, Qt::LeftButton, {}, QPoint(2, friday.height() / 2));
    // Day 2 is already on, yet it is reported in the same way as an off day; what a click means is
    // left to the owner.
    QTest::mouseClick(&row.button(2), Qt::LeftButton);
    EXPECT_EQ(row.toggled, (std::vector<int>{5, 5, 2}));
    // The click alone selects nothing.
    EXPECT_FALSE(friday.isOn());
}

}  // namespace
