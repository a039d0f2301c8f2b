/*
 * Tests the done mark from its bare geometry up to the painted widget. The motion functions turn
 * seconds since the start into a progress, the layers turn that progress and a rectangle into
 * sizes and opacities, and the glyph paints them. A new celebrate value starts the run, provided
 * that the glyph is enabled and motion is not reduced. Tests of a running celebration create a
 * manual clock first and step it by hand, so they do not wait in real time. The reduced motion
 * setting is shared by all glyphs and is put back after each widget test.
 */
#include "kit/DoneCheckGlyph.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "kit/CheckStroke.hpp"
#include "kit/DoneCheckMotion.hpp"
#include "kit/ReduceMotion.hpp"
#include "support/ManualAnimationClock.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;

namespace {

// Three clearly different colours, so that a look painted with another look's colour cannot pass
// the small tolerance of the pixel checks.
const QColor doneColor(0x2A, 0x9D, 0x4F);
const QColor openColor(0x30, 0x50, 0xC0);
const QColor proposedColor(0xC0, 0x40, 0x90);

DoneCheckGlyph::Colors testColors() { return {doneColor, openColor, proposedColor}; }

// The celebrate value begins at 0, so a later change to 1 is a real change and starts the run. The
// size is fixed because the pixel checks rely on exact positions.
std::unique_ptr<DoneCheckGlyph> glyph(DoneCheckGlyph::Look look, QSize size, bool enabled = true) {
    auto result = std::make_unique<DoneCheckGlyph>(look, testColors(), 0, enabled);
    result->setFixedSize(size);
    return result;
}

class DoneCheckGlyphTest : public fixtures::WidgetTest {
protected:
    // The setting outlives the test's glyphs. Left on, it would stop the celebrations that later
    // tests expect.
    void TearDown() override { ReduceMotion::setOn(false); }
};

// The first frame: no check drawn yet, the disc still small and the ring not yet spreading.
constexpr DoneCheckProgress start{0, 0, 0};
// A progress made without values is the finished one, so a glyph that never celebrates needs no
// special case to be painted at rest.
constexpr DoneCheckProgress rest{};

}  // namespace

// A rectangle of unequal sides, away from the origin, shows that x scales with the width and y
// with the height. The first point is 10 + 0.29 × 100 = 39 and 20 + 0.52 × 200 = 124; the corner
// uses 0.44 and 0.67, the end 0.72 and 0.37.
TEST(CheckStrokeTest, TwoSegmentsPlacedByFractionsOfTheRectangle) {
    const QPainterPath mark = CheckStroke::path(QRectF(10, 20, 100, 200));
    ASSERT_EQ(mark.elementCount(), 3);
    EXPECT_EQ(QPointF(mark.elementAt(0)), QPointF(39, 124));
    EXPECT_EQ(QPointF(mark.elementAt(1)), QPointF(54, 154));
    EXPECT_EQ(QPointF(mark.elementAt(2)), QPointF(82, 94));
}

// The fraction is one of drawn length, not of the number of segments. The first segment is about
// 21.2 long and the second about 41.0, so the corner is reached at about 0.34 and not at one half.
TEST(CheckStrokeTest, TrimmedPathFollowsTheSegmentsByLength) {
    const QRectF square(0, 0, 100, 100);
    const QLineF first(29, 52, 44, 67);
    const QLineF second(44, 67, 72, 37);
    const double total = first.length() + second.length();
    struct Case {
        double fraction;
        int elements;  // 0 for an empty path
        QPointF end;
    };
    // Fractions at or below zero and NaN give an empty path, and those above one give the whole
    // mark. Exactly at the corner there are two points, not three, so no second segment of zero
    // length is added.
    const Case cases[] = {
        {0, 0, {}},
        {-0.5, 0, {}},
        {std::numeric_limits<double>::quiet_NaN(), 0, {}},
        // Within the first segment.
        {first.length() / 2 / total, 2, first.pointAt(0.5)},
        // Exactly at the corner.
        {first.length() / total, 2, QPointF(44, 67)},
        // Along the second segment, the corner kept.
        {(first.length() + second.length() / 4) / total, 3, second.pointAt(0.25)},
        {1, 3, QPointF(72, 37)},
        {7, 3, QPointF(72, 37)},
    };
    for (const Case& c : cases) {
        const QPainterPath trimmed = CheckStroke::trimmedPath(square, c.fraction);
        if (c.elements == 0) {
            EXPECT_TRUE(trimmed.isEmpty()) << c.fraction;
            // An empty path has no last element, so the checks below must not be reached.
            continue;
        }
        ASSERT_EQ(trimmed.elementCount(), c.elements) << c.fraction;
        const QPointF end = trimmed.elementAt(c.elements - 1);
        EXPECT_NEAR(end.x(), c.end.x(), 1e-9) << c.fraction;
        EXPECT_NEAR(end.y(), c.end.y(), 1e-9) << c.fraction;
        if (c.elements == 3) {
            // Once the end has passed the corner, the corner must remain a point of the path, or
            // the mark would be cut short by a straight line.
            EXPECT_EQ(QPointF(trimmed.elementAt(1)), QPointF(44, 67));
        }
    }
}

