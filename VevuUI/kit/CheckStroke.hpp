// The check mark inside a done todo's disc: an open path of two straight
// segments, placed by fractions of the rectangle it is drawn in, so the mark
// scales with the disc.
#pragma once

#include <QPainterPath>
#include <QRectF>

namespace vevu::CheckStroke {

// The whole mark: from the left arm's end down to the corner, then up to
// the right arm's end.
[[nodiscard]] QPainterPath path(const QRectF& rect);

// The part of the mark from its start to `fraction` (0…1) of its length, as
// the mark is drawn while it appears. Measured on the two segments
// themselves; a fraction of 0 or below (or not a number) is empty, 1 or
// above is the whole mark.
[[nodiscard]] QPainterPath trimmedPath(const QRectF& rect, double fraction);

}  // namespace vevu::CheckStroke
