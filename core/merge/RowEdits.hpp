// The three-way merge of one row list behind carrying local edits: the
// rows this device added, changed or removed since a base list, carried
// into the pulled list.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/IdLookup.hpp"
#include "model/JSONValue.hpp"
#include "model/TextEquality.hpp"
#include "model/Tombstone.hpp"

namespace vevu::VaultRecordSync::detail {

// For each id, the latest deletion that the pulled side knows and the
// local side does not (the same id deleted at the same time), never below
// 0. By canonical id.
using NewTombstones = std::unordered_map<std::string, double>;

[[nodiscard]] NewTombstones newTombstones(const std::vector<Tombstone>& pulled, const std::vector<Tombstone>& local);

// How a row list is read: its rows' ids (nullptr for an element that takes
// no part) and, for lists whose edits yield to deletions, its rows' stamps.
template <class Row>
struct RowReading {
    const std::string* (*idOf)(const Row&);
    double (*stampOf)(const Row&) = nullptr;  // none: deletions never win
};

template <class Row>
struct KeptEdits {
    // The base and local lists hold the same rows: the pulled list stands
    // and `rows` is empty.
    bool untouched = true;
    std::vector<Row> rows;
    IdSet removed;  // base ids no local row has
    IdSet carried;  // ids of the local rows carried over
};

// The carried local rows first (those the base lacks or holds otherwise,
// in local order, less any a new tombstone at or after its stamp covers),
// then the pulled rows whose id is neither removed nor carried. Of several
// base rows with one id the last counts. Elements without an id are never
// carried and always kept from the pulled list.
template <class Row>
[[nodiscard]] KeptEdits<Row> keepEdits(const std::vector<Row>& base, const std::vector<Row>& local,
                                       const std::vector<Row>& pulled, const RowReading<Row>& reading,
                                       const NewTombstones& deleted) {
    KeptEdits<Row> kept;
    if (base == local) return kept;
    kept.untouched = false;

    std::unordered_map<std::string, const Row*> baseById;
    for (const Row& row : base) {
        if (const std::string* id = reading.idOf(row)) baseById[canonicalText(*id)] = &row;
    }
    IdSet localIds;
    for (const Row& row : local) {
        const std::string* id = reading.idOf(row);
        if (id == nullptr) continue;
        const std::string key = canonicalText(*id);
        localIds.add(key);
        const auto before = baseById.find(key);
        if (before != baseById.end() && *before->second == row) continue;
        if (reading.stampOf != nullptr) {
            const auto deletion = deleted.find(key);
            if (deletion != deleted.end() && deletion->second >= reading.stampOf(row)) continue;
        }
        kept.rows.push_back(row);
        kept.carried.add(key);
    }
    for (const auto& [key, row] : baseById) {
        if (!localIds.contains(key)) kept.removed.add(key);
    }
    for (const Row& row : pulled) {
        const std::string* id = reading.idOf(row);
        if (id != nullptr && (kept.removed.contains(*id) || kept.carried.contains(*id))) continue;
        kept.rows.push_back(row);
    }
    return kept;
}

}  // namespace vevu::VaultRecordSync::detail
