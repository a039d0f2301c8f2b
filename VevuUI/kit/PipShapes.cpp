/*
 * Builds the mascot's outlines on a fixed grid and paints them in layers. Each path method wraps
 * the target rectangle in a Grid, which turns grid points into painter coordinates, and returns a
 * plain path. strokePip and fillPip put such paths on the painter, and the two outlined functions
 * combine them. Later layers cover parts of earlier ones, so the order of the calls shapes the
 * figure. heldPipSide and pipFitted prepare sizes for callers.
 */
#include "kit/PipShapes.hpp"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace vevu {

namespace {

constexpr qreal gridWidth = 68;
constexpr qreal gridHeight = 78;

// Grid points in a rectangle.
class Grid {
public:
    explicit Grid(const QRectF& rect) : rect_(rect) {}

    // In a rectangle 136 × 156 at the origin, grid point (34, 18) lands on (68, 36). Line widths
    // do not pass through here, so callers scale them separately.
    [[nodiscard]] QPointF at(qreal gx, qreal gy) const {
        return {rect_.left() + gx / gridWidth * rect_.width(), rect_.top() + gy / gridHeight * rect_.height()};
    }

    // The ellipse inscribed in the box from (x0, y0) to (x1, y1).
    void addEllipse(QPainterPath& path, qreal x0, qreal y0, qreal x1, qreal y1) const {
        path.addEllipse(QRectF(at(x0, y0), at(x1, y1)));
    }

private:
    QRectF rect_;
};

// Both sides and the dome of the body, from the bottom of the left side to
// the bottom of the right, starting at (14, bottom).
QPainterPath bodySides(const Grid& g, qreal bottom) {
    QPainterPath path(g.at(14, bottom));
    path.lineTo(g.at(14, 50));
    // The two curves meet at (34, 18), both running level there, so the dome has no kink. The tuft
    // starts from the same point.
    path.quadTo(g.at(14, 18), g.at(34, 18));
    path.quadTo(g.at(54, 18), g.at(54, 50));
    path.lineTo(g.at(54, bottom));
    return path;
}

}  // namespace

QPainterPath PipTuft::path(const QRectF& rect) const {
    const Grid g(rect);
    QPainterPath path(g.at(34, 18));
    path.quadTo(g.at(35, 10), g.at(41, 7));
    return path;
}

QPainterPath PipBody::path(const QRectF& rect) const {
    const Grid g(rect);
    QPainterPath path = bodySides(g, 60);
    if (!extended) {
        // The short body keeps the long one's elements, its sides cut to
        // y 50: the first line has no length. (Qt would drop a line to the
        // point it stands on, so the ends are moved after the fact.)
        path.setElementPositionAt(0, g.at(14, 50).x(), g.at(14, 50).y());
        // Taken before closeSubpath, which adds a line back to the start; afterwards the last
        // element would no longer be the end of the right side.
        const int last = path.elementCount() - 1;
        path.setElementPositionAt(last, g.at(54, 50).x(), g.at(54, 50).y());
    }
    path.closeSubpath();
    return path;
}

QPainterPath PipBodyOutline::path(const QRectF& rect) const { return bodySides(Grid(rect), 60); }

QPainterPath PipEyes::path(const QRectF& rect) const {
    const Grid g(rect);
    QPainterPath path;
    // With radius 3.2 the left eye spans x 23.8 to 30.2 and y 31.8 to 38.2.
    for (const qreal cx : {27.0, 41.0}) g.addEllipse(path, cx - radius, 35 - radius, cx + radius, 35 + radius);
    return path;
}

QPainterPath PipPocket::path(const QRectF& rect) const {
    const Grid g(rect);
    QPainterPath path(g.at(6, 46));
    path.lineTo(g.at(62, 46));
    path.lineTo(g.at(62, 56));
    path.quadTo(g.at(62, 73), g.at(34, 73));
    path.quadTo(g.at(6, 73), g.at(6, 56));
    path.closeSubpath();
    return path;
}

