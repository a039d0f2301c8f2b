// Positions in the editor's Qt document.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>

namespace vevu {

// Qt counts positions in int; no document it holds reaches past that, so an
// offset beyond is held at the largest.
[[nodiscard]] inline int qtPosition(std::size_t offset) {
    return static_cast<int>(std::min<std::size_t>(offset, static_cast<std::size_t>(INT_MAX)));
}

}  // namespace vevu
