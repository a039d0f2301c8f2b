// Where the typed rows of a typed list (brains, notes, tags, todos,
// attachments) stand among its rows as received, for a list in the one shape
// in which the document writes each row on its own: every id (canonically)
// once among the received rows, and every typed row standing on the received
// row of its id. (SnapshotLists changes such a list row by row.)
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/JSONValue.hpp"
#include "model/RowOverlay.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu::VaultRecordSync::detail {

inline constexpr std::size_t kNoTypedRow = static_cast<std::size_t>(-1);

// By position among the received rows: the index of the typed row standing
// on it, or kNoTypedRow.
using TypedRowPlaces = std::vector<std::size_t>;

// The places of the typed rows of these ids, in typed order; none when the
// list has another shape. A list whose typed rows follow their received rows
// in order with the same id texts (a list as read, or as rebuilt from pulled
// rows) is placed in one pass beside the check that its ids are unique;
// any other is placed through an index of its canonical ids.
[[nodiscard]] std::optional<TypedRowPlaces> typedRowPlaces(const std::vector<const std::string*>& typedIds,
                                                           const JSONArray& raw);

template <IdentifiedRow Row>
[[nodiscard]] std::optional<TypedRowPlaces> typedRowPlaces(const std::vector<Row>& typed, const JSONArray& raw) {
    std::vector<const std::string*> ids;
    ids.reserve(typed.size());
    for (const Row& row : typed) ids.push_back(&row.id);
    return typedRowPlaces(ids, raw);
}

// The row as the document writes it (VaultMerge::overlayRows, for this row
// alone): the typed row laid over the received row it stands on; the
// received row as it is without a typed row, or when the typed row's JSON
// cannot be written.
template <JSONRow Row>
[[nodiscard]] JSONValue writtenRow(const Row* typed, const JSONValue& raw) {
    if (typed == nullptr) return raw;
    std::optional<JSONValue> json = JSONValue::from(*typed);
    if (!json) return raw;
    return overlayOwnedRowWith(std::move(*json), raw, &normalizedRow<Row>);
}

// Hands `visit(typed, raw)` each received row of a typed list in order, with
// the typed row standing on it (a const Row*, nullptr for none), when the
// list is in that shape. False, handing none, for a list in another shape or
// a key that is no typed list.
template <class Visit>
bool forEachTypedRow(const VaultSnapshot& s, VaultSnapshot::CodingKeys key, Visit&& visit) {
    const auto each = [&visit](const auto& typed, const JSONArray& raw) {
        const std::optional<TypedRowPlaces> places = typedRowPlaces(typed, raw);
        if (!places) return false;
        for (std::size_t position = 0; position < raw.size(); ++position) {
            const std::size_t index = (*places)[position];
            visit(index == kNoTypedRow ? nullptr : &typed[index], raw[position]);
        }
        return true;
    };
    using Key = VaultSnapshot::CodingKeys;
    switch (key) {
        case Key::brains: return each(s.brains.rows(), s.rawBrains);
        case Key::notes: return each(s.notes.rows(), s.rawNotes);
        case Key::tags: return each(s.tags.rows(), s.rawTags);
        case Key::todos: return each(s.todos.rows(), s.rawTodos);
        case Key::attachments: {
            static const std::vector<StoredAttachment> kNoAttachments;
            return each(s.attachments ? s.attachments->rows() : kNoAttachments, s.rawAttachments);
        }
        default: return false;
    }
}

}  // namespace vevu::VaultRecordSync::detail
