// The record-sync state's map of synced rows (record key -> payload hash) kept
// as one on-disk part per collection plus one part for the remaining entries,
// so that a save rewrites only the collections whose rows were pushed or
// pulled. A record key is the collection, a colon and the row id.
//
// Pure functions over values; the parts are written and read by
// VaultFileStore.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/VaultFilePart.hpp"

namespace vevu::SyncedRowFiles {

// Record key -> payload hash.
using SyncedRows = std::map<std::string, std::string>;

// The part of the entries outside the listed collections.
inline constexpr std::string_view rest = "synced";

// "synced." + collection.
[[nodiscard]] std::string name(std::string_view collection);

// The collection a record key belongs to: the text before its first ":",
// leading colons skipped; a key without a colon is its own collection.
[[nodiscard]] std::string_view collectionOf(std::string_view recordKey) noexcept;

// One part per collection in the given order, each a JSON object of that
// collection's entries ("{}" when it has none), then the "synced" part with
// the remaining entries, or null when there is no map at all.
[[nodiscard]] std::vector<VaultFilePart> parts(const std::optional<SyncedRows>& rows,
                                               const std::vector<std::string>& collections);

// The map put back together from the loaded parts. The collections in
// `dropping` (those whose rows could not be restored) are not read, so their
// rows count as never synced. None when the "synced" part is missing, does
// not read as a map of texts, or is null, and when the part of any collection
// not dropped is missing or unreadable: a loss is never reported as a partial
// map. With no collections, the "synced" map alone.
[[nodiscard]] std::optional<SyncedRows> restore(const LoadedParts& loaded, const std::vector<std::string>& collections,
                                                const std::vector<std::string>& dropping);

// The parts that restore would read (the "synced" part and those of the
// collections not dropped) whose files exist but do not read as they must:
// files whose content would be lost if the next save replaced them, to keep
// aside first (VaultFileStore::keepAside). A "synced" part holding null is
// readable.
[[nodiscard]] std::vector<std::string> unreadable(const LoadedParts& loaded,
                                                  const std::vector<std::string>& collections,
                                                  const std::vector<std::string>& dropping);

}  // namespace vevu::SyncedRowFiles
