// Writing typed rows back over the JSON rows they were read from, so that
// keys this build does not know, and renderings it would change without
// meaning to, survive a read and a write.
//
// The five typed collections of the vault (brains, notes, tags, todos,
// attachments) keep each row's JSON as received (the raw rows) beside the
// typed rows. Writing lays each typed row over its raw row:
//  - a key the typed JSON lacks, or holds as null or "", takes the raw value;
//  - a key whose typed value equals the raw value keeps the raw value;
//  - a key whose typed value differs from the raw value keeps the raw value
//    only when the raw row, read and written by the row type, gives exactly
//    the typed value (the difference is rendering, not a change);
//  - every other typed value wins.
//
// Consequence for writers: clearing a field (un-archiving, removing a due
// date) by leaving it out does not survive the overlay; the writer must also
// change the raw row.
#pragma once

#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/JSONCoding.hpp"
#include "model/JSONValue.hpp"

namespace vevu {

// A row identified by a string `id`.
template <class T>
concept IdentifiedRow = requires(const T& row) {
    { row.id } -> std::convertible_to<const std::string&>;
};

// A row of a typed collection: codable and identified by a string `id`.
template <class T>
concept JSONRow = JSONCodable<T> && IdentifiedRow<T>;

// The id of a JSON row: its "id" when it is an object whose "id" is a
// string (the empty string too); nullptr for every other value.
[[nodiscard]] const std::string* rowStringId(const JSONValue& row);

// The list without later rows that repeat a string "id" (compared as text,
// canonical equivalence). Rows that are not objects, lack "id" or have a
// non-string "id" are all kept. Order kept.
[[nodiscard]] JSONArray dedupeRows(JSONArray rows);

// The raw row read as the row type and written again, as an object; absent
// when it does not decode or does not convert.
using RowNormalizer = std::function<std::optional<JSONObject>(const JSONValue& raw)>;

// The row overlay with a given normalizer (made at most once, when first
// needed). `typed` is the typed row's JSON, or nullptr for none.
[[nodiscard]] JSONValue overlayRowWith(const JSONValue* typed, const JSONValue& raw, const RowNormalizer& normalize);

// overlayRowWith for typed JSON the caller gives up, for a writer that made
// the JSON only to lay it over its raw row: the typed members become the
// result's instead of being copied first.
[[nodiscard]] JSONValue overlayOwnedRowWith(JSONValue typed, const JSONValue& raw, const RowNormalizer& normalize);

// The normalizer of a row type.
template <JSONCodable Row>
[[nodiscard]] std::optional<JSONObject> normalizedRow(const JSONValue& raw) {
    std::vector<Row> rows = JSONValue::decodeRows<Row>(JSONArray{raw});
    if (rows.empty()) return std::nullopt;
    std::optional<JSONValue> json = JSONValue::from(rows.front());
    if (!json || !json->isObject()) return std::nullopt;
    return std::move(*json->objectValue());
}

// The row overlay of one row type (the snapshot's overlayBrainRow,
// overlayNoteRow, ... are this with their row types).
template <JSONCodable Row>
[[nodiscard]] JSONValue overlayRow(const JSONValue* typed, const JSONValue& raw) {
    return overlayRowWith(typed, raw, &normalizedRow<Row>);
}

namespace VaultMerge {

// The rows to write for one typed collection and its raw list:
//  - no raw rows: the typed rows as JSON (rows that do not convert left out),
//    later repeats of an id dropped;
//  - otherwise the raw rows in order, each object row with a string "id"
//    written once, at the place of its first row, as the overlay of the
//    typed row with that id (the last one when the typed list repeats it) on
//    the base raw row: the first raw row with that id whose "updatedAt"
//    equals the typed JSON's (a missing one equals nothing), else the first
//    with that id. A raw row without a typed row is written unchanged, and
//    so is every raw row that is not an object with a string "id". Then, in
//    typed order, each typed row whose id no raw row carries, later repeats
//    of an id dropped as without raw rows.
// No id is ever written twice. Never fails.
[[nodiscard]] JSONArray overlayRowsWith(const std::vector<std::pair<std::string, std::optional<JSONValue>>>& typed,
                                        const JSONArray& raw, const RowNormalizer& normalize);
// The same, moving the typed JSON into the result instead of copying it
// (for a caller that made the JSON only to write it).
[[nodiscard]] JSONArray overlayRowsWith(std::vector<std::pair<std::string, std::optional<JSONValue>>>&& typed,
                                        const JSONArray& raw, const RowNormalizer& normalize);

// The typed side of a row list overlay, for the one walk over the raw list
// that overlayRowsWith and appendOverlaidRows both take: the typed rows by
// index, and where each result goes, in order.
class OverlaySource {
public:
    [[nodiscard]] virtual std::size_t typedCount() const = 0;
    // Whether the row's JSON can be written as text; the others are left out
    // and never asked about again.
    [[nodiscard]] virtual bool writable(std::size_t row) const = 0;
    // The id the row is listed under, and the string "id" its JSON carries
    // (nullptr for none).
    [[nodiscard]] virtual const std::string& listedId(std::size_t row) const = 0;
    [[nodiscard]] virtual const std::string* writtenId(std::size_t row) const = 0;
    // Whether the raw row's "updatedAt" equals the typed JSON's (a missing
    // one equals nothing).
    [[nodiscard]] virtual bool sameUpdateTime(std::size_t row, const JSONValue& raw) const = 0;

    // The results: a typed row on its own, a typed row laid over its base
    // raw row, a raw row unchanged.
    virtual void typedRow(std::size_t row) = 0;
    virtual void typedOver(std::size_t row, const JSONValue& base) = 0;
    virtual void rawRow(const JSONValue& row) = 0;

protected:
    ~OverlaySource() = default;
};

// The walk of overlayRowsWith, handing each result to `source`. (The text
// writer of the rows, appendOverlaidRows, is in model/RowOverlayText.hpp.)
void overlayEach(OverlaySource& source, const JSONArray& raw);

// The typed rows with their ids, as overlayRowsWith takes them.
template <JSONRow Row>
[[nodiscard]] std::vector<std::pair<std::string, std::optional<JSONValue>>> typedRowsJSON(
    const std::vector<Row>& typed) {
    std::vector<std::pair<std::string, std::optional<JSONValue>>> converted;
    converted.reserve(typed.size());
    for (const Row& row : typed) converted.emplace_back(row.id, JSONValue::from(row));
    return converted;
}

template <JSONRow Row>
[[nodiscard]] JSONArray overlayRows(const std::vector<Row>& typed, const JSONArray& raw) {
    return overlayRowsWith(typedRowsJSON(typed), raw, &normalizedRow<Row>);
}

}  // namespace VaultMerge

}  // namespace vevu
