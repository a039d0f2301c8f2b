/*
 * Places three fixed fractions in a rectangle and joins them into a check mark, whole or cut off
 * at a share of its length.
 */
#include "kit/CheckStroke.hpp"

#include <QLineF>

#include <array>

namespace vevu::CheckStroke {

namespace {

// The three points of the mark as fractions of the rectangle.
constexpr std::array<QPointF, 3> unitPoints{QPointF(0.29, 0.52), QPointF(0.44, 0.67), QPointF(0.72, 0.37)};

[[nodiscard]] std::array<QPointF, 3> pointsIn(const QRectF& rect) {
    std::array<QPointF, 3> points{};
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i] = QPointF(rect.x() + unitPoints[i].x() * rect.width(), rect.y() + unitPoints[i].y() * rect.height());
    }
    return points;
}

}  // namespace

QPainterPath path(const QRectF& rect) {
    const std::array<QPointF, 3> points = pointsIn(rect);
    QPainterPath mark(points[0]);
    mark.lineTo(points[1]);
    mark.lineTo(points[2]);
    return mark;
}

QPainterPath trimmedPath(const QRectF& rect, double fraction) {
    // Written as a negated test because any comparison with NaN is false, which sends NaN here
    // too.
    if (!(fraction > 0)) return {};
    if (fraction >= 1) return path(rect);
    const std::array<QPointF, 3> points = pointsIn(rect);
    const QLineF first(points[0], points[1]);
    const QLineF second(points[1], points[2]);
    const qreal total = first.length() + second.length();
    // An empty rectangle puts all three points in one place, and the divisions below would be by
    // zero.
    if (!(total > 0)) return {};
    const qreal wanted = fraction * total;
    QPainterPath mark(points[0]);
    if (wanted <= first.length()) {
        mark.lineTo(first.pointAt(wanted / first.length()));
        return mark;
    }
    mark.lineTo(points[1]);
    // In a 100 × 100 rectangle the segments are about 21.2 and 41.0 long; at a fraction of 0.5 the
    // wanted 31.1 leaves 9.9, about 24 % of the second.
    mark.lineTo(second.pointAt((wanted - first.length()) / second.length()));
    return mark;
}

}  // namespace vevu::CheckStroke
