/*
 * Hands one sign-in to the keyring in a single blocking store, with a session of its own, and
 * reports the outcome as a status number.
 */
#include "Vevu/services/secrets/WebCredentials.hpp"

#include <libsecret/secret.h>

#include "Vevu/services/secrets/SecretServiceSession.hpp"

namespace vevu::secrets {

int saveWebCredential(const WebCredential& credential) {
    const SecretServiceSession session;
    if (session.service() == nullptr) return status::noSecretService;
    const AttributeTable attributes(secret_attributes_build(SECRET_SCHEMA_COMPAT_NETWORK, "server",
                                                            credential.server.c_str(), "user", credential.user.c_str(),
                                                            "protocol", credential.protocol.c_str(), nullptr));
    // libsecret builds no table when a value is not valid UTF-8, and the store call needs one.
    if (!attributes) return status::notAvailable;
    // The type "text/plain" matters: secret_value_get_text, with which libsecret clients read
    // passwords, returns nothing for other types.
    const SecretValueHandle secret(
        secret_value_new(credential.password.data(), static_cast<gssize>(credential.password.size()), "text/plain"));
    GError* failure = nullptr;
    const gboolean stored =
        secret_service_store_sync(session.service(), SECRET_SCHEMA_COMPAT_NETWORK, attributes.get(),
                                  SECRET_COLLECTION_DEFAULT, credential.user.c_str(), secret.get(), nullptr, &failure);
    const ErrorHandle error(failure);
    // An error decides the status first, so that a dismissed prompt stays distinct from a plain
    // failure to store.
    if (error) return statusOf(error.get());
    return stored ? status::found : status::notAvailable;
}

}  // namespace vevu::secrets
