// The ids of a list of records, for the merges and writes that ask whether a
// row of one list is in another.
#pragma once

#include "model/IdLookup.hpp"

namespace vevu {

// The ids of the rows (anything whose elements carry an `id`).
template <class Rows>
[[nodiscard]] IdSet idsOf(const Rows& rows) {
    IdSet ids;
    for (const auto& row : rows) ids.add(row.id);
    return ids;
}

}  // namespace vevu
