// The key store's reads that may wait for a keyring unlock prompt, run off
// the main thread: the task resumes on the main thread with the result, or
// with the same typed failure.
//
//     const LaunchSecrets secrets = co_await readLaunchSecrets(keyStore);
//     const SymmetricKey dek = co_await unwrapOffMain(keychain);
#pragma once

#include <memory>
#include <optional>

#include "Vevu/model/ports/KeyStore.hpp"
#include "Vevu/model/runtime/Task.hpp"
#include "Vevu/services/secrets/KeychainStore.hpp"

namespace vevu::secrets {

// What the app reads from its key store at launch, in this order.
struct LaunchSecrets {
    DeviceSecurityState securityState;
    bool hasWrappedKey = false;
    std::optional<crypto::SecretString> session;
};

[[nodiscard]] async::Task<LaunchSecrets> readLaunchSecrets(std::shared_ptr<KeyStore> store);

// KeychainStore::unwrap() on the runtime's pool.
[[nodiscard]] async::Task<SymmetricKey> unwrapOffMain(std::shared_ptr<KeychainStore> store);

}  // namespace vevu::secrets
