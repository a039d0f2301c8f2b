// Internal to the person writes: the ids of person rows, and which thoughts
// link which people.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "model/IdLookup.hpp"
#include "model/JSONValue.hpp"
#include "model/Note.hpp"
#include "model/TextEquality.hpp"

namespace vevu::VaultWrites::detail {

// The string "id" of a person row; nullptr for a row that has none.
[[nodiscard]] inline const std::string* personRowId(const JSONValue& row) {
    const JSONValue* id = row.find("id");
    return id ? id->stringValue() : nullptr;
}

[[nodiscard]] inline bool isPersonRow(const JSONValue& row, std::string_view id) {
    const std::string* rowId = personRowId(row);
    return rowId && textEqual(*rowId, id);
}

// Whether the thought's person links (absent ones are none) hold one of the
// ids.
[[nodiscard]] inline bool linksAnyOf(const StoredNote& note, const IdSet& ids) {
    if (!note.personIds) return false;
    return std::any_of(note.personIds->begin(), note.personIds->end(),
                       [&](const std::string& id) { return ids.contains(id); });
}

}  // namespace vevu::VaultWrites::detail