// Times before the start hold the first frame, and late ones the last. NaN and infinity also give
// the last frame, so an unusable time shows a finished mark and not a half drawn one.
TEST(DoneCheckMotionTest, FramesAtChosenTimes) {
    EXPECT_EQ(DoneCheckMotion::frameAt(0), start);
    EXPECT_EQ(DoneCheckMotion::frameAt(-1), start);
    EXPECT_EQ(DoneCheckMotion::frameAt(0.75), rest);
    EXPECT_EQ(DoneCheckMotion::frameAt(30), rest);
    EXPECT_EQ(DoneCheckMotion::frameAt(std::numeric_limits<double>::quiet_NaN()), rest);
    EXPECT_EQ(DoneCheckMotion::frameAt(std::numeric_limits<double>::infinity()), rest);

    // The check waits 0.08 s and is whole at 0.36 s; the ring waits 0.05 s.
    EXPECT_EQ(DoneCheckMotion::frameAt(0.08).stroke, 0);
    EXPECT_GT(DoneCheckMotion::frameAt(0.1).stroke, 0);
    // The stroke starts at 0.08 s and takes 0.28 s, and is compared with a tolerance since its end
    // is computed and not set.
    EXPECT_NEAR(DoneCheckMotion::frameAt(0.36).stroke, 1, 1e-6);
    EXPECT_EQ(DoneCheckMotion::frameAt(0.05).halo, 0);
    // The ring starts at 0.05 s and is complete at 0.75 s, so at 0.7 s a little is still to come.
    EXPECT_LT(DoneCheckMotion::frameAt(0.7).halo, 1);
    // Ease-out: past halfway in value at halfway in time.
    EXPECT_GT(DoneCheckMotion::frameAt(0.05 + 0.35).halo, 0.6);

    // The spring overshoots once near 0.21 s and comes back close to 1.
    const double peak = DoneCheckMotion::frameAt(0.21).fill;
    // A spring with damping 0.7 overshoots by exp(-0.7π / √0.51), about 0.046, so the peak of some
    // 1.046 lies between the two bounds.
    EXPECT_GT(peak, 1.03);
    EXPECT_LT(peak, 1.06);
    EXPECT_NEAR(DoneCheckMotion::frameAt(0.6).fill, 1, 1e-3);
}

// The expected value is the step response of an underdamped spring with a period of 0.3 s and a
// damping of 0.7; 0.49 is that damping squared. The sample times lie before and after the
// overshoot, so a wrong constant shows in the shape of the curve and not just at its end.
TEST(DoneCheckMotionTest, SpringMatchesItsClosedForm) {
    const double omega = 2 * 3.141592653589793 / 0.3;
    const double damped = omega * std::sqrt(1 - 0.49);
    for (const double t : {0.02, 0.1, 0.25, 0.5}) {
        const double expected =
            1 - std::exp(-0.7 * omega * t) * (std::cos(damped * t) + 0.7 * omega / damped * std::sin(damped * t));
        EXPECT_NEAR(DoneCheckMotion::spring(t), expected, 1e-12) << t;
    }
    EXPECT_EQ(DoneCheckMotion::spring(0), 0);
}

