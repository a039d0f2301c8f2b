/*
 * Tests the poses of the lock art's figure, when that figure breathes, and the animated removal of
 * a lock screen. Poses are compared as plain numbers or as pixels of a rendered image, while the
 * other tests mostly show real windows. Visibility reports are queued, so those tests call
 * settle() between changing a window and reading the result. Where time matters a
 * ManualAnimationClock is made first and moved by hand, which spares the tests any wait for a real
 * animation.
 */
#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "kit/DozingPip.hpp"
#include "kit/LockArt.hpp"
#include "kit/LockScreenExit.hpp"
#include "kit/PipShapes.hpp"
#include "kit/ReduceMotion.hpp"
#include "kit/WindowVisibilityReader.hpp"
#include "support/ManualAnimationClock.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;

namespace {

class LockArtTest : public fixtures::WidgetTest {
protected:
    // The setting outlives a single test, and one test ends with it on; left so, it would keep the
    // figures of later tests from breathing.
    void TearDown() override { ReduceMotion::setOn(false); }

    // Lets queued visibility reports arrive.
    static void settle() {
        // Several turns, because an event handled in one turn may post a report that only arrives
        // in the next.
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    }
};

void deleteLaterNow() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace

TEST(DozingPoseTest, PhasesOpeningAndTheStillFrame) {
    struct Case {
        qreal phase;
        bool opening;
        DozingPose pose;
    };
    // The still row lies half way between the first two: 4 + 1.5 / 2 = 4.75 for the head and 0.3 +
    // 0.5 / 2 = 0.55 for the opacity. When opening, the phase has no effect, so phases 0 and 1
    // share one pose.
    const Case cases[] = {
        {0, false, {4, false, 0.3, 0, 0}},
        {1, false, {5.5, false, 0.8, 1.5, 2}},
        // The still figure: reduce motion, a hidden window.
        {DozingPip::stillPhase, false, {4.75, false, 0.55, 0.75, 1}},
        {0, true, {-7, true, 0, 0, 0}},
        {1, true, {-7, true, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const DozingPose pose = DozingPose::at(c.phase, c.opening);
        EXPECT_DOUBLE_EQ(pose.headDown, c.pose.headDown) << c.phase << c.opening;
        EXPECT_EQ(pose.eyesOpen, c.pose.eyesOpen);
        EXPECT_DOUBLE_EQ(pose.zOpacity, c.pose.zOpacity);
        EXPECT_DOUBLE_EQ(pose.zRight, c.pose.zRight);
        EXPECT_DOUBLE_EQ(pose.zUp, c.pose.zUp);
    }
    // The breath eases in and out: slow at both ends, half way at half time.
    const QEasingCurve ease = DozingPip::breathEasing();
    EXPECT_NEAR(ease.valueForProgress(0.5), 0.5, 1e-3);
    // A straight line would give 0.1 here, so a value under 0.05 shows the slow start.
    EXPECT_LT(ease.valueForProgress(0.1), 0.05);
}

TEST_F(LockArtTest, FramesItsFigureAndDrawsTheOpeningPose) {
    LockArt art(100);
    EXPECT_EQ(art.sizeHint(), QSize(140, 125));
    art.resize(art.sizeHint());
    EXPECT_TRUE(fixtures::readAccessible(art).state.invisible);

    // Closed eyes leave the eye centres cream; opening fills them forest.
    // The grid inside the figure's square is 115 x 68/78 wide, centred; the
    // head moves 4.75 units down while still and 7 up when opening.
    const qreal unit = 115.0 / 78;
    const qreal left = 12.5 + (115 - 115 * 68.0 / 78) / 2;
    const QPointF openEye(left + 27 * unit, 5 + (35 - 7) * unit);
    art.setOpening(true);
    QImage image = fixtures::renderWidget(art, 1);
    EXPECT_EQ(art.figure().figureFrame(), QRectF(12.5, 5, 115, 115));
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, openEye), PipColors::forest, 2));
    art.setOpening(false);
    image = fixtures::renderWidget(art, 1);
    const QPointF stillEye(left + 27 * unit, 5 + (35 + 4.75) * unit);
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, stillEye), PipColors::cream, 2));
    // The place of the open eye must be cream again, which shows that the head moved back and
    // nothing of the opening pose was left behind.
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, openEye), PipColors::cream, 2));
}

