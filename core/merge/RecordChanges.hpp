// The names and readings that the vault's record log shares between the
// record sync engine and the merge of pulled records: which lists hold
// deletions and what they delete, how a record is keyed, and how a time is
// read from a record's JSON. The sync engine adds its own operations to this
// namespace.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "model/JSONValue.hpp"

namespace vevu::RecordChanges {

// Every deletion list of the record log, each with the row collection whose
// rows it deletes ("deletedNotes" deletes from "notes", "deletedMailMessages"
// from "emails"); fifteen entries, "deletedBrains" among them.
[[nodiscard]] const std::map<std::string, std::string, std::less<>>& tombstones();

// The collection of brain deletion records. It names no list of the vault:
// brain deletions travel only as records.
inline constexpr std::string_view brainTombstone = "deletedBrains";

// The key of a record: the collection, a colon and the row id. An id may
// hold colons itself, so a key splits at its first colon.
[[nodiscard]] std::string key(std::string_view collection, std::string_view id);

// A number read from a record's JSON: a number as it is, a bool as 1 or 0;
// none for anything else and for a missing value.
[[nodiscard]] std::optional<double> doubleValue(const JSONValue* value);

}  // namespace vevu::RecordChanges