QPainterPath PipHands::path(const QRectF& rect) const {
    const Grid g(rect);
    QPainterPath path;
    // Centred at (17, 46) and (51, 46): on the pocket's upper edge and equally far from the middle
    // line at x 34.
    g.addEllipse(path, 11.5, 41.8, 22.5, 50.2);
    g.addEllipse(path, 45.5, 41.8, 56.5, 50.2);
    return path;
}

QPainterPath PipZ::path(const QRectF& rect) const {
    const Grid g(rect);
    QPainterPath path(g.at(52, 8));
    path.lineTo(g.at(59, 8));
    path.lineTo(g.at(52, 15));
    path.lineTo(g.at(59, 15));
    return path;
}

QPainterPath PipClosedEyes::path(const QRectF& rect) const {
    const Grid g(rect);
    QPainterPath path(g.at(24, 36));
    // A quadratic curve reaches only halfway to its control point, so the lid sags to y 37.75, not
    // 39.5.
    path.quadTo(g.at(27, 39.5), g.at(30, 36));
    path.moveTo(g.at(38, 36));
    path.quadTo(g.at(41, 39.5), g.at(44, 36));
    return path;
}

void strokePip(QPainter& painter, const QPainterPath& path, const QColor& color, qreal width, Qt::PenCapStyle cap,
               Qt::PenJoinStyle join) {
    QPen pen(color, width, Qt::SolidLine, cap, join);
    pen.setMiterLimit(10);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(path, pen);
}

void fillPip(QPainter& painter, const QPainterPath& path, const QColor& color) {
    QPainterPath winding = path;
    // Set on a copy, as the path is const. Qt's default odd-even rule would leave holes where
    // parts of a shape overlap.
    winding.setFillRule(Qt::WindingFill);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(winding, color);
}

void paintOutlinedHead(QPainter& painter, const QRectF& grid, qreal unit) {
    const QPainterPath tuft = PipTuft().path(grid);
    // The narrower cream stroke on the wide forest one leaves a rim of (8 - 3.6) / 2 = 2.2 units
    // on each side. The body is filled afterwards and covers the tuft's lower end.
    strokePip(painter, tuft, PipColors::forest, 8 * unit, Qt::RoundCap);
    strokePip(painter, tuft, PipColors::cream, 3.6 * unit, Qt::RoundCap);
    fillPip(painter, PipBody{true}.path(grid), PipColors::cream);
    strokePip(painter, PipBodyOutline().path(grid), PipColors::forest, 3 * unit, Qt::FlatCap);
}

void paintOutlinedPocket(QPainter& painter, const QRectF& grid, qreal unit) {
    const QPainterPath pocket = PipPocket().path(grid);
    fillPip(painter, pocket, PipColors::accent);
    strokePip(painter, pocket, PipColors::forest, 3 * unit, Qt::FlatCap);
    // Drawn after the pocket, so the hands lie over its upper edge and hide the line there.
    const QPainterPath hands = PipHands().path(grid);
    fillPip(painter, hands, PipColors::cream);
    strokePip(painter, hands, PipColors::forest, 2.5 * unit, Qt::FlatCap);
}

qreal heldPipSide(qreal side) {
    // Written as a negated test so that not-a-number, which fails any comparison, also gives 0.
    // Infinity passes and is held to maxPipSide.
    if (!(side > 0)) return 0;
    return std::min(side, maxPipSide);
}

QRectF pipFitted(const QRectF& frame) {
    if (!(frame.width() > 0) || !(frame.height() > 0)) return {frame.center(), QSizeF(0, 0)};
    // Tries the full height first and falls back to the full width. A frame of 100 × 78 gives 68 ×
    // 78 placed 16 in from the left; one of 68 × 100 would need a width of about 87, so it gives
    // 68 × 78 placed 11 down.
    QSizeF size(frame.height() * pipAspect, frame.height());
    if (size.width() > frame.width()) size = QSizeF(frame.width(), frame.width() / pipAspect);
    return {QPointF(frame.center().x() - size.width() / 2, frame.center().y() - size.height() / 2), size};
}

}  // namespace vevu
