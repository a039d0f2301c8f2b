#include "writes/RawRows.hpp"

#include <utility>

#include "model/TextEquality.hpp"

namespace vevu::VaultWrites {

namespace {

// The first raw row that belongs to the id; none when no object carries it
// as a string "id".
JSONValue* rawRowOf(std::string_view id, JSONArray& raw) {
    for (JSONValue& row : raw) {
        if (const std::string* rowId = rowStringId(row); rowId && textEqual(*rowId, id)) return &row;
    }
    return nullptr;
}

// The new JSON with the old raw row's unknown keys added and the renderings
// of unchanged known values put back.
JSONObject rebuilt(JSONObject fresh, const JSONObject& old, const JSONObject& known) {
    for (const auto& [key, value] : old) {
        if (!fresh.contains(key) && !known.contains(key)) fresh.append(key, value);
    }
    JSONValue::updateObject(fresh, old, known);
    return fresh;
}

}  // namespace

JSONArray detail::syncRawRowWith(std::string_view id, const std::optional<JSONValue>& json, JSONArray raw,
                                 const RowNormalizer& normalize) {
    if (JSONValue* found = rawRowOf(id, raw)) rebuildRawRow(*found, json, normalize);
    return raw;
}

void detail::rebuildRawRow(JSONValue& rawRow, const std::optional<JSONValue>& json, const RowNormalizer& normalize) {
    if (!json || !json->isObject() || !rawRow.isObject()) return;
    const JSONObject& old = *rawRow.objectValue();
    const JSONObject known = normalize(rawRow).value_or(JSONObject{});
    JSONObject row = rebuilt(*json->objectValue(), old, known);
    rawRow = JSONValue(std::move(row));
}

IdMap<std::size_t> detail::firstRawRows(const JSONArray& raw) {
    IdMap<std::size_t> first;
    for (std::size_t position = 0; position < raw.size(); ++position) {
        if (const std::string* id = rowStringId(raw[position])) {
            const IdKey key(*id);
            first.try_emplace(std::string(key.view()), position);
        }
    }
    return first;
}

JSONArray rawRows(JSONArray rows, const IdSet& ids) {
    if (ids.empty()) return rows;
    std::erase_if(rows, [&](const JSONValue& row) {
        const std::string* id = rowStringId(row);
        return id && ids.contains(*id);
    });
    return rows;
}

}  // namespace vevu::VaultWrites
