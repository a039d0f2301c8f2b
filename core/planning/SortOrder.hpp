// Sorting helpers shared by the planning lists. Rows (notes, todos) are
// records of many fields, so lists are sorted as indices and each row is
// moved once rather than at every step of the sort.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

namespace vevu::detail {

// A time or size as a sort key. NaN compares false with everything, which
// would leave a sort without a strict order (undefined behaviour), so it
// counts as the earliest, smallest value.
[[nodiscard]] inline double orderable(double value) noexcept {
    return std::isnan(value) ? -std::numeric_limits<double>::infinity() : value;
}

// The indices 0 to count - 1 sorted so that `less(a, b)` holds between
// them; equal ones keep their order.
template <class Less>
[[nodiscard]] std::vector<std::size_t> stableOrder(std::size_t count, Less less) {
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), less);
    return order;
}

// The rows moved out in the order of the indices.
template <class Row>
[[nodiscard]] std::vector<Row> movedInOrder(std::vector<Row>& rows, const std::vector<std::size_t>& order) {
    std::vector<Row> result;
    result.reserve(order.size());
    for (const std::size_t i : order) result.push_back(std::move(rows[i]));
    return result;
}

// The rows stably sorted by `less` over rows.
template <class Row, class Less>
[[nodiscard]] std::vector<Row> stablySorted(std::vector<Row> rows, Less less) {
    const std::vector<std::size_t> order =
        stableOrder(rows.size(), [&](std::size_t a, std::size_t b) { return less(rows[a], rows[b]); });
    return movedInOrder(rows, order);
}

}  // namespace vevu::detail
