/*
 * Two passes over the same wrapping walk, one adding up the size and one recording corners. They
 * break lines by the same test apart from the tolerance, so a change to one walk belongs in the
 * other too.
 */
#include "kit/FlowRules.hpp"

#include <algorithm>
#include <cmath>

namespace vevu::flow {

QSizeF measure(std::span<const QSizeF> sizes, double availableWidth, double spacing) {
    const double available = std::isnan(availableWidth) ? openWidth : availableWidth;
    double x = 0;
    double lineHeight = 0;
    double finishedHeight = 0;
    double widestLine = 0;
    for (const QSizeF& size : sizes) {
        // Widths 40, 30 and 50 with heights 10, 20 and 10, at 80 available and spacing 10: the
        // second ends exactly at 80 and stays, the third wraps, giving 80 by 40.
        if (x > 0 && x + size.width() > available) {
            finishedHeight += lineHeight + spacing;
            x = 0;
            lineHeight = 0;
        }
        // Taken before the spacing is added, so the gap after a line's last item never counts.
        widestLine = std::max(widestLine, x + size.width());
        x += size.width() + spacing;
        lineHeight = std::max(lineHeight, size.height());
    }
    return {std::min(available, widestLine), finishedHeight + lineHeight};
}

std::vector<QPointF> place(std::span<const QSizeF> sizes, const QRectF& bounds, double spacing) {
    std::vector<QPointF> corners;
    corners.reserve(sizes.size());
    double x = bounds.left();
    double y = bounds.top();
    double lineHeight = 0;
    for (const QSizeF& size : sizes) {
        if (x > bounds.left() && x + size.width() > bounds.right() + placingTolerance) {
            x = bounds.left();
            y += lineHeight + spacing;
            lineHeight = 0;
        }
        corners.emplace_back(x, y);
        x += size.width() + spacing;
        lineHeight = std::max(lineHeight, size.height());
    }
    return corners;
}

}  // namespace vevu::flow
