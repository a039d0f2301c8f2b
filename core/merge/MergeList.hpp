// Merging two lists of typed rows by id, as two copies of the vault meet.
// The first list is the local one, the second the remote one; where nothing
// else decides, the second list wins.
//
// Merged lists hold ids in first-seen order (the first list's ids in its
// order, then the ids only the second list has); callers rely on one row per
// id, not on that order.
#pragma once

#include <algorithm>
#include <vector>

#include "merge/DeletionTimes.hpp"
#include "merge/RowStamps.hpp"
#include "merge/RowsById.hpp"
#include "model/Tombstone.hpp"

namespace vevu::VaultMerge {

// One row per id of either list. Within one list, of several rows with one
// id the larger stamp wins, the later row on equal stamps. Across the lists
// the first list's row wins only with a strictly larger stamp; equal stamps
// give the second list's row.
template <IdentifiedRow Row, RowStamp<Row> Stamp>
[[nodiscard]] std::vector<Row> mergeList(const std::vector<Row>& first, const std::vector<Row>& second,
                                         const Stamp& stamp) {
    const detail::RowsById<Row> firstById(first, stamp);
    const detail::RowsById<Row> secondById(second, stamp);
    std::vector<Row> merged;
    merged.reserve(firstById.entries().size() + secondById.entries().size());
    for (const auto& mine : firstById.entries()) {
        const auto* theirs = secondById.find(mine.key);
        merged.push_back(!theirs || mine.stamp > theirs->stamp ? *mine.row : *theirs->row);
    }
    for (const auto& theirs : secondById.entries()) {
        if (!firstById.find(theirs.key)) merged.push_back(*theirs.row);
    }
    return merged;
}

// mergeList, then without every row that a tombstone of `deleted` covers:
// a row stays only when its stamp is strictly later than the latest deletion
// of its id. Order of mergeList kept.
template <IdentifiedRow Row, RowStamp<Row> Stamp>
[[nodiscard]] std::vector<Row> mergeTrackedList(const std::vector<Row>& first, const std::vector<Row>& second,
                                                const std::vector<Tombstone>& deleted, const Stamp& stamp) {
    std::vector<Row> merged = mergeList(first, second, stamp);
    const DeletionTimes deletions(deleted);
    std::erase_if(merged, [&](const Row& row) { return !deletions.survives(row.id, stamp(row)); });
    return merged;
}

// The stamp of a tombstone: its deletion time.
[[nodiscard]] inline double deletionStamp(const Tombstone& tomb) { return tomb.deletedAt; }

}  // namespace vevu::VaultMerge
