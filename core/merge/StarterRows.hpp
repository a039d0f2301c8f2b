// Starter content: the thoughts and todos a new vault begins with. When one
// copy of the vault still holds a starter row the other copy no longer has,
// while that other copy already holds rows of its own, the user has moved
// on (or deleted it there): the starter row goes, and a tombstone keeps
// other devices from bringing it back.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/IdLookup.hpp"
#include "model/RowOverlay.hpp"
#include "model/Tombstone.hpp"

namespace vevu::VaultMerge {

// The ids of the starter thoughts and of the starter todos, in a fixed order.
[[nodiscard]] const std::vector<std::string>& starterNoteIds();
[[nodiscard]] const std::vector<std::string>& starterTodoIds();

// The starter ids (in the order of `starterIds`, each once) that one side
// holds and the other does not, while that other side holds at least one id
// that is no starter id. An id on both sides or on neither is never one.
[[nodiscard]] std::vector<std::string> orphanedStarters(const IdSet& local, const IdSet& remote,
                                                        const std::vector<std::string>& starterIds);

// The tombstone list once the orphaned starters are removed: unchanged when
// there is none; otherwise one tombstone per id (the latest, the later one
// on equal times), with a new tombstone deleted at `deletedAt` for each
// orphan that had none, after the existing ones.
[[nodiscard]] std::vector<Tombstone> tombstonesForOrphans(std::vector<Tombstone> tombs,
                                                          const std::vector<std::string>& orphans, double deletedAt);

template <class Row>
struct StarterCleanup {
    std::vector<Row> items;
    std::vector<Tombstone> tombs;
};

// Removes from `merged` the starter rows that only one of `local` and
// `remote` holds while the other holds rows of its own (orphanedStarters),
// and adds their tombstones (tombstonesForOrphans). With no such row both
// lists come back exactly as given.
template <IdentifiedRow Row>
[[nodiscard]] StarterCleanup<Row> dropOrphanStarters(std::vector<Row> merged, const std::vector<Row>& local,
                                                     const std::vector<Row>& remote, std::vector<Tombstone> tombs,
                                                     const std::vector<std::string>& starterIds, double deletedAt) {
    const auto idsOf = [](const std::vector<Row>& rows) {
        IdSet ids;
        for (const Row& row : rows) ids.add(row.id);
        return ids;
    };
    const std::vector<std::string> orphans = orphanedStarters(idsOf(local), idsOf(remote), starterIds);
    if (orphans.empty()) return {std::move(merged), std::move(tombs)};
    const IdSet orphaned(orphans);
    std::erase_if(merged, [&](const Row& row) { return orphaned.contains(row.id); });
    return {std::move(merged), tombstonesForOrphans(std::move(tombs), orphans, deletedAt)};
}

}  // namespace vevu::VaultMerge
