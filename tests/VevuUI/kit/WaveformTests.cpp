#include "kit/Waveform.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "kit/AccessibilityHidden.hpp"
#include "kit/Colors.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;

namespace {

class WaveformTest : public fixtures::WidgetTest {};

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

}  // namespace

TEST(WaveformBarsTest, HeightsFollowTheLevelsWithAFloor) {
    struct Case {
        double level;
        double height;
        double expected;
    };
    const Case cases[] = {
        {0, 100, 15},
        {-0.5, 100, 15},
        {-infinity, 100, 15},
        {notANumber, 100, 15},
        {0.5, 100, 57.5},
        {1, 100, 100},
        {4, 100, 100},
        {infinity, 100, 100},
        // Below 20 points even a silent bar is 3 high; so is every bar at 0.
        {0, 19, 3},
        {0, 0, 3},
        {1, 0, 3},
        {1, 2, 3},
    };
    for (const Case& c : cases) {
        const double level = c.level;
        const std::vector<QRectF> bars = WaveformBars::layout(std::span(&level, 1), QRectF(0, 0, 50, c.height));
        ASSERT_EQ(bars.size(), 1u);
        EXPECT_DOUBLE_EQ(bars.front().height(), c.expected) << c.level << " in " << c.height;
        // Centred on the middle line.
        EXPECT_DOUBLE_EQ(bars.front().center().y(), c.height / 2) << c.level;
    }
}

TEST(WaveformBarsTest, BarsShareTheWidthAfterTwoPointGaps) {
    struct Case {
        std::size_t count;
        double width;
        double barWidth;
    };
    const Case cases[] = {
        {1, 100, 100},
        {2, 100, 49},
        {5, 100, 18.4},
        {30, 100, (100 - 58) / 30.0},
        // The gaps take the whole width, or more: bars are empty, never negative.
        {51, 100, 0},
        {10'000, 100, 0},
        {3, 0, 0},
    };
    for (const Case& c : cases) {
        const std::vector<double> levels(c.count, 0.5);
        const std::vector<QRectF> bars = WaveformBars::layout(levels, QRectF(10, 0, c.width, 40));
        ASSERT_EQ(bars.size(), c.count);
        for (std::size_t i = 0; i < bars.size(); ++i) {
            EXPECT_NEAR(bars[i].width(), c.barWidth, 1e-9) << c.count << " bar " << i;
            EXPECT_GE(bars[i].width(), 0);
        }
        if (c.barWidth > 0) {
            EXPECT_DOUBLE_EQ(bars.front().left(), 10) << c.count;
            EXPECT_NEAR(bars.back().right(), 10 + c.width, 1e-9) << c.count;
        }
        if (c.count > 1) {
            EXPECT_NEAR(bars[1].left() - bars[0].right(), 2, 1e-9) << c.count;
        }
    }
    EXPECT_TRUE(WaveformBars::layout({}, QRectF(0, 0, 100, 40)).empty());
}

TEST_F(WaveformTest, DrawsCapsulesInItsColourInArrayOrder) {
    Waveform waveform(std::vector<double>{0, 1, notANumber, 0.5}, ColorRole::accent);
    waveform.resize(86, 40);
    const std::vector<QRectF> bars = waveform.bars();
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_DOUBLE_EQ(bars[0].width(), 20);
    EXPECT_DOUBLE_EQ(bars[1].height(), 40);
    EXPECT_DOUBLE_EQ(bars[2].height(), 6);
    EXPECT_DOUBLE_EQ(bars[3].height(), 23);

    const QImage image = fixtures::renderWidget(waveform, 2);
    const QColor accent = roleColor(ColorRole::accent, waveform);
    const QColor window = waveform.palette().color(QPalette::Window);
    // The full bar fills its column; the silent one only its middle.
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {32, 20}), accent, 1));
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {32, 12}), accent, 1));
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {10, 20}), accent, 1));
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {10, 12}), window, 0));
    // The gap between the first two bars is bare.
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {21, 20}), window, 0));

    // New levels redraw at once.
    waveform.setLevels({1, 1, 1, 1});
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(fixtures::renderWidget(waveform, 1), {10.5, 2.5}), accent, 1));
}

TEST_F(WaveformTest, IsHiddenFromAccessibilityAndSurvivesDegenerateSizes) {
    Waveform waveform(std::vector<double>(10'000, 1), ColorRole::secondary);
    EXPECT_TRUE(isHiddenFromAccessibility(waveform));
    for (const QSize size : {QSize(100, 0), QSize(0, 40), QSize(1, 1)}) {
        waveform.resize(size);
        for (const QRectF& bar : waveform.bars()) {
            ASSERT_GE(bar.width(), 0) << size.width() << "x" << size.height();
            ASSERT_GE(bar.height(), 3) << size.width() << "x" << size.height();
        }
    }
    // Bars too narrow to draw leave the strip bare.
    waveform.resize(100, 40);
    const QImage image = fixtures::renderWidget(waveform, 1);
    EXPECT_TRUE(
        fixtures::sameColor(fixtures::pixelAt(image, {50.5, 20.5}), waveform.palette().color(QPalette::Window), 0));
}
