/*
 * Builds the mark as one path of three separate closed triangles, scaled to the given rectangle.
 */
#include "kit/Triforce.hpp"

#include <array>

namespace vevu::Triforce {

QPainterPath path(const QRectF& rect) {
    const qreal x0 = rect.left();
    const qreal y0 = rect.top();
    const qreal w = rect.width();
    const qreal h = rect.height();
    // Maps fractions of the rectangle to points: in a 100 by 80 rectangle at the origin, at(0.25,
    // 0.5) is (25, 40).
    const auto at = [&](qreal fx, qreal fy) { return QPointF(x0 + fx * w, y0 + fy * h); };
    const std::array<std::array<QPointF, 3>, 3> triangles{{
        {at(0.5, 0), at(0.75, 0.5), at(0.25, 0.5)},
        {at(0.25, 0.5), at(0.5, 1), at(0, 1)},
        {at(0.75, 0.5), at(1, 1), at(0.5, 1)},
    }};
    QPainterPath result;
    for (const auto& corners : triangles) {
        result.moveTo(corners[0]);
        result.lineTo(corners[1]);
        result.lineTo(corners[2]);
        result.closeSubpath();
    }
    return result;
}

}  // namespace vevu::Triforce
