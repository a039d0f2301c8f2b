#include "model/RowOverlay.hpp"

#include <unordered_map>
#include <unordered_set>

#include "model/TextEquality.hpp"

namespace vevu {
namespace {

bool isNullOrEmptyText(const JSONValue& value) {
    const std::string* text = value.stringValue();
    return value.isNull() || (text && text->empty());
}

// A raw row's "updatedAt" matches the typed row's only when both carry one:
// a missing time equals nothing, so rows without times (brains) always build
// on the first raw row of their id.
bool sameUpdateTime(const JSONValue& raw, const JSONValue& typed) {
    const JSONValue* rawTime = raw.find("updatedAt");
    const JSONValue* typedTime = typed.find("updatedAt");
    return rawTime && typedTime && *rawTime == *typedTime;
}

// The row overlay on a typed JSON object that is given up to the result.
JSONValue overlayOwnedRow(JSONValue typed, const JSONValue& raw, const RowNormalizer& normalize) {
    const JSONObject* rawObject = raw.objectValue();
    if (!rawObject) return typed;
    JSONObject& result = *typed.objectValue();

    bool normalizedTried = false;
    std::optional<JSONObject> normalized;
    for (const auto& [key, rawValue] : *rawObject) {
        JSONValue* mine = result.find(key);
        if (!mine || isNullOrEmptyText(*mine)) {
            result.set(key, rawValue);
            continue;
        }
        if (*mine == rawValue) continue;
        if (!normalizedTried) {
            normalizedTried = true;
            normalized = normalize(raw);
        }
        if (!normalized) continue;
        // The raw rendering stands when the row type reads it as the typed value.
        if (const JSONValue* readBack = normalized->find(key); readBack && *readBack == *mine) *mine = rawValue;
    }
    return typed;
}

}  // namespace

const std::string* rowStringId(const JSONValue& row) {
    const JSONValue* id = row.find("id");
    return id ? id->stringValue() : nullptr;
}

JSONArray dedupeRows(JSONArray rows) {
    // Compacts in place: the rows kept are moved, never copied.
    std::unordered_set<std::string> seen;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (const std::string* id = rowStringId(rows[i]); id && !seen.insert(canonicalText(*id)).second) continue;
        if (kept != i) rows[kept] = std::move(rows[i]);
        ++kept;
    }
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(kept), rows.end());
    return rows;
}

JSONValue overlayRowWith(const JSONValue* typed, const JSONValue& raw, const RowNormalizer& normalize) {
    if (!typed || !typed->isObject()) return raw;
    return overlayOwnedRow(*typed, raw, normalize);
}

void JSONValue::updateObject(JSONObject& target, const JSONObject& raw, const JSONObject& normalized) {
    for (const auto& [key, rawValue] : raw) {
        JSONValue* mine = target.find(key);
        if (!mine || *mine == rawValue) continue;
        if (const JSONValue* readBack = normalized.find(key); readBack && *readBack == *mine) *mine = rawValue;
    }
}

namespace VaultMerge {

JSONArray overlayRowsWith(const std::vector<std::pair<std::string, std::optional<JSONValue>>>& typed,
                          const JSONArray& raw, const RowNormalizer& normalize) {
    return overlayRowsWith(std::vector(typed), raw, normalize);
}

JSONArray overlayRowsWith(std::vector<std::pair<std::string, std::optional<JSONValue>>>&& typed, const JSONArray& raw,
                          const RowNormalizer& normalize) {
    if (raw.empty()) {
        JSONArray rows;
        rows.reserve(typed.size());
        for (auto& [id, json] : typed) {
            if (json) rows.push_back(std::move(*json));
        }
        return dedupeRows(std::move(rows));
    }

    // (1) The typed JSON of each id; a later row replaces an earlier one.
    std::unordered_map<std::string, JSONValue*> typedById;
    for (auto& [id, json] : typed) {
        if (json) typedById[canonicalText(id)] = &*json;
    }

    // (2) The base raw row of each id.
    std::unordered_map<std::string, const JSONValue*> firstRaw;
    std::unordered_map<std::string, const JSONValue*> matchingRaw;
    for (const JSONValue& row : raw) {
        const std::string* id = rowStringId(row);
        if (!id) continue;
        std::string key = canonicalText(*id);
        firstRaw.try_emplace(key, &row);
        const auto typedRow = typedById.find(key);
        if (typedRow == typedById.end() || matchingRaw.contains(key)) continue;
        if (sameUpdateTime(row, *typedRow->second)) {
            matchingRaw.emplace(std::move(key), &row);
        }
    }

    // (3) The raw rows in order, each id once.
    JSONArray rows;
    rows.reserve(raw.size() + typed.size());
    std::unordered_set<std::string> written;
    for (const JSONValue& row : raw) {
        const std::string* id = rowStringId(row);
        if (!id) {
            rows.push_back(row);
            continue;
        }
        std::string key = canonicalText(*id);
        if (!written.insert(key).second) continue;
        const auto typedRow = typedById.find(key);
        if (typedRow == typedById.end()) {
            rows.push_back(row);  // the first row with this id, unchanged
            continue;
        }
        const auto matching = matchingRaw.find(key);
        const JSONValue& base = matching != matchingRaw.end() ? *matching->second : *firstRaw.at(key);
        // Each id is written once, so its typed JSON can be given up here;
        // step (4) only takes rows whose id no raw row carries.
        JSONValue& typedJSON = *typedRow->second;
        rows.push_back(typedJSON.isObject() ? overlayOwnedRow(std::move(typedJSON), base, normalize) : base);
    }

    // (4) Typed rows that no raw row carries, in typed order; `written` holds
    // every raw id by now, and the first typed row of an id takes it.
    for (auto& [id, json] : typed) {
        if (json && written.insert(canonicalText(id)).second) rows.push_back(std::move(*json));
    }
    return rows;
}

}  // namespace VaultMerge

}  // namespace vevu
