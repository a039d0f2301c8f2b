// Mixing two colours in OKLab, a perceptual colour space: equal steps of the
// fraction look like equal steps of lightness and hue, so a colour mixed
// toward white stays recognisably itself (a dark-appearance mark drawn
// lighter than its tile).
#pragma once

#include <QColor>

namespace vevu {

// The sRGB colour `fraction` of the way from `from` to `to`: both converted
// to OKLab, interpolated linearly, converted back and clipped to sRGB. The
// fraction is clamped to 0…1 (not-a-number counts as 0); alpha is
// interpolated linearly.
[[nodiscard]] QColor mixedInOkLab(const QColor& from, const QColor& to, double fraction);

}  // namespace vevu