// With a side of 40 the disc grows from 0.6 × 40 = 24 to 40 and the ring from 40 to 1.85 × 40 =
// 74, while the ring fades from 0.5 to nothing. The line widths follow the side as well: 0.09 × 40
// = 3.6 for the ring and 0.11 × 40 = 4.4 for the check.
TEST(DoneCheckMotionTest, LayersAtTheStartAndAtRest) {
    const QRectF area(0, 0, 40, 40);
    const DoneCheckLayers first = DoneCheckLayers::in(area, start);
    EXPECT_DOUBLE_EQ(first.discDiameter, 24);
    EXPECT_DOUBLE_EQ(first.ringOpacity, 0.5);
    EXPECT_DOUBLE_EQ(first.ringDiameter, 40);
    EXPECT_DOUBLE_EQ(first.ringWidth, 3.6);
    EXPECT_DOUBLE_EQ(first.checkFraction, 0);

    const DoneCheckLayers last = DoneCheckLayers::in(area, rest);
    EXPECT_DOUBLE_EQ(last.discDiameter, 40);
    EXPECT_DOUBLE_EQ(last.ringOpacity, 0);
    EXPECT_DOUBLE_EQ(last.ringDiameter, 74);
    EXPECT_DOUBLE_EQ(last.checkWidth, 4.4);
    EXPECT_DOUBLE_EQ(last.checkFraction, 1);
}

// The shorter side, 60, sets the size. The centre is 10 + 200 / 2 = 110, so the check's square
// begins at 110 - 30 = 80 and not at the left edge of the area.
TEST(DoneCheckMotionTest, AFrameWiderThanTallIsSizedByItsHeightAndCentred) {
    const DoneCheckLayers layers = DoneCheckLayers::in(QRectF(10, 0, 200, 60), rest);
    EXPECT_DOUBLE_EQ(layers.side, 60);
    EXPECT_EQ(layers.centre, QPointF(110, 30));
    EXPECT_EQ(layers.checkRect, QRectF(80, 0, 60, 60));
}

TEST_F(DoneCheckGlyphTest, PlaysOnlyWhenEnabledAndMotionIsNotReduced) {
    struct Case {
        bool enabled;
        bool reduceMotion;
        bool plays;
    };
    // All four combinations are listed: either condition alone is enough to prevent the run.
    for (const Case c :
         {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}, Case{false, true, false}}) {
        ReduceMotion::setOn(c.reduceMotion);
        EXPECT_EQ(DoneCheckGlyph::plays(c.enabled), c.plays) << c.enabled << c.reduceMotion;
    }
    EXPECT_DOUBLE_EQ(DoneCheckGlyph::duration, 0.65);
}

TEST_F(DoneCheckGlyphTest, OpenIsASolidCircleAndProposedADashedOne) {
    // The circle's line runs at 0.75 of the half side: on the right it is
    // solid in the open look and a gap in the proposed one, whose dashes are
    // centred at 22.5° and every 45° after; there both ink.
    const QSize size(48, 48);
    // 24 + 0.75 × 24 = 42 lies on the line at the right. For the diagonal point the sine is
    // subtracted because y grows downwards.
    const QPointF right(42, 24);
    const QPointF diagonal(24 + 18 * std::cos(M_PI / 8), 24 - 18 * std::sin(M_PI / 8));
    const auto open = glyph(DoneCheckGlyph::Look::open, size);
    const QImage openImage = fixtures::renderWidget(*open, 2);
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(openImage, right), openColor, 2));
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(openImage, diagonal), openColor, 2));

    const auto proposed = glyph(DoneCheckGlyph::Look::proposed, size);
    const QImage proposedImage = fixtures::renderWidget(*proposed, 2);
    // The background is read from the glyph's own palette, so the checks hold whatever the window
    // colour is.
    const QColor window = proposed->palette().color(QPalette::Window);
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(proposedImage, right), window, 2));
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(proposedImage, diagonal), proposedColor, 2));
    // 45° lies halfway between the dashes centred at 22.5° and 67.5°, so it falls in a gap of the
    // dashed circle while the solid one has ink there.
    const QPointF gap(24 + 18 * std::cos(M_PI / 4), 24 - 18 * std::sin(M_PI / 4));
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(proposedImage, gap), window, 2));
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(openImage, gap), openColor, 2));
    // No disc in either: the centre is the window.
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(openImage, {24, 24}), window, 0));
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(proposedImage, {24, 24}), window, 0));
}

// The middle of the glyph shows the disc and not the check: the long arm passes about 6.9 from the
// centre at this size, and its half width is 0.11 × 96 / 2 = 5.3. The white point is the corner of
// the check, at the same fractions that the stroke tests use.
TEST_F(DoneCheckGlyphTest, DoneIsAFullDiscWithAWhiteCheckAndNoRing) {
    const auto done = glyph(DoneCheckGlyph::Look::done, QSize(96, 96));
    const QImage image = fixtures::renderWidget(*done, 2);
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {48, 48}), doneColor, 2));
    // The disc reaches the edge of the square (at rest).
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {48, 3}), doneColor, 2));
    // The check's corner is white.
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {0.44 * 96, 0.67 * 96}), Qt::white, 2));
}

