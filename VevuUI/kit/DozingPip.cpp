/*
 * Draws a sleeping figure and runs its breathing. A looping animation counts from 0 to 1 over a
 * whole breath, phaseOfBreath() folds that into a phase that rises and falls, and showPhase()
 * stores it and asks for a repaint, where DozingPose::at() turns it into offsets. Showing, hiding,
 * setStill() and reduce motion changes meet in followState(), which alone starts or stops the
 * animation. Opening is separate: it changes the pose drawn, not the breath.
 */
#include "kit/DozingPip.hpp"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

#include "kit/AccessibilityHidden.hpp"
#include "kit/PipShapes.hpp"
#include "kit/PixelRounding.hpp"
#include "kit/ReduceMotion.hpp"

namespace vevu {

namespace {

// The breath's clock runs over a whole breath; the phase folds it back.
constexpr int wholeBreathMs = 2 * DozingPip::halfBreathMs;

// Progress 0.25 and 0.75 both fold to 0.5, the middle of a half breath. Progress 1 folds to 0, the
// same as the start, so the loop repeats without a jump.
qreal phaseOfBreath(qreal progress, const QEasingCurve& easing) {
    const qreal half = progress < 0.5 ? 2 * progress : 2 - 2 * progress;
    return easing.valueForProgress(half);
}

void paintHead(QPainter& painter, const QRectF& grid, qreal unit, bool eyesOpen) {
    paintOutlinedHead(painter, grid, unit);
    if (eyesOpen) {
        fillPip(painter, PipEyes{3.2}.path(grid), PipColors::forest);
    } else {
        strokePip(painter, PipClosedEyes().path(grid), PipColors::forest, 2.8 * unit, Qt::RoundCap);
    }
}

}  // namespace

// Between phase 0 and 1 the head goes from 4 to 5.5 units down and the z from 0.3 to 0.8 opacity.
DozingPose DozingPose::at(qreal phase, bool opening) {
    if (opening) return {.headDown = -7, .eyesOpen = true, .zOpacity = 0, .zRight = 0, .zUp = 0};
    return {.headDown = 1.5 * phase + 4,
            .eyesOpen = false,
            .zOpacity = 0.5 * phase + 0.3,
            .zRight = 1.5 * phase,
            .zUp = 2 * phase};
}

QEasingCurve DozingPip::breathEasing() {
    QEasingCurve easing(QEasingCurve::BezierSpline);
    easing.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return easing;
}

DozingPip::DozingPip(qreal size, bool opening, bool still, QWidget* parent)
    : QWidget(parent),
      side_(heldPipSide(size)),
      opening_(opening),
      still_(still),
      breath_(new QVariantAnimation(this)) {
    hideFromAccessibility(*this);
    breath_->setStartValue(0.0);
    breath_->setEndValue(1.0);
    breath_->setDuration(wholeBreathMs);
    // Loops until it is stopped. The constructor does not start it; the first show does, through
    // followState().
    breath_->setLoopCount(-1);
    connect(breath_, &QVariantAnimation::valueChanged, this, [this, easing = breathEasing()](const QVariant& value) {
        showPhase(phaseOfBreath(value.toReal(), easing));
    });
    connect(&ReduceMotion::shared(), &ReduceMotion::changed, this, [this] { followState(); });
}

DozingPip::~DozingPip() = default;

void DozingPip::setOpening(bool opening) {
    if (opening_ == opening) return;
    opening_ = opening;
    update();
}

void DozingPip::setStill(bool still) {
    if (still_ == still) return;
    still_ = still;
    followState();
}

bool DozingPip::isBreathing() const { return breath_->state() == QAbstractAnimation::Running; }

// Centred in the whole widget; a widget smaller than the square clips the figure.
QRectF DozingPip::figureFrame() const {
    const qreal e = 1.15 * side_;
    const QPointF centre = QRectF(rect()).center();
    return {centre.x() - e / 2, centre.y() - e / 2, e, e};
}

QSize DozingPip::sizeHint() const { return {ceilToInt(1.15 * side_), ceilToInt(1.15 * side_)}; }

void DozingPip::paintFigure(QPainter& painter, const QRectF& frame, qreal phase, bool opening) {
    // Refuses zero, negative, NaN and infinite widths before they reach the scale.
    if (!(frame.width() > 0) || !std::isfinite(frame.width())) return;
    const QRectF grid = pipFitted(frame);
    const qreal unit = frame.width() / 78;
    const DozingPose pose = DozingPose::at(phase, opening);
    painter.save();
    // Only the head's grid is shifted. The pocket keeps its place and is painted afterwards, so it
    // covers the part of the head that sinks into it.
    paintHead(painter, grid.translated(0, pose.headDown * unit), unit, pose.eyesOpen);
    paintOutlinedPocket(painter, grid, unit);
    if (pose.zOpacity > 0) {
        painter.setOpacity(pose.zOpacity);
        // The rise is negated because y grows downward.
        strokePip(painter, PipZ().path(grid.translated(pose.zRight * unit, -pose.zUp * unit)), PipColors::forest,
                  2.4 * unit, Qt::RoundCap, Qt::RoundJoin);
    }
    painter.restore();
}

void DozingPip::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    paintFigure(painter, figureFrame(), phase_, opening_);
}

void DozingPip::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    followState();
}

void DozingPip::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    followState();
}

bool DozingPip::shouldBreathe() const { return isVisible() && !still_ && !ReduceMotion::isOn(); }

void DozingPip::followState() {
    if (shouldBreathe()) {
        // A breath under way is left alone, since starting over would make the head jump back to
        // phase 0.
        if (!isBreathing()) {
            // Replaces the still phase of 0.5 before the clock starts, so the breath begins
            // breathed out.
            showPhase(0);
            breath_->start();
        }
        return;
    }
    // Stopped before the still phase is set, so that no tick moves the figure afterwards.
    breath_->stop();
    showPhase(stillPhase);
}

void DozingPip::showPhase(qreal phase) {
    // An unchanged phase costs no repaint.
    if (phase_ == phase) return;
    phase_ = phase;
    update();
}

}  // namespace vevu
