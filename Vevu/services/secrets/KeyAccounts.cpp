/*
 * Tells by name alone whether an account holds key material: two exact names, or the device-key
 * prefix.
 */
#include "Vevu/services/secrets/KeyAccounts.hpp"

#include "Vevu/model/ports/KeyStore.hpp"

namespace vevu::secrets {

bool holdsKeyMaterial(std::string_view account) noexcept {
    return account == KeyStore::dekAccount || account == KeyStore::kekAccount ||
           account.starts_with(deviceKeyAccountPrefix);
}

}  // namespace vevu::secrets