// The disc has a diameter of 60 around x = 100 and so covers 70 to 130. At 127.5 there is still
// ink, while 64.5 and 135.5 lie just outside; the points near both ends catch a disc that is
// stretched or pushed to one side.
TEST_F(DoneCheckGlyphTest, AWideDoneGlyphIsSizedByItsHeightAndCentred) {
    const auto done = glyph(DoneCheckGlyph::Look::done, QSize(200, 60));
    const QImage image = fixtures::renderWidget(*done, 1);
    const QColor window = done->palette().color(QPalette::Window);
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {100.5, 4.5}), doneColor, 2));
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {127.5, 30.5}), doneColor, 2));
    for (const QPointF outside :
         {QPointF(64.5, 30.5), QPointF(135.5, 30.5), QPointF(5.5, 30.5), QPointF(194.5, 30.5)}) {
        EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, outside), window, 0)) << outside.x();
    }
}

TEST_F(DoneCheckGlyphTest, ADoneGlyphShownFirstIsAtRest) {
    DoneCheckGlyph done(DoneCheckGlyph::Look::done, testColors(), 5, true);
    done.resize(40, 40);
    ASSERT_TRUE(fixtures::showAndWait(done));
    EXPECT_EQ(done.progress(), rest);
    EXPECT_FALSE(done.isCelebrating());
    // Setting the value it already holds is not a change.
    done.setCelebrate(5);
    EXPECT_FALSE(done.isCelebrating());
}

TEST_F(DoneCheckGlyphTest, ACelebrateChangeRunsFromTheStartToRest) {
    fixtures::ManualAnimationClock clock;
    const auto done = glyph(DoneCheckGlyph::Look::done, QSize(96, 96));
    done->setCelebrate(1);
    EXPECT_TRUE(done->isCelebrating());
    EXPECT_EQ(done->progress(), start);
    // At the start the disc is at 0.6 of its size: the top of the square is
    // bare, the ring around it half transparent.
    const QImage first = fixtures::renderWidget(*done, 1);
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(first, {48.5, 48.5}), doneColor, 2));
    EXPECT_FALSE(fixtures::sameColor(fixtures::pixelAt(first, {48.5, 12.5}), doneColor, 2));

    // 200 ms is in the middle of the run, so the progress matches neither end. The next 600 ms go
    // beyond the end, and the glyph must then land exactly on the rest values and not merely near
    // them.
    clock.advanceBy(200);
    EXPECT_TRUE(done->isCelebrating());
    EXPECT_NE(done->progress(), start);
    EXPECT_NE(done->progress(), rest);
    clock.advanceBy(600);
    EXPECT_FALSE(done->isCelebrating());
    EXPECT_EQ(done->progress(), rest);
}

// The second change comes at 500 ms, before the first run is over, and must throw away the time
// already spent.
TEST_F(DoneCheckGlyphTest, ACelebrateChangeWhileRunningStartsOver) {
    fixtures::ManualAnimationClock clock;
    const auto done = glyph(DoneCheckGlyph::Look::done, QSize(40, 40));
    done->setCelebrate(1);
    clock.advanceBy(500);
    ASSERT_TRUE(done->isCelebrating());
    done->setCelebrate(2);
    EXPECT_EQ(done->progress(), start);
    // A whole celebration from the new start, not the rest of the old one.
    clock.advanceBy(400);
    EXPECT_TRUE(done->isCelebrating());
    EXPECT_NE(done->progress(), rest);
    clock.advanceBy(400);
    EXPECT_EQ(done->progress(), rest);
}

TEST_F(DoneCheckGlyphTest, DisabledOrReducedMotionLeavesTheGlyphAtRest) {
    // Each pass blocks the run by one condition alone: first a disabled glyph with motion allowed,
    // then an enabled glyph with motion reduced.
    for (const bool reduce : {false, true}) {
        ReduceMotion::setOn(reduce);
        const auto done = glyph(DoneCheckGlyph::Look::done, QSize(40, 40), /*enabled=*/reduce);
        const QImage before = fixtures::renderWidget(*done, 1);
        done->setCelebrate(1);
        EXPECT_FALSE(done->isCelebrating()) << reduce;
        EXPECT_EQ(done->progress(), rest) << reduce;
        // The progress could be right while the painting is not, so the picture must also stay the
        // same pixel for pixel.
        EXPECT_EQ(fixtures::renderWidget(*done, 1), before) << reduce;
    }
}

