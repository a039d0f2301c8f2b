// The vault snapshot split into one on-disk part per row collection, so that a
// save rewrites only the collections that changed, and put back together
// after a load. The rest of the snapshot (revision, time, configuration,
// settings, unknown top-level keys) travels in the head.
//
// Pure functions over values; they touch no files. The parts are written and
// read by VaultFileStore.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/VaultSnapshot.hpp"
#include "storage/VaultFilePart.hpp"

namespace vevu {

// The compared value of one row part: the snapshot's collection under `key`
// (typed rows, their raw JSON rows, or the list), and nothing else of it. The
// snapshot is shared, never copied: two values of the same snapshot are equal
// without looking at a row.
struct SnapshotRows {
    VaultSnapshot::CodingKeys key;
    std::shared_ptr<const VaultSnapshot> snapshot;

    friend bool operator==(const SnapshotRows& a, const SnapshotRows& b) {
        return a.key == b.key && (a.snapshot == b.snapshot || a.snapshot->sameField(a.key, *b.snapshot));
    }
};

// One part per row key, in the order of VaultSnapshot::rowKeys, named prefix +
// key. A part's file holds what the whole snapshot document holds under the
// key (the typed rows laid over their raw rows for the five typed
// collections), or "null" when the document leaves the key out; so an empty
// collection is "[]" or "null" depending on the key. Nothing is encoded until
// the store writes the part.
//
// Pass the snapshot by moving it into the pointer: nothing is copied, so this
// is cheap enough to call after every change.
[[nodiscard]] std::vector<VaultFilePart> rowParts(std::shared_ptr<const VaultSnapshot> snapshot,
                                                  std::string_view prefix);

// The snapshot with every row collection at its value in VaultSnapshot::empty
// (typed rows, raw rows and deletion lists): what the head carries.
[[nodiscard]] VaultSnapshot withoutRows(const VaultSnapshot& snapshot);

// Puts back the collections saved by rowParts from the loaded parts and
// returns the row keys it could not restore, in row-key order: a part that is
// missing, that does not read as that collection, or that reads as empty
// although its text is neither "null" nor "[]" (it held rows this build
// cannot read). Those collections keep the value they had. Never throws.
[[nodiscard]] std::vector<std::string> restoreRows(VaultSnapshot& snapshot, std::string_view prefix,
                                                   const LoadedParts& loaded);

// The part names of the row files that exist although restoreRows could not
// restore their keys (`notRestored`): files whose content would be lost if
// the next save replaced them, to keep aside first (VaultFileStore::keepAside).
[[nodiscard]] std::vector<std::string> unreadableRowParts(std::string_view prefix, const LoadedParts& loaded,
                                                          const std::vector<std::string>& notRestored);

}  // namespace vevu
