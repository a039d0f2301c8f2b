// Lengths measured in fractions (text advances, line heights) as the whole
// pixels a widget asks for.
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vevu {

// The length rounded up, held within [0, INT_MAX]; not a number gives 0.
[[nodiscard]] inline int ceilToInt(qreal value) {
    if (!(value > 0)) return 0;
    const qreal limit = std::numeric_limits<int>::max();
    return static_cast<int>(std::min(std::ceil(value), limit));
}

}  // namespace vevu
