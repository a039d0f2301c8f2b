/*
 * Turns a logical side into a bounded whole pixel count, and reads the scale a painter draws at.
 */
#include "kit/DevicePixels.hpp"

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace vevu {

std::optional<int> devicePixels(qreal side, qreal ratio) {
    if (!(side > 0) || !(ratio > 0)) return std::nullopt;  // also false for NaN
    const qreal pixels = std::round(side * ratio);
    // Tested before the cast, since an infinite or huge qreal has no int value.
    if (!(pixels >= 1) || pixels > maxPictureDevicePixels) return std::nullopt;
    return static_cast<int>(pixels);
}

// The length of the transformed x unit vector, so a rotation leaves the scale unchanged.
qreal deviceScale(const QPainter& painter) {
    const QTransform transform = painter.deviceTransform();
    return std::hypot(transform.m11(), transform.m12());
}

}  // namespace vevu
