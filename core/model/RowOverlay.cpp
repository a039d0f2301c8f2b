#include "model/RowOverlay.hpp"

#include <deque>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "model/JSONTextEstimate.hpp"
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

using TypedRows = std::vector<std::pair<std::string, std::optional<JSONValue>>>;

// Where the overlaid rows go, one at a time and in order: a row of the typed
// JSON (which the sink may take) or a raw row (which it must leave).
class RowSink {
public:
    virtual void owned(JSONValue&& row) = 0;
    virtual void borrowed(const JSONValue& row) = 0;

protected:
    ~RowSink() = default;
};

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

void overlayEach(TypedRows&& typed, const JSONArray& raw, const RowNormalizer& normalize, RowSink& sink) {
    if (raw.empty()) {
        // Later repeats of an id dropped, as dedupeRows drops them.
        std::unordered_set<std::string> seen;
        for (auto& [id, json] : typed) {
            if (!json) continue;
            if (const std::string* rowId = rowStringId(*json); rowId && !seen.insert(canonicalText(*rowId)).second) {
                continue;
            }
            sink.owned(std::move(*json));
        }
        return;
    }

    // (1) The typed JSON of each id; a later row replaces an earlier one.
    CanonicalIds ids;
    std::unordered_map<std::string_view, JSONValue*> typedById;
    typedById.reserve(typed.size());
    for (auto& [id, json] : typed) {
        if (json) typedById[ids.of(id)] = &*json;
    }

    // (2) The base raw row of each id.
    std::unordered_map<std::string_view, const JSONValue*> firstRaw;
    std::unordered_map<std::string_view, const JSONValue*> matchingRaw;
    firstRaw.reserve(raw.size());
    matchingRaw.reserve(typed.size());
    for (const JSONValue& row : raw) {
        const std::string* id = rowStringId(row);
        if (!id) continue;
        const std::string_view key = ids.of(*id);
        firstRaw.try_emplace(key, &row);
        const auto typedRow = typedById.find(key);
        if (typedRow == typedById.end() || matchingRaw.contains(key)) continue;
        if (sameUpdateTime(row, *typedRow->second)) {
            matchingRaw.emplace(key, &row);
        }
    }

    // (3) The raw rows in order, each id once.
    std::unordered_set<std::string_view> written;
    written.reserve(raw.size() + typed.size());
    for (const JSONValue& row : raw) {
        const std::string* id = rowStringId(row);
        if (!id) {
            sink.borrowed(row);
            continue;
        }
        const std::string_view key = ids.of(*id);
        if (!written.insert(key).second) continue;
        const auto typedRow = typedById.find(key);
        if (typedRow == typedById.end()) {
            sink.borrowed(row);  // the first row with this id, unchanged
            continue;
        }
        const auto matching = matchingRaw.find(key);
        const JSONValue& base = matching != matchingRaw.end() ? *matching->second : *firstRaw.at(key);
        // Each id is written once, so its typed JSON can be given up here;
        // step (4) only takes rows whose id no raw row carries.
        JSONValue& typedJSON = *typedRow->second;
        if (typedJSON.isObject()) {
            sink.owned(overlayOwnedRow(std::move(typedJSON), base, normalize));
        } else {
            sink.borrowed(base);
        }
    }

    // (4) Typed rows that no raw row carries, in typed order; `written` holds
    // every raw id by now, and the first typed row of an id takes it.
    for (auto& [id, json] : typed) {
        if (json && written.insert(ids.of(id)).second) sink.owned(std::move(*json));
    }
}

class ArraySink final : public RowSink {
public:
    explicit ArraySink(std::size_t capacity) { rows_.reserve(capacity); }
    void owned(JSONValue&& row) override { rows_.push_back(std::move(row)); }
    void borrowed(const JSONValue& row) override { rows_.push_back(row); }
    [[nodiscard]] JSONArray take() { return std::move(rows_); }

private:
    JSONArray rows_;
};

class TextSink final : public RowSink {
public:
    explicit TextSink(std::string& out) : out_(out) {}
    void owned(JSONValue&& row) override { borrowed(row); }
    void borrowed(const JSONValue& row) override {
        if (!first_) out_ += ',';
        first_ = false;
        appendJSONTextUnsized(out_, row);  // the document's writer sized the text
    }

private:
    std::string& out_;
    bool first_ = true;
};

}  // namespace

JSONArray overlayRowsWith(TypedRows&& typed, const JSONArray& raw, const RowNormalizer& normalize) {
    ArraySink rows(raw.size() + typed.size());
    overlayEach(std::move(typed), raw, normalize, rows);
    return rows.take();
}

void appendOverlaidRowsWith(std::string& out, TypedRows&& typed, const JSONArray& raw, const RowNormalizer& normalize) {
    const std::size_t before = out.size();
    out += '[';
    TextSink rows(out);
    try {
        overlayEach(std::move(typed), raw, normalize, rows);
    } catch (const JSONEncodeError&) {
        out.resize(before);
        throw;
    }
    out += ']';
}

}  // namespace VaultMerge

}  // namespace vevu
