// The start every UI test and the gallery share, and the kit's process-wide
// reduce-motion flag.
#include <QApplication>
#include <QFontInfo>
#include <QLocale>
#include <QSignalSpy>
#include <QStyle>

#include <gtest/gtest.h>

#include "headless/HeadlessApplication.hpp"
#include "kit/FontSize.hpp"
#include "kit/ReduceMotion.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;

namespace {

class HeadlessHarness : public fixtures::WidgetTest {};

}  // namespace

TEST_F(HeadlessHarness, RunsOffscreenWithThePinnedLook) {
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    EXPECT_EQ(QLocale().name(), QStringLiteral("en_US"));
    EXPECT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));
    const QFont font = QApplication::font();
    // QFontInfo tells which font was really matched, where QFont only repeats the request, so a
    // fallback to another family fails here.
    EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(pinnedFontFamily));
    EXPECT_NEAR(fontPixelSize(font), pinnedFontSize, 1e-9);
    EXPECT_EQ(QFontInfo(font).pixelSize(), 13);
}

TEST_F(HeadlessHarness, ReduceMotionIsOneFlagWithAChangeSignal) {
    EXPECT_FALSE(ReduceMotion::isOn());
    // The spy has to be connected before the first call, or it would miss that change.
    QSignalSpy changes(&ReduceMotion::shared(), &ReduceMotion::changed);
    ReduceMotion::setOn(true);
    ReduceMotion::setOn(true);  // no change, no signal
    EXPECT_TRUE(ReduceMotion::isOn());
    // Switches the process-wide flag back, so that tests run later in this process start with it
    // off. It is also the second change counted below.
    ReduceMotion::setOn(false);
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(0).at(0).toBool(), true);
    EXPECT_EQ(changes.at(1).at(0).toBool(), false);
}