// Half a breath takes the phase from 0 to 1. Minimizing stops the animation and puts the figure in
// its still phase; coming back starts at 0, neither at the still phase nor where the breath was
// broken off.
TEST_F(LockArtTest, BreathesOnlyWhileItsWindowIsSeenAndRestartsFromTheStart) {
    fixtures::ManualAnimationClock clock;
    QWidget window;
    auto* art = new LockArt(60, &window);
    (void)new QVBoxLayout(&window);
    window.layout()->addWidget(art);
    ASSERT_TRUE(fixtures::showAndWait(window));
    settle();
    EXPECT_TRUE(art->onScreen());
    EXPECT_TRUE(art->figure().isBreathing());
    clock.advanceBy(DozingPip::halfBreathMs);
    EXPECT_NEAR(art->figure().phase(), 1, 1e-6);

    window.showMinimized();
    settle();
    EXPECT_FALSE(art->onScreen());
    EXPECT_FALSE(art->figure().isBreathing());
    EXPECT_EQ(art->figure().phase(), DozingPip::stillPhase);

    window.showNormal();
    settle();
    EXPECT_TRUE(art->figure().isBreathing());
    EXPECT_EQ(art->figure().phase(), 0);

    window.hide();
    settle();
    EXPECT_FALSE(art->figure().isBreathing());
}

TEST_F(LockArtTest, ReduceMotionStillsTheFigureAndLettingGoResumesIt) {
    fixtures::ManualAnimationClock clock;
    QWidget window;
    auto* art = new LockArt(60, &window);
    art->resize(art->sizeHint());
    ASSERT_TRUE(fixtures::showAndWait(window));
    settle();
    clock.advanceBy(700);
    // No settle() follows, so the figure must react to the setting within the call itself. The 700
    // ms before it move the phase off 0, so the later 0 proves a restart.
    ReduceMotion::setOn(true);
    EXPECT_FALSE(art->figure().isBreathing());
    EXPECT_EQ(art->figure().phase(), DozingPip::stillPhase);
    ReduceMotion::setOn(false);
    EXPECT_TRUE(art->figure().isBreathing());
    EXPECT_EQ(art->figure().phase(), 0);
    // Reduce motion on before the figure is shown: it never starts.
    ReduceMotion::setOn(true);
    QWidget second;
    auto* still = new LockArt(60, &second);
    ASSERT_TRUE(fixtures::showAndWait(second));
    settle();
    EXPECT_FALSE(still->figure().isBreathing());
}

TEST_F(LockArtTest, ReaderFollowsItsWidgetBetweenWindowsAndLeavesNoFilterBehind) {
    QWidget first;
    QWidget second;
    auto* holder = new QWidget(&first);
    bool seen = false;
    auto reader = std::make_unique<WindowVisibilityReader>(*holder, false);
    QObject::connect(reader.get(), &WindowVisibilityReader::visibleChanged, [&seen](bool v) { seen = v; });
    ASSERT_TRUE(fixtures::showAndWait(first));
    settle();
    EXPECT_TRUE(seen);

    // Into a hidden window: not seen; that window shown: seen again.
    holder->setParent(&second);
    settle();
    EXPECT_FALSE(seen);
    ASSERT_TRUE(fixtures::showAndWait(second));
    settle();
    EXPECT_TRUE(seen);
    // The old window no longer counts.
    first.hide();
    settle();
    EXPECT_TRUE(seen);

    // Reports are queued and only changes are delivered.
    QSignalSpy reports(reader.get(), &WindowVisibilityReader::visibleChanged);
    // Hiding and showing before the queue runs may cancel out. Either no report comes at all or
    // the last one says visible; a final false would leave the listener with a stale state.
    second.hide();
    second.show();
    settle();
    EXPECT_TRUE(reports.empty() || reports.back().at(0).toBool());

    // Destroyed: the window's events reach nothing of it.
    reader.reset();
    // Nothing is asserted after this: a filter left on the window would call into the destroyed
    // reader here.
    second.hide();
    second.show();
    settle();
}