// The glyph must react to the setting itself: the clock is not stepped after the change, so
// waiting for the next frame to notice would fail here.
TEST_F(DoneCheckGlyphTest, ReduceMotionTurnedOnMidCelebrationSettlesIt) {
    fixtures::ManualAnimationClock clock;
    const auto done = glyph(DoneCheckGlyph::Look::done, QSize(40, 40));
    done->setCelebrate(1);
    clock.advanceBy(100);
    ReduceMotion::setOn(true);
    EXPECT_FALSE(done->isCelebrating());
    EXPECT_EQ(done->progress(), rest);
}

// The clock outlives the glyph. If the run were still registered after the glyph's end, the next
// step would reach into a destroyed object.
TEST_F(DoneCheckGlyphTest, AGlyphDestroyedMidCelebrationLeavesNothingRunning) {
    fixtures::ManualAnimationClock clock;
    {
        const auto done = glyph(DoneCheckGlyph::Look::done, QSize(40, 40));
        done->setCelebrate(1);
        clock.advanceBy(100);
    }
    // The clock steps on with the glyph gone, and a later glyph still plays.
    clock.advanceBy(100);
    // A second glyph shows that the abandoned run has not blocked the clock for the ones that
    // follow.
    const auto next = glyph(DoneCheckGlyph::Look::done, QSize(40, 40));
    next->setCelebrate(1);
    clock.advanceBy(800);
    EXPECT_EQ(next->progress(), rest);
}

// The ring's outer edge is 74 + 6.66 = 80.66 across, which is 40.66 more than the disc. Half of
// that is 20.33, rounded up to 21 so that the line is not clipped.
TEST_F(DoneCheckGlyphTest, MarginsGiveTheSpreadingRingRoom) {
    // At its widest the ring is 1.85 × 40 across with a line of 0.09 × 74.
    EXPECT_EQ(DoneCheckGlyph::haloMargin(40), 21);
    fixtures::ManualAnimationClock clock;
    const auto done = glyph(DoneCheckGlyph::Look::done, QSize(40 + 2 * 21, 40 + 2 * 21));
    // The margins leave a contents square of 40 in the widget of 82, so the disc keeps its size
    // and its centre is at 21 + 20 = 41.
    done->setContentsMargins(21, 21, 21, 21);
    done->setCelebrate(1);
    clock.advanceBy(400);
    const DoneCheckLayers layers = DoneCheckLayers::in(done->contentsRect(), done->progress());
    // Makes sure that the ring can still be seen at this moment; after it has faded, the pixel
    // checks below would say nothing about it.
    ASSERT_GT(layers.ringOpacity, 0.05);
    // The ring, half transparent over the window, left of the disc.
    const QImage image = fixtures::renderWidget(*done, 1);
    // Half the ring's diameter to the left of the centre is the middle of its line. There the
    // colour is a blend, so it must differ from both the bare window and the full disc colour.
    const QPointF onRing(41 - layers.ringDiameter / 2, 41);
    EXPECT_FALSE(fixtures::sameColor(fixtures::pixelAt(image, onRing), done->palette().color(QPalette::Window), 8));
    EXPECT_FALSE(fixtures::sameColor(fixtures::pixelAt(image, onRing), doneColor, 8));
}

// Changing the look alone repaints the glyph but starts no celebration; that takes a change of the
// celebrate value. The second point is 14 above the centre, inside the disc but clear of the open
// circle's line at 18, so ink there can come from the new look alone.
TEST_F(DoneCheckGlyphTest, ALookChangeShowsAtOnce) {
    const auto check = glyph(DoneCheckGlyph::Look::open, QSize(48, 48));
    const QColor window = check->palette().color(QPalette::Window);
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(fixtures::renderWidget(*check, 1), {24.5, 24.5}), window, 0));
    check->setLook(DoneCheckGlyph::Look::done);
    EXPECT_FALSE(check->isCelebrating());
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(fixtures::renderWidget(*check, 1), {24.5, 10.5}), doneColor, 2));
}
