#include "merge/TypedRowPlaces.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "model/IdLookup.hpp"
#include "model/RowOverlay.hpp"

namespace vevu::VaultRecordSync::detail {

namespace {

// By position: the canonical id of a received row with a string id.
using CanonicalIds = std::vector<std::optional<std::string_view>>;

// The views stay valid as long as `keys` and the rows.
CanonicalIds canonicalIds(const JSONArray& raw, CanonicalKeys& keys) {
    CanonicalIds ids(raw.size());
    for (std::size_t position = 0; position < raw.size(); ++position) {
        if (const std::string* id = rowStringId(raw[position])) ids[position] = keys.of(*id);
    }
    return ids;
}

bool unique(const CanonicalIds& ids) {
    // Sorted views: one allocation and no hashing, where an index would
    // copy every id into a node of its own.
    std::vector<std::string_view> sorted;
    sorted.reserve(ids.size());
    for (const std::optional<std::string_view>& id : ids) {
        if (id) sorted.push_back(*id);
    }
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

// Typed rows following their received rows: each typed row on the next
// received row whose canonical id has the typed id's bytes (with unique ids,
// the one row of its id). False when some typed row is not placed so.
bool placeInOrder(const std::vector<const std::string*>& typedIds, const CanonicalIds& ids, TypedRowPlaces& places) {
    std::size_t next = 0;
    for (std::size_t position = 0; position < ids.size() && next < typedIds.size(); ++position) {
        if (ids[position] && *ids[position] == *typedIds[next]) places[position] = next++;
    }
    return next == typedIds.size();
}

bool placeByIndex(const std::vector<const std::string*>& typedIds, const CanonicalIds& ids, CanonicalKeys& keys,
                  TypedRowPlaces& places) {
    std::unordered_map<std::string_view, std::size_t> positions;
    positions.reserve(ids.size());
    for (std::size_t position = 0; position < ids.size(); ++position) {
        if (ids[position]) positions.emplace(*ids[position], position);
    }
    std::fill(places.begin(), places.end(), kNoTypedRow);
    for (std::size_t index = 0; index < typedIds.size(); ++index) {
        const auto found = positions.find(keys.of(*typedIds[index]));
        if (found == positions.end() || places[found->second] != kNoTypedRow) return false;
        places[found->second] = index;
    }
    return true;
}

}  // namespace

std::optional<TypedRowPlaces> typedRowPlaces(const std::vector<const std::string*>& typedIds, const JSONArray& raw) {
    CanonicalKeys keys;
    const CanonicalIds ids = canonicalIds(raw, keys);
    if (!unique(ids)) return std::nullopt;
    TypedRowPlaces places(raw.size(), kNoTypedRow);
    if (placeInOrder(typedIds, ids, places)) return places;
    if (placeByIndex(typedIds, ids, keys, places)) return places;
    return std::nullopt;
}

}  // namespace vevu::VaultRecordSync::detail
