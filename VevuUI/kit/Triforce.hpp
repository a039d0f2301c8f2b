// The triforce, one of the two marks a brain can draw in place of an emoji:
// three triangles, one on top and two below sharing its lower corners, the
// lower two meeting at the middle of the bottom edge.
#pragma once

#include <QPainterPath>
#include <QRectF>

namespace vevu::Triforce {

// The three closed triangles filling the rectangle (y grows downward), in
// the order top, lower left, lower right.
[[nodiscard]] QPainterPath path(const QRectF& rect);

}  // namespace vevu::Triforce
