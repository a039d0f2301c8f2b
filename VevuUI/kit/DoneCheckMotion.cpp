/*
 * Computes the celebration's frames from elapsed seconds, and the layer geometry from a frame.
 * frameAt() runs the disc on a damped spring and the check and ring on delayed ease-outs;
 * DoneCheckLayers::in() then scales those fractions to the drawing area. Nothing carries over
 * between frames, so they can be asked for in any order.
 */
#include "kit/DoneCheckMotion.hpp"

#include <QEasingCurve>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vevu {

namespace DoneCheckMotion {

// The step response of an underdamped spring released at rest. The damping must stay below 1, or
// the root is zero or not a number. With these constants it peaks near 1.046 about 0.21 s in, then
// settles to 1.
double spring(double seconds) {
    if (!(seconds > 0)) return 0;
    constexpr double omega = 2 * std::numbers::pi / springResponse;
    constexpr double decay = springDamping * omega;
    const double damped = omega * std::sqrt(1 - springDamping * springDamping);
    return 1 -
           std::exp(-decay * seconds) * (std::cos(damped * seconds) + (decay / damped) * std::sin(damped * seconds));
}

double easeOut(double progress) {
    // One curve for every glyph; the Bézier is solved for x by Qt.
    static const QEasingCurve curve = [] {
        QEasingCurve bezier(QEasingCurve::BezierSpline);
        bezier.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        return bezier;
    }();
    // Negated so that a NaN also gives 0.
    if (!(progress > 0)) return 0;
    if (progress >= 1) return 1;
    return curve.valueForProgress(progress);
}

namespace {

// An ease-out that waits `delay` seconds and then runs for `length`.
[[nodiscard]] double delayedEaseOut(double seconds, double delay, double length) {
    // Before the delay the quotient is negative and easeOut() gives 0. The check at 0.22 s is at
    // (0.22 - 0.08) / 0.28 = 0.5 of its run.
    return easeOut((seconds - delay) / length);
}

}  // namespace

DoneCheckProgress frameAt(double seconds) {
    // The spring only approaches 1, so the end returns exact rest values; the jump is below
    // 0.0001.
    if (std::isnan(seconds) || seconds >= celebrationLength) return {};
    if (seconds <= 0) return {0, 0, 0};
    return {spring(seconds), delayedEaseOut(seconds, strokeDelay, strokeLength),
            delayedEaseOut(seconds, haloDelay, haloLength)};
}

}  // namespace DoneCheckMotion

DoneCheckLayers DoneCheckLayers::in(const QRectF& area, const DoneCheckProgress& progress) {
    DoneCheckLayers layers;
    layers.centre = area.center();
    // A negative width or height counts as 0.
    layers.side = std::max(0.0, std::min(area.width(), area.height()));
    const double side = layers.side;
    // The ring is scaled as a whole, line and all.
    const double ringScale = 1 + 0.85 * progress.halo;
    layers.ringDiameter = side * ringScale;
    layers.ringWidth = 0.09 * side * ringScale;
    layers.ringOpacity = std::clamp((1 - progress.halo) * 0.5, 0.0, 1.0);
    // A fill of 1.046 gives a disc about 1.018 times the side.
    layers.discDiameter = side * (0.6 + 0.4 * progress.fill);
    layers.checkRect = QRectF(layers.centre.x() - side / 2, layers.centre.y() - side / 2, side, side);
    layers.checkWidth = 0.11 * side;
    layers.checkFraction = progress.stroke;
    return layers;
}

}  // namespace vevu
