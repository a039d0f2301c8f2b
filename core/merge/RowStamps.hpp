// Stamps: the times (ms since 1970) that decide between two versions of a
// row when two copies of the vault meet. A larger stamp is newer.
#pragma once

#include <cmath>
#include <concepts>
#include <optional>
#include <type_traits>

#include "model/JSONValue.hpp"

namespace vevu::VaultMerge {

// A function from a row to its stamp.
template <class F, class Row>
concept RowStamp =
    std::regular_invocable<const F&, const Row&> && std::convertible_to < std::invoke_result_t<const F&, const Row&>,
double > ;

// The stamp as the merge compares it: a stamp that is not a number counts as
// 0, so that no NaN (which compares false with everything) decides a merge.
[[nodiscard]] inline double comparableStamp(double stamp) noexcept { return std::isnan(stamp) ? 0 : stamp; }

// The stamp of a note, todo or attachment row: its update time when that is
// greater than 0, else its creation time.
template <class Row>
[[nodiscard]] double editStamp(const Row& row) {
    return row.updatedAt > 0 ? row.updatedAt : row.createdAt;
}

// A value read as a stamp: a finite number as it is, or a text that is
// wholly a finite decimal ("1700000000000", "-5", "2.5e3"). Anything else,
// "nan" and "inf" included, is no stamp.
[[nodiscard]] std::optional<double> stampNumber(const JSONValue* value);

// The stamp of a JSON row: its "updatedAt" read by stampNumber, whatever
// its sign (0 included, with no fall-back); when that is no stamp, its
// "createdAt"; else 0. A row that is not an object has stamp 0.
[[nodiscard]] double jsonRowStamp(const JSONValue& row);

}  // namespace vevu::VaultMerge
