#include "model/RowOverlay.hpp"

#include <deque>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "model/TextEquality.hpp"

namespace vevu {
namespace {

bool isNullOrEmptyText(const JSONValue& value) {
    const std::string* text = value.stringValue();
    return value.isNull() || (text && text->empty());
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

JSONValue overlayOwnedRowWith(JSONValue typed, const JSONValue& raw, const RowNormalizer& normalize) {
    if (!typed.isObject()) return raw;
    return overlayOwnedRow(std::move(typed), raw, normalize);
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

namespace {

// The canonical forms of ids as map keys, without copying the ids that are
// canonical already (ASCII ones, nearly all); the others are kept here. The
// ids viewed must outlive the keys.
class CanonicalIds {
public:
    [[nodiscard]] std::string_view of(const std::string& id) {
        if (isAsciiText(id)) return id;
        return normalized_.emplace_back(canonicalText(id));
    }

private:
    std::deque<std::string> normalized_;
};

using TypedRows = std::vector<std::pair<std::string, std::optional<JSONValue>>>;

// The typed JSON as the overlay's source, each result collected in a list:
// typed JSON moved in (each is used once), raw rows copied.
class JSONRows final : public OverlaySource {
public:
    JSONRows(TypedRows&& typed, std::size_t rawCount, const RowNormalizer& normalize)
        : typed_(std::move(typed)), normalize_(normalize) {
        rows_.reserve(rawCount + typed_.size());
    }

    [[nodiscard]] std::size_t typedCount() const override { return typed_.size(); }
    [[nodiscard]] bool writable(std::size_t row) const override { return typed_[row].second.has_value(); }
    [[nodiscard]] const std::string& listedId(std::size_t row) const override { return typed_[row].first; }
    [[nodiscard]] const std::string* writtenId(std::size_t row) const override {
        return rowStringId(*typed_[row].second);
    }
    [[nodiscard]] bool sameUpdateTime(std::size_t row, const JSONValue& raw) const override {
        const JSONValue* rawTime = raw.find("updatedAt");
        const JSONValue* typedTime = typed_[row].second->find("updatedAt");
        return rawTime && typedTime && *rawTime == *typedTime;
    }

    void typedRow(std::size_t row) override { rows_.push_back(std::move(*typed_[row].second)); }
    void typedOver(std::size_t row, const JSONValue& base) override {
        JSONValue& typed = *typed_[row].second;
        if (typed.isObject()) {
            rows_.push_back(overlayOwnedRow(std::move(typed), base, normalize_));
        } else {
            rows_.push_back(base);
        }
    }
    void rawRow(const JSONValue& row) override { rows_.push_back(row); }

    [[nodiscard]] JSONArray take() { return std::move(rows_); }

private:
    TypedRows typed_;
    const RowNormalizer& normalize_;
    JSONArray rows_;
};

}  // namespace

void overlayEach(OverlaySource& source, const JSONArray& raw) {
    const std::size_t typedCount = source.typedCount();
    if (raw.empty()) {
        // Later repeats of an id dropped, as dedupeRows drops them.
        std::unordered_set<std::string> seen;
        for (std::size_t row = 0; row < typedCount; ++row) {
            if (!source.writable(row)) continue;
            const std::string* id = source.writtenId(row);
            if (id && !seen.insert(canonicalText(*id)).second) continue;
            source.typedRow(row);
        }
        return;
    }

    // (1) The typed row of each id; a later row replaces an earlier one.
    CanonicalIds ids;
    std::unordered_map<std::string_view, std::size_t> typedById;
    typedById.reserve(typedCount);
    for (std::size_t row = 0; row < typedCount; ++row) {
        if (source.writable(row)) typedById[ids.of(source.listedId(row))] = row;
    }

    // (2) The base raw row of each id.
    std::unordered_map<std::string_view, const JSONValue*> firstRaw;
    std::unordered_map<std::string_view, const JSONValue*> matchingRaw;
    firstRaw.reserve(raw.size());
    matchingRaw.reserve(typedCount);
    for (const JSONValue& row : raw) {
        const std::string* id = rowStringId(row);
        if (!id) continue;
        const std::string_view key = ids.of(*id);
        firstRaw.try_emplace(key, &row);
        const auto typedRow = typedById.find(key);
        if (typedRow == typedById.end() || matchingRaw.contains(key)) continue;
        if (source.sameUpdateTime(typedRow->second, row)) matchingRaw.emplace(key, &row);
    }

    // (3) The raw rows in order, each id once.
    std::unordered_set<std::string_view> written;
    written.reserve(raw.size() + typedCount);
    for (const JSONValue& row : raw) {
        const std::string* id = rowStringId(row);
        if (!id) {
            source.rawRow(row);
            continue;
        }
        const std::string_view key = ids.of(*id);
        if (!written.insert(key).second) continue;
        const auto typedRow = typedById.find(key);
        if (typedRow == typedById.end()) {
            source.rawRow(row);  // the first row with this id, unchanged
            continue;
        }
        const auto matching = matchingRaw.find(key);
        // Each id is written once, so the source may give up its typed row
        // here; step (4) only takes rows whose id no raw row carries.
        source.typedOver(typedRow->second, matching != matchingRaw.end() ? *matching->second : *firstRaw.at(key));
    }

    // (4) Typed rows that no raw row carries, in typed order; `written` holds
    // every raw id by now, and the first typed row of an id takes it.
    for (std::size_t row = 0; row < typedCount; ++row) {
        if (source.writable(row) && written.insert(ids.of(source.listedId(row))).second) source.typedRow(row);
    }
}

JSONArray overlayRowsWith(TypedRows&& typed, const JSONArray& raw, const RowNormalizer& normalize) {
    JSONRows rows(std::move(typed), raw.size(), normalize);
    overlayEach(rows, raw);
    return rows.take();
}

}  // namespace VaultMerge

}  // namespace vevu
