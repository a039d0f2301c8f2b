// Pictures the kit renders itself (icons, brain tiles) are drawn at the
// painter's device scale, so a widget rendered at ratio 2 stays sharp, and
// are never larger than a bound, so no request allocates a huge picture.
#pragma once

#include <QtGlobal>

#include <optional>

class QPainter;

namespace vevu {

// The largest picture side, in device pixels.
inline constexpr int maxPictureDevicePixels = 1024;

// The device pixels of a side at a ratio, rounded; nothing when the side or
// the ratio is not a positive number or the result is outside
// 1…maxPictureDevicePixels.
[[nodiscard]] std::optional<int> devicePixels(qreal side, qreal ratio);

// The painter's scale from its coordinates to device pixels.
[[nodiscard]] qreal deviceScale(const QPainter& painter);

}  // namespace vevu
