/*
 * Stores, looks up and clears items with libsecret's blocking calls. Each operation takes the
 * mutex, opens a session of its own, builds the attributes that address the item, makes one call
 * and turns the outcome into a status. The error is examined before the result, because a null or
 * FALSE result without an error has a meaning of its own.
 */
#include "Vevu/services/secrets/SecretServiceBackend.hpp"

#include <libsecret/secret.h>

#include "Vevu/services/secrets/SecretServiceSession.hpp"

namespace vevu::secrets {
namespace {

// The entry with a null name ends the attribute list. With SECRET_SCHEMA_NONE the schema's name
// takes part in matching, so changing the name or the attributes would leave items already stored
// unfound.
const SecretSchema kVaultSchema = {
    "app.vevu.vault",
    SECRET_SCHEMA_NONE,
    {
        {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
    },
    0,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// The account is copied because a string_view need not end in a zero byte, which c_str()
// guarantees. libsecret duplicates the strings, so the table outlives accountText; the last
// nullptr ends the argument list.
AttributeTable itemAttributes(const std::string& service, std::string_view account) {
    const std::string accountText(account);
    return AttributeTable(
        secret_attributes_build(&kVaultSchema, "service", service.c_str(), "account", accountText.c_str(), nullptr));
}

}  // namespace

SecretServiceBackend::SecretServiceBackend(std::string service) : service_(std::move(service)) {}

int SecretServiceBackend::add(std::string_view account, const crypto::SecretString& value) {
    std::lock_guard lock(mutex_);
    // Declared after the lock and so destroyed before it: the session is closed by the time
    // another operation can enter.
    const SecretServiceSession session;
    if (session.service() == nullptr) return status::noSecretService;
    const SecretValueHandle secret(
        secret_value_new(value.data(), static_cast<gssize>(value.size()), "application/octet-stream"));
    const auto attributes = itemAttributes(service_, account);
    const std::string label = "Vevu " + std::string(account);
    GError* failure = nullptr;
    const gboolean stored =
        secret_service_store_sync(session.service(), &kVaultSchema, attributes.get(), SECRET_COLLECTION_DEFAULT,
                                  label.c_str(), secret.get(), nullptr, &failure);
    // Takes ownership of the error, if there is one, so that it is freed on each return below.
    const ErrorHandle error(failure);
    if (error) return statusOf(error.get());
    return stored ? status::found : status::notAvailable;
}

SecretRead SecretServiceBackend::read(std::string_view account) {
    std::lock_guard lock(mutex_);
    const SecretServiceSession session;
    if (session.service() == nullptr) return {status::noSecretService, std::nullopt};
    const auto attributes = itemAttributes(service_, account);
    GError* failure = nullptr;
    const SecretValueHandle secret(
        secret_service_lookup_sync(session.service(), &kVaultSchema, attributes.get(), nullptr, &failure));
    const ErrorHandle error(failure);
    if (error) return {statusOf(error.get()), std::nullopt};
    // No secret and no error means the service answered and nothing matched.
    if (!secret) return {status::noSuchItem, std::nullopt};
    gsize length = 0;
    // The bytes belong to `secret`, which must stay alive while they are read. The length is
    // passed on because a binary value may contain zero bytes.
    const gchar* bytes = secret_value_get(secret.get(), &length);
    return {status::found, crypto::SecretString(std::string_view(bytes, length))};
}

int SecretServiceBackend::remove(std::string_view account) {
    std::lock_guard lock(mutex_);
    const SecretServiceSession session;
    if (session.service() == nullptr) return status::noSecretService;
    const auto attributes = itemAttributes(service_, account);
    GError* failure = nullptr;
    const gboolean removed =
        secret_service_clear_sync(session.service(), &kVaultSchema, attributes.get(), nullptr, &failure);
    const ErrorHandle error(failure);
    if (error) return statusOf(error.get());
    // FALSE without an error means no item matched.
    return removed ? status::found : status::noSuchItem;
}

}  // namespace vevu::secrets
