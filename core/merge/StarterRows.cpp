/*
 * Decides which starter rows one side has left behind and records their removal as tombstones.
 * orphanedStarters works on the id sets of both sides, and its result is passed to
 * tombstonesForOrphans; erasing the rows themselves is left to the caller.
 */
#include "merge/StarterRows.hpp"

#include <algorithm>

#include "merge/MergeList.hpp"
#include "model/RowIds.hpp"

namespace vevu::VaultMerge {
namespace {

// A side holds rows of its own when one of its ids is no starter id.
bool holdsOwnRows(const IdSet& side, const IdSet& starters) {
    // An empty side has no rows of its own, so it never makes the other side's starter rows
    // orphans.
    return std::ranges::any_of(side.keys(), [&](const std::string& id) { return !starters.contains(id); });
}

}  // namespace

const std::vector<std::string>& starterNoteIds() {
    static const std::vector<std::string> ids = {"note-capture", "note-work", "note-quote", "note-research"};
    return ids;
}

const std::vector<std::string>& starterTodoIds() {
    static const std::vector<std::string> ids = {"todo-research", "todo-clip", "todo-review"};
    return ids;
}

std::vector<std::string> orphanedStarters(const IdSet& local, const IdSet& remote,
                                          const std::vector<std::string>& starterIds) {
    const IdSet starters(starterIds);
    const bool localOwnRows = holdsOwnRows(local, starters);
    const bool remoteOwnRows = holdsOwnRows(remote, starters);
    std::vector<std::string> orphans;
    IdSet seen;
    for (const std::string& id : starterIds) {
        if (!seen.add(id)) continue;
        const bool inLocal = local.contains(id);
        const bool inRemote = remote.contains(id);
        // If local holds note-work and remote holds only a non-starter id, note-work is an orphan;
        // if remote holds only note-quote, neither is.
        if ((inLocal && !inRemote && remoteOwnRows) || (inRemote && !inLocal && localOwnRows)) orphans.push_back(id);
    }
    return orphans;
}

std::vector<Tombstone> tombstonesForOrphans(std::vector<Tombstone> tombs, const std::vector<std::string>& orphans,
                                            double deletedAt) {
    if (orphans.empty()) return tombs;
    const IdSet tombstoned = idsOf(tombs);
    std::vector<Tombstone> added;
    for (const std::string& id : orphans) {
        // An existing tombstone keeps its own time instead of being moved to deletedAt.
        if (!tombstoned.contains(id)) added.emplace_back(id, deletedAt);
    }
    return mergeList(tombs, added, deletionStamp);
}

}  // namespace vevu::VaultMerge
