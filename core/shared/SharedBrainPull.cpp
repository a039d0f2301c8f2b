// The poll token and the pull.
#include <algorithm>
#include <exception>
#include <utility>

#include "crypto/WrapKeys.hpp"
#include "merge/VaultRecordSync.hpp"
#include "shared/SharedBrains.hpp"

namespace vevu::SharedBrains {

namespace {

const SharedBrainScope* localScope(const IdMap<const SharedBrainScope*>& byId, const std::string& id) {
    const auto* found = findId(byId, id);
    return found ? *found : nullptr;
}

// Opens the view's key into `result`, or marks the brain locked.
void openKey(const SharedBrainView& view, const std::optional<crypto::P256PrivateKey>& privateKey, PullResult& result) {
    if (view.wrap && privateKey) {
        try {
            SymmetricKey key = WrapKeys::unwrapBrainKey(*view.wrap, *privateKey);
            const IdKey id(view.id);
            result.keys.insert_or_assign(std::string(id.view()), std::move(key));
            return;
        } catch (const std::exception&) {
            // A wrap that does not open leaves the brain locked; its rows are
            // still pulled.
        }
    }
    result.locked.add(view.id);
}

std::optional<SharedBrainScope> copyOf(const SharedBrainScope* scope) {
    return scope ? std::optional<SharedBrainScope>(*scope) : std::nullopt;
}

// The scope of a paged brain after reading its log; the usable scope as it
// was when the read or the merge fails.
std::optional<SharedBrainScope> pulledPaged(const SharedBrainView& view, const SharedBrainSnapshot& snapshot,
                                            const SharedBrainScope* usable, const RecordReader& records) {
    std::optional<SharedBrainRecords> read;
    try {
        read = records(view.id, usable ? usable->revision : 0);
    } catch (...) {  // the reader is the caller's; the pull never throws
        return copyOf(usable);
    }
    if (!read) {
        if (usable) return *usable;
        return SharedBrainScope::fromView(view, 0, VaultSnapshot::empty(), false);
    }
    VaultSnapshot merged;
    try {
        merged = VaultRecordSync::merging(read->records, usable ? usable->rows : VaultSnapshot::empty());
    } catch (const std::exception&) {
        return copyOf(usable);
    }
    return SharedBrainScope::fromView(view, std::max(read->head, snapshot.revision), std::move(merged), true);
}

// The view's metadata and the local check-offs laid over the scope.
SharedBrainScope finished(SharedBrainScope scope, const SharedBrainView& view, const SharedBrainScope* local) {
    scope.token = view.token;
    scope.name = view.name;
    scope.color = view.color;
    scope.emoji = view.emoji;
    scope.role = view.role;
    scope.wrap = view.wrap;
    scope.members = view.members;
    scope.unread = view.unread;
    scope.pendingTodos = local ? local->pendingTodos : std::vector<PendingSharedTodo>{};
    if (view.snapshot) scope.paged = view.snapshot->paged && scope.revision > 0;
    return scope;
}

}  // namespace

std::string since(const std::vector<SharedBrainScope>& scopes) {
    std::vector<const SharedBrainScope*> sorted;
    sorted.reserve(scopes.size());
    for (const SharedBrainScope& scope : scopes) sorted.push_back(&scope);
    // UTF-8 byte order is the order of Unicode scalar values.
    std::ranges::stable_sort(sorted,
                             [](const SharedBrainScope* a, const SharedBrainScope* b) { return a->id < b->id; });
    std::string token;
    for (const SharedBrainScope* scope : sorted) {
        if (!token.empty()) token += ',';
        token += scope->id + ":" + std::to_string(scope->keyEpoch) + ":" + std::to_string(scope->revision);
    }
    return token;
}

PullResult pull(const std::vector<SharedBrainView>& list, const std::vector<SharedBrainScope>& local,
                const std::optional<crypto::P256PrivateKey>& privateKey, const RecordReader& records) {
    const IdMap<const SharedBrainScope*> byId = SharedBrainScope::firstById(local);
    PullResult result;
    for (const SharedBrainView& view : list) {
        openKey(view, privateKey, result);
        const SharedBrainScope* held = localScope(byId, view.id);
        const SharedBrainScope* usable = held && held->keyEpoch == view.keyEpoch ? held : nullptr;
        std::optional<SharedBrainScope> scope;
        if (!view.snapshot) {
            scope = copyOf(usable);
        } else if (!view.snapshot->paged) {
            scope = SharedBrainScope::fromView(view, view.snapshot->revision, view.snapshot->rows, false);
        } else {
            scope = pulledPaged(view, *view.snapshot, usable, records);
        }
        if (scope) result.scopes.push_back(finished(std::move(*scope), view, held));
    }
    return result;
}

}  // namespace vevu::SharedBrains
