// The shared brains this computer keeps: read back at unlock, their keys
// unwrapped with the account's key, opened for the screens.
#include <algorithm>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/state/ListOrderings.hpp"
#include "crypto/WrapKeys.hpp"
#include "model/IdLookup.hpp"
#include "platform/time/Clock.hpp"
#include "shared/SharedBrainStore.hpp"
#include "shared/SharedBrains.hpp"

namespace vevu {

// Rebuilds the in-memory picture of the shared brains from the scopes on disk. The stored scopes
// go into sharedScopes, the account's private key unwraps their keys, and openSharedBrains joins
// the two into the sharedBrains list that lookups by id search. The steps depend on their order,
// since the later ones read the observables the earlier ones set.
SharedBrainStore AppModel::sharedBrainStore() const { return SharedBrainStore(local->folder() / "Shared brains"); }

void AppModel::loadSharedBrains() {
    // Saves are queued, so a load that did not wait for them could read scopes older than the last
    // ones kept and put those back into memory.
    flushSharedBrainSaves();
    setSharedScopes(sharedBrainStore().load());
    refreshSharedFilesOnDevice();
    const SharedBrains::BrainKeys unwrapped = SharedBrains::keys(sharedScopes.get(), openAccountPrivateKey());
    openSharedBrains({unwrapped.begin(), unwrapped.end()});
    syncLocalReminders();
}

std::optional<crypto::P256PrivateKey> AppModel::openAccountPrivateKey() const {
    if (!dek.get() || !vaultConfig.get()) return std::nullopt;
    try {
        return WrapKeys::openAccountPrivateKey(*vaultConfig.get(), *dek.get());
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return std::nullopt;  // no account key, or one that does not open: the brains stay locked
    }
}

void AppModel::openSharedBrains(std::map<std::string, crypto::SymmetricKey> keys) {
    sharedKeys.set(std::move(keys));
    const double now = time::truncateMs(runtime_.clock().nowMillis());
    std::vector<SharedBrainContents> opened;
    opened.reserve(sharedScopes->size());
    for (const SharedBrainScope& scope : sharedScopes.get()) {
        // The table is keyed by canonical ids, as the unwrapping gives them.
        const auto found = sharedKeys->find(std::string(IdKey(scope.id).view()));
        // A scope without a key is opened too, with nullopt in the key's place, so the list has
        // one entry per scope and a locked brain does not drop out of it.
        opened.push_back(
            SharedBrains::open(scope, found == sharedKeys->end() ? std::nullopt : std::optional(found->second), now));
    }
    sharedBrains.set(orderSharedBrains(std::move(opened)));
    // This has to follow the set above, because sharedBrain searches the new list. A window on a
    // brain that is no longer there moves to the stream.
    const WindowSection& section = windowSection.get();
    if (section.kind == WindowSection::Kind::shared && !sharedBrain(section.id)) {
        windowSection.set(WindowSection::of(WindowSection::Kind::stream));
    }
}

std::optional<SharedBrainContents> AppModel::sharedBrain(const std::string& id) const {
    const auto& list = sharedBrains.get();
    const auto found = std::find_if(list.begin(), list.end(), [&](const SharedBrainContents& brain) {
        return IdKey(brain.id).view() == IdKey(id).view();
    });
    if (found == list.end()) return std::nullopt;
    return *found;
}

void AppModel::refreshSharedFilesOnDevice() {
    std::map<std::string, Strings> byBrain;
    for (const auto& [brainId, ids] : sharedBrainStore().fileIdsByBrain(sharedScopes.get())) {
        byBrain.emplace(brainId, Strings(ids.begin(), ids.end()));
    }
    sharedFilesOnDevice.set(std::move(byBrain));
}

}  // namespace vevu
