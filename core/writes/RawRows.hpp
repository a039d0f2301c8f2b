// Keeping the raw rows of a collection in step with its typed rows after a
// write. The snapshot writes each typed row over the JSON row it arrived as,
// and a field the typed row leaves out comes back from that raw row; so a
// writer that changes a row also rebuilds its raw row, which makes cleared
// fields stay cleared while keys this build does not know survive.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/IdLookup.hpp"
#include "model/JSONValue.hpp"
#include "model/RowList.hpp"
#include "model/RowOverlay.hpp"

namespace vevu::VaultWrites {

namespace detail {

// The rebuild of the first raw row whose string "id" is `id`, from the
// changed row's JSON (`json`, absent when it could not be made).
[[nodiscard]] JSONArray syncRawRowWith(std::string_view id, const std::optional<JSONValue>& json, JSONArray raw,
                                       const RowNormalizer& normalize);

// The position of the first raw row of each string "id".
[[nodiscard]] IdMap<std::size_t> firstRawRows(const JSONArray& raw);

// The raw row rebuilt in place from the changed row's JSON.
void rebuildRawRow(JSONValue& rawRow, const std::optional<JSONValue>& json, const RowNormalizer& normalize);

}  // namespace detail

// The raw rows with the changed row's raw row rebuilt: the first object
// whose "id" is the row's id becomes the row's JSON, plus every key of the
// old raw row that the row type does not read; a value the typed change did
// not alter keeps the exact JSON it arrived with, and a key the row now
// leaves out is dropped. A row without a raw row gets none, and a row whose
// JSON cannot be made leaves the list as it was. Never fails.
template <JSONRow Row>
[[nodiscard]] JSONArray syncRawRow(const Row& row, JSONArray raw) {
    return detail::syncRawRowWith(row.id, JSONValue::from(row), std::move(raw), &normalizedRow<Row>);
}

// syncRawRow for the rows at the given positions of `rows`, in that order,
// with the raw list read once: for writes that move many rows at a time.
template <JSONRow Row>
[[nodiscard]] JSONArray syncRawRows(const std::vector<Row>& rows, const std::vector<std::size_t>& changed,
                                    JSONArray raw) {
    if (changed.empty()) return raw;
    const IdMap<std::size_t> first = detail::firstRawRows(raw);
    for (const std::size_t position : changed) {
        const Row& row = rows.at(position);
        if (const std::size_t* at = findId(first, row.id)) {
            detail::rebuildRawRow(raw[*at], JSONValue::from(row), &normalizedRow<Row>);
        }
    }
    return raw;
}

template <JSONRow Row>
[[nodiscard]] JSONArray syncRawRows(const RowList<Row>& rows, const std::vector<std::size_t>& changed, JSONArray raw) {
    return syncRawRows(rows.rows(), changed, std::move(raw));
}

// Where the first typed row of each id stands in `rows`: the position a
// changed row is stored back to, and syncRawRows() is told of.
template <class Row>
[[nodiscard]] IdMap<std::size_t> firstPositions(const std::vector<Row>& rows) {
    IdMap<std::size_t> first;
    first.reserve(rows.size());
    for (std::size_t position = 0; position < rows.size(); ++position) {
        const IdKey key(rows[position].id);
        first.try_emplace(std::string(key.view()), position);
    }
    return first;
}

// The rows without the objects whose "id" is a string in `ids`; every other
// element (objects without a string "id", non-objects) is kept, in order.
[[nodiscard]] JSONArray rawRows(JSONArray rows, const IdSet& ids);

}  // namespace vevu::VaultWrites
