// The row table of a snapshot, shared by the operations of RecordChanges:
// the snapshot's JSON read back as a document, and each row of its record
// lists, "settings" and "vault" keyed by its record key.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "merge/VaultRecordSync.hpp"
#include "model/IdLookup.hpp"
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

    [[nodiscard]] bool contains(const std::string& recordKey) const { return rows.contains(recordKey); }
};

// Which rows a table holds.
struct RowChoice {
    // Only the rows of these record keys; every row when null.
    const StringSet* keys = nullptr;
    // Whether each row keeps its payload (a table for its hashes alone
    // leaves them null).
    bool payloads = true;
    // With keys chosen: typed lists whose chosen rows are known written
    // already, as writing the snapshot gives them; those lists are not
    // looked at.
    const VaultRecordSync::WrittenRows* written = nullptr;
};

// The rows of the snapshot's document, each part of the document written
// and checked on its own rather than the whole document as one text. With
// keys chosen, only the parts holding them are written, beside the
// document's head ("updatedAt", "vault", "settings"); a fault in another
// part does not fail the table. Throws JSONEncodeError (a non-finite
// number) or JSONParseError (nesting too deep) for a part that JSON text
// cannot carry.
[[nodiscard]] RowTable rows(const VaultSnapshot& snapshot, const RowChoice& choice = {});

struct HashedTable {
    // Record key -> hash, in code-point order; a later row with the same key
    // replaced an earlier one.
    std::map<std::string, std::string> rows;
    // As in RowTable.
    std::set<std::string, std::less<>> unreadableLists;

    [[nodiscard]] bool contains(const std::string& recordKey) const { return rows.contains(recordKey); }
};

// The rows of rows(snapshot) by their hashes alone: what a synced table is
// made of, and what tells the rows to push. Unless stampedBy is 0 or less,
// only the rows stamped at most then (as Row::stamp). Fails as rows() does.
[[nodiscard]] HashedTable hashedRows(const VaultSnapshot& snapshot, double stampedBy = 0);

// The number of rows the snapshot's long lists hold (its typed lists and
// its people), for sizing and choosing a way through its rows.
[[nodiscard]] std::size_t listedRowCount(const VaultSnapshot& snapshot);

// One of the thirty top-level keys whose value is a list of rows.
[[nodiscard]] bool isRecordList(std::string_view key);

}  // namespace vevu::RecordChanges::detail
