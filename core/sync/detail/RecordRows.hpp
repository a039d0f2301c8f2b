// The row table of a snapshot, shared by the operations of RecordChanges:
// the snapshot's JSON read back as a document, and each row of its record
// lists, "settings" and "vault" keyed by its record key.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "model/JSONValue.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu::RecordChanges::detail {

struct Row {
    std::string collection;  // the list's name, "settings" or "vault"
    std::string id;          // the row's "id"; "settings" or "vault"
    JSONValue payload;       // the object that is sent
    std::string hash;
    double stamp = 0;  // "updatedAt", else "deletedAt", else 0
};

struct RowTable {
    // By record key, in code-point order; a later row with the same key
    // replaced an earlier one.
    std::map<std::string, Row> rows;
    // Record lists present with a value that is not a list.
    std::set<std::string, std::less<>> unreadableLists;
};

// Throws JSONEncodeError or JSONParseError.
[[nodiscard]] RowTable rows(const VaultSnapshot& snapshot);

// One of the thirty top-level keys whose value is a list of rows.
[[nodiscard]] bool isRecordList(std::string_view key);

}  // namespace vevu::RecordChanges::detail
