// The kit's rounded shapes. Corners are plain circular arcs
// (QPainterPath::addRoundedRect): at the kit's radii a continuous corner
// would differ by a pixel or two, and every screen draws them the same way.
// A capsule is a rounded rectangle whose radius is half its height.
#pragma once

#include <QPainterPath>
#include <QRectF>

class QColor;
class QPainter;

namespace vevu {

// The rectangle with all four corners rounded; the radius is limited to half
// the shorter side.
[[nodiscard]] QPainterPath roundedShape(const QRectF& rect, qreal radius);

// The rectangle with round ends: a radius of half its height.
[[nodiscard]] QPainterPath capsuleShape(const QRectF& rect);

// Strokes the rounded shape along its inner edge: the line, `lineWidth`
// wide, lies wholly inside the shape (the shape inset by half the width, the
// radius with it), with flat caps and mitred joins. Antialiased.
void strokeBorder(QPainter& painter, const QRectF& rect, qreal radius, qreal lineWidth, const QColor& color);

}  // namespace vevu
