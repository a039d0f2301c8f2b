// Pip, the mascot of the logo, the app icon and the lock art, as vector
// shapes on one grid 68 units wide and 78 high (y down). Each shape maps the
// grid into the rectangle it is given, the two axes scaled separately, so a
// caller keeps the 68 : 78 proportion to keep circles round; every layer of
// a figure fills the same rectangle and so they line up.
#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <Qt>

class QPainter;

namespace vevu {

// The curl on top of the head. Open.
struct PipTuft {
    [[nodiscard]] QPainterPath path(const QRectF& rect) const;
};

// The dome of the head and body, closed. Extended, the sides run on down to
// y 60 so that a pocket drawn over them hides the bottom edge; otherwise the
// bottom edge is at y 50.
struct PipBody {
    bool extended = false;
    [[nodiscard]] QPainterPath path(const QRectF& rect) const;
};

// The body's sides and dome without its bottom edge. Open.
struct PipBodyOutline {
    [[nodiscard]] QPainterPath path(const QRectF& rect) const;
};

// Two round eyes on the line y 35, centred at x 27 and 41.
struct PipEyes {
    qreal radius = 3.2;  // grid units
    [[nodiscard]] QPainterPath path(const QRectF& rect) const;
};

// The pocket in front of the body, closed.
struct PipPocket {
    [[nodiscard]] QPainterPath path(const QRectF& rect) const;
};

// Two hands on the pocket's upper edge.
struct PipHands {
    [[nodiscard]] QPainterPath path(const QRectF& rect) const;
};

// A letter z beside the head of the dozing figure. Open.
struct PipZ {
    [[nodiscard]] QPainterPath path(const QRectF& rect) const;
};

// Two closed eyes, arcs that sag downwards. Open.
struct PipClosedEyes {
    [[nodiscard]] QPainterPath path(const QRectF& rect) const;
};

// The mascot's colours are fixed: the same in the light and dark appearance.
namespace PipColors {
inline const QColor cream{255, 248, 234};
inline const QColor forest{23, 62, 50};
inline const QColor accent{230, 107, 67};
}  // namespace PipColors

// The grid's proportion, width to height.
inline constexpr qreal pipAspect = 68.0 / 78.0;

// Strokes a shape as every figure of the mascot does: mitred joins (limit
// 10) unless told otherwise, no dash, antialiased.
void strokePip(QPainter& painter, const QPainterPath& path, const QColor& color, qreal width, Qt::PenCapStyle cap,
               Qt::PenJoinStyle join = Qt::MiterJoin);

// Fills a shape, non-zero winding, antialiased.
void fillPip(QPainter& painter, const QPainterPath& path, const QColor& color);

// The outlined figure of the primary mark and the lock art, drawn into the
// grid rectangle `grid` with one grid unit `unit` points long: the head
// (tuft, extended body, outline) and, in front, the pocket and hands. The
// eyes are the caller's, between the two.
void paintOutlinedHead(QPainter& painter, const QRectF& grid, qreal unit);
void paintOutlinedPocket(QPainter& painter, const QRectF& grid, qreal unit);

// A figure's side held to what can be drawn: not a number and negative sides
// give 0, and no side exceeds maxPipSide points.
inline constexpr qreal maxPipSide = 2048;
[[nodiscard]] qreal heldPipSide(qreal side);

// The largest rectangle of the grid's proportion centred in `frame`.
[[nodiscard]] QRectF pipFitted(const QRectF& frame);

}  // namespace vevu
