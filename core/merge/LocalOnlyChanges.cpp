/*
 * Answers whether the local side holds a row of its own by testing three pairs of lists in turn,
 * stopping at the first id the remote list lacks.
 */
#include "merge/LocalOnlyChanges.hpp"

#include <algorithm>

#include "model/IdLookup.hpp"
#include "model/RowIds.hpp"

namespace vevu::VaultMerge {
namespace {

template <class Row>
bool holdsIdsOthersLack(const std::vector<Row>& mine, const std::vector<Row>& theirs) {
    // Built once per call, so a local row costs one lookup, not a scan.
    const IdSet theirIds = idsOf(theirs);
    return std::ranges::any_of(mine, [&](const Row& row) { return !theirIds.contains(row.id); });
}

}  // namespace

bool localOnlyChanges(const VaultSnapshot& local, const VaultSnapshot& remote) {
    return holdsIdsOthersLack(local.notes.rows(), remote.notes.rows()) ||
           holdsIdsOthersLack(local.brains.rows(), remote.brains.rows()) ||
           holdsIdsOthersLack(local.todos.rows(), remote.todos.rows());
}

}  // namespace vevu::VaultMerge
