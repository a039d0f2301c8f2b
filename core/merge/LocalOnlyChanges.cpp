#include "merge/LocalOnlyChanges.hpp"

#include <algorithm>

#include "model/IdLookup.hpp"
#include "model/RowIds.hpp"

namespace vevu::VaultMerge {
namespace {

template <class Row>
bool holdsIdsOthersLack(const std::vector<Row>& mine, const std::vector<Row>& theirs) {
    const IdSet theirIds = idsOf(theirs);
    return std::ranges::any_of(mine, [&](const Row& row) { return !theirIds.contains(row.id); });
}

}  // namespace

bool localOnlyChanges(const VaultSnapshot& local, const VaultSnapshot& remote) {
    return holdsIdsOthersLack(local.notes, remote.notes) || holdsIdsOthersLack(local.brains, remote.brains) ||
           holdsIdsOthersLack(local.todos, remote.todos);
}

}  // namespace vevu::VaultMerge
