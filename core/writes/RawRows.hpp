// Keeping the raw rows of a collection in step with its typed rows after a
// write. The snapshot writes each typed row over the JSON row it arrived as,
// and a field the typed row leaves out comes back from that raw row; so a
// writer that changes a row also rebuilds its raw row, which makes cleared
// fields stay cleared while keys this build does not know survive.
#pragma once

#include <optional>
#include <string_view>

#include "model/IdLookup.hpp"
#include "model/JSONValue.hpp"
#include "model/RowOverlay.hpp"

namespace vevu::VaultWrites {

namespace detail {

// The rebuild of the first raw row whose string "id" is `id`, from the
// changed row's JSON (`json`, absent when it could not be made).
[[nodiscard]] JSONArray syncRawRowWith(std::string_view id, const std::optional<JSONValue>& json, JSONArray raw,
                                       const RowNormalizer& normalize);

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

// The rows without the objects whose "id" is a string in `ids`; every other
// element (objects without a string "id", non-objects) is kept, in order.
[[nodiscard]] JSONArray rawRows(JSONArray rows, const IdSet& ids);

}  // namespace vevu::VaultWrites
