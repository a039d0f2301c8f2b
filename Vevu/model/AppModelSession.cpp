// The end of a sign-in session the service refused, and the lock it brings.
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "identity/IdentityClientError.hpp"

namespace vevu {

void AppModel::lockVault() {
    stopRecording(false);
    dek.set(std::nullopt);
    clearCatalog();
}

void AppModel::endSession() {
    if (!signedIn.get()) return;
    lockVault();
    resetSyncClocks();
    if (const auto& pending = syncRetry.get()) pending->cancel();
    syncRetry.set(std::nullopt);
    signedIn.set(false);
    keyStore->remove(KeyStore::sessionAccount);
    notice.set(std::string(IdentityClientError::sessionEndedMessage));
}

}  // namespace vevu
