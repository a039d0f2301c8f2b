// Sort keys shared by the planning lists.
#pragma once

#include <cmath>
#include <limits>

namespace vevu::detail {

// A time or size as a sort key. NaN compares false with everything, which
// would leave a sort without a strict order (undefined behaviour), so it
// counts as the earliest, smallest value.
[[nodiscard]] inline double orderable(double value) noexcept {
    return std::isnan(value) ? -std::numeric_limits<double>::infinity() : value;
}

}  // namespace vevu::detail
