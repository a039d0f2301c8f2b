// Merging the collections the vault keeps only as JSON rows (themes,
// calendar and mail rows, people, todo templates). A row takes part when it
// is an object with a string "id"; every other element is carried through
// unmerged.
#pragma once

#include <vector>

#include "model/JSONValue.hpp"
#include "model/Tombstone.hpp"

namespace vevu::VaultMerge {

// The rows of `first`, then `second`, one per id: a later row replaces the
// kept one when its jsonRowStamp is at least as large (so on equal stamps
// the second list wins). Rows with ids in first-seen order, then every row
// without an id in input order, repeats included.
[[nodiscard]] JSONArray mergeJSONRows(const JSONArray& first, const JSONArray& second);

// mergeJSONRows, then without every row whose id was deleted at or after
// its jsonRowStamp. Rows without an id always stay.
[[nodiscard]] JSONArray mergeJSONRows(const JSONArray& first, const JSONArray& second,
                                      const std::vector<Tombstone>& deleted);

}  // namespace vevu::VaultMerge