// Runs the exit with and without reduced motion. Before any time passes, the art is told to open,
// the screen is hidden and its deletion is queued, and a single overlay is left in the window. The
// callback and the overlay's removal come only at the end of the animation.
TEST_F(LockArtTest, ExitWakesTheArtRemovesTheScreenAndLeavesNoOverlay) {
    for (const bool reduce : {false, true}) {
        fixtures::ManualAnimationClock clock;
        QWidget window;
        window.resize(300, 300);
        auto* screen = new QWidget(&window);
        screen->setGeometry(0, 0, 300, 300);
        auto* art = new LockArt(80, screen);
        ASSERT_TRUE(fixtures::showAndWait(window));
        QPointer<QWidget> screenGuard(screen);
        int finished = 0;
        LockScreenExit::remove(*screen, reduce, [&finished] { ++finished; });
        EXPECT_TRUE(art->opening());
        EXPECT_FALSE(screen->isVisible());
        deleteLaterNow();
        EXPECT_TRUE(screenGuard.isNull());
        ASSERT_EQ(window.findChildren<QWidget*>().size(), 1) << "the overlay stands in";

        const LockScreenExit::Animation exit = LockScreenExit::animation(reduce);
        EXPECT_EQ(exit.durationMs, reduce ? 200 : 350);
        // 20 ms past the end, so 370 or 220 ms in all, lets the animation finish before the
        // overlay's queued deletion is run.
        clock.advanceBy(exit.durationMs + 20);
        deleteLaterNow();
        EXPECT_EQ(finished, 1) << reduce;
        EXPECT_TRUE(window.findChildren<QWidget*>().isEmpty()) << reduce;
    }
    EXPECT_DOUBLE_EQ(LockScreenExit::scaleAt(1, false), 1.03);
    EXPECT_DOUBLE_EQ(LockScreenExit::scaleAt(1, true), 1);
    EXPECT_LT(LockScreenExit::animation(false).easing.valueForProgress(0.3), 0.3) << "ease in";
    EXPECT_GT(LockScreenExit::animation(true).easing.valueForProgress(0.3), 0.3) << "ease out";
}

// The window dies 100 ms into an exit of 350 ms, and the callback must stay silent even when the
// clock runs far past the end. A parentless screen has no window to animate in, so its callback
// runs without the clock being moved.
TEST_F(LockArtTest, WindowDestroyedDuringTheExitNeverRunsTheCallback) {
    fixtures::ManualAnimationClock clock;
    int finished = 0;
    {
        auto window = std::make_unique<QWidget>();
        auto* screen = new QWidget(window.get());
        screen->resize(100, 100);
        ASSERT_TRUE(fixtures::showAndWait(*window));
        LockScreenExit::remove(*screen, false, [&finished] { ++finished; });
        clock.advanceBy(100);
    }
    clock.advanceBy(1000);
    deleteLaterNow();
    EXPECT_EQ(finished, 0);
    // A screen without a parent is only deleted.
    auto* alone = new QWidget;
    QPointer<QWidget> guard(alone);
    LockScreenExit::remove(*alone, true, [&finished] { ++finished; });
    deleteLaterNow();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(finished, 1);
}

TEST_F(LockArtTest, OddSizesAreHeld) {
    for (const qreal size : {0.0, std::numeric_limits<qreal>::quiet_NaN(), -1.0}) {
        LockArt art(size);
        EXPECT_EQ(art.sizeHint(), QSize(0, 0));
        art.resize(10, 10);
        (void)fixtures::renderWidget(art, 2);
    }
    const LockArt huge(1e300);
    // The size is capped: the result is what 2048 gives at the proportions of size 100, 2048 *
    // 1.25 = 2560 high and 2048 * 1.4 = 2867.2, rounded up to 2868, wide.
    EXPECT_EQ(huge.sizeHint(), QSize(2868, 2560));
}
