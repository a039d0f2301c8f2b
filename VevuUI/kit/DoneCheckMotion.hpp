// The done check's celebration as a pure function of time: the disc springs
// up from 0.6 of its size, the check draws itself and a ring spreads out and
// fades. Each frame is computed from the seconds since the celebration
// began, so a frame can be checked at any chosen time.
#pragma once

#include <QPointF>
#include <QRectF>

namespace vevu {

// How far each layer of the done look has come, 0 to 1 (the disc may
// overshoot 1 a little, as a spring does). At rest all three are 1.
struct DoneCheckProgress {
    double fill = 1;    // the disc
    double stroke = 1;  // the part of the check drawn
    double halo = 1;    // the ring: grown and faded out at 1

    friend constexpr bool operator==(const DoneCheckProgress&, const DoneCheckProgress&) = default;
};

namespace DoneCheckMotion {

// The spring of the disc: a response of 0.3 s and a damping fraction of 0.7.
inline constexpr double springResponse = 0.3;
inline constexpr double springDamping = 0.7;
// The check draws after a short wait, the ring spreads a little longer.
inline constexpr double strokeDelay = 0.08;
inline constexpr double strokeLength = 0.28;
inline constexpr double haloDelay = 0.05;
inline constexpr double haloLength = 0.7;
// From the start to the rest frame: the ring is the last to settle.
inline constexpr double celebrationLength = haloDelay + haloLength;

// The spring's position at `seconds` after it was let go from 0 towards 1.
[[nodiscard]] double spring(double seconds);

// The ease-out cubic Bézier (0, 0, 0.58, 1) at progress 0…1.
[[nodiscard]] double easeOut(double progress);

// The frame at `seconds` since the celebration began: all zero at 0, at
// rest from celebrationLength on. Before 0 the frame is the start, and a
// time that is not a number gives the rest frame.
[[nodiscard]] DoneCheckProgress frameAt(double seconds);

}  // namespace DoneCheckMotion

// Where the layers of the done look are drawn in the glyph's area, for one
// frame: a square as long as the area's shorter side, centred.
struct DoneCheckLayers {
    QPointF centre;
    double side = 0;
    double ringDiameter = 0;  // grows to 1.85 × side
    double ringWidth = 0;     // 0.09 × side, grown with the ring
    double ringOpacity = 0;   // (1 − halo) × 0.5
    double discDiameter = 0;  // 0.6 × side at the start, side at rest
    QRectF checkRect;         // the square the check is placed in
    double checkWidth = 0;    // 0.11 × side
    double checkFraction = 0;

    [[nodiscard]] static DoneCheckLayers in(const QRectF& area, const DoneCheckProgress& progress);
};

}  // namespace vevu
