// The rules of the wrapping layout, apart from any widget: items keep their
// ideal sizes and fill a line from the leading edge, and an item that would
// cross the right edge starts the next line, below the tallest item of the
// line before plus the spacing. A line is never broken before its first
// item, so an item wider than the space still takes a line of its own.
//
// Measuring has no tolerance; placing lets an item end up to half a pixel
// beyond the right edge, so that a width measured from fractional sizes
// places the same lines it measured.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <limits>
#include <span>
#include <vector>

namespace vevu::flow {

// A width left open: everything on one line.
inline constexpr double openWidth = std::numeric_limits<double>::infinity();

// How far past the right edge placing still keeps an item on its line.
inline constexpr double placingTolerance = 0.5;

// The size the items take at an available width (openWidth, or NaN, for
// none): as wide as the widest line but no wider than the available width,
// as tall as the lines and the spacing between them. No items measure 0 by
// 0.
[[nodiscard]] QSizeF measure(std::span<const QSizeF> sizes, double availableWidth, double spacing);

// The top-left corner of each item, in order, laid out in the bounds (their
// height is not read).
[[nodiscard]] std::vector<QPointF> place(std::span<const QSizeF> sizes, const QRectF& bounds, double spacing);

}  // namespace vevu::flow
