// Round fills that many widgets paint, drawn from cached pictures of a disc:
// a dot, a badge's circle, a chip's capsule (two half discs and the
// rectangle between them). Qt rasterises an antialiased ellipse or rounded
// path afresh on every paint, split across its thread pool, which costs a
// list of chips many times its text; a cached disc is copied instead.
// Off whole device pixels, under a turned painter, or beyond the largest
// picture, they fall back to drawing the shape.
#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace vevu {

// The disc filling the square (its shorter side, centred).
void paintDisc(QPainter& painter, const QRectF& square, const QColor& color);

// The rectangle with round ends (a radius of half its height), as
// capsuleShape fills it.
void paintCapsule(QPainter& painter, const QRectF& rect, const QColor& color);

}  // namespace vevu
