/*
 * Runs blocking key store calls as pool jobs that coroutines await. Each job owns a share of the
 * store, so the store lives until the read ends.
 */
#include "Vevu/services/secrets/KeychainLaunch.hpp"

#include "Vevu/model/runtime/OffMain.hpp"

namespace vevu::secrets {

async::Task<LaunchSecrets> readLaunchSecrets(std::shared_ptr<KeyStore> store) {
    // One job does all three reads in sequence, so they never overlap.
    auto reads = [store = std::move(store)] {
        LaunchSecrets secrets;
        secrets.securityState = store->securityState();
        secrets.hasWrappedKey = store->hasWrappedKey();
        secrets.session = store->load(KeyStore::sessionAccount);
        return secrets;
    };
    co_return co_await async::offMain(reads);
}

async::Task<SymmetricKey> unwrapOffMain(std::shared_ptr<KeychainStore> store) {
    auto opening = [store = std::move(store)] { return store->unwrap(); };
    co_return co_await async::offMain(opening);
}

}  // namespace vevu::secrets
