/*
 * Builds rounded paths and strokes borders that stay inside them; all paths come from
 * roundedShape, which limits the radius.
 */
#include "kit/Shapes.hpp"

#include <QColor>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace vevu {

QPainterPath roundedShape(const QRectF& rect, qreal radius) {
    const qreal limit = std::min(rect.width(), rect.height()) / 2;
    // A radius of 20 on a 100 by 24 rectangle becomes 12. The inner max keeps the upper bound from
    // falling below 0, as std::clamp requires.
    const qreal corner = std::clamp<qreal>(radius, 0, std::max<qreal>(limit, 0));
    QPainterPath path;
    path.addRoundedRect(rect, corner, corner);
    return path;
}

QPainterPath capsuleShape(const QRectF& rect) { return roundedShape(rect, rect.height() / 2); }

void strokeBorder(QPainter& painter, const QRectF& rect, qreal radius, qreal lineWidth, const QColor& color) {
    if (!(lineWidth > 0)) return;
    const qreal inset = lineWidth / 2;
    const QRectF inner = rect.adjusted(inset, inset, -inset, -inset);
    if (inner.width() < 0 || inner.height() < 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(roundedShape(inner, radius - inset));
    painter.restore();
}

}  // namespace vevu
