#include "Vevu/services/secrets/SecretServiceBackend.hpp"

#include <libsecret/secret.h>

#include <memory>

namespace vevu::secrets {
namespace {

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

struct GObjectRelease {
    void operator()(gpointer object) const noexcept { g_object_unref(object); }
};
struct ErrorRelease {
    void operator()(GError* error) const noexcept { g_error_free(error); }
};
struct TableRelease {
    void operator()(GHashTable* table) const noexcept { g_hash_table_unref(table); }
};
struct ValueRelease {
    // The library's own release, which clears the secret's memory.
    void operator()(SecretValue* value) const noexcept { secret_value_unref(value); }
};
struct ContextRelease {
    void operator()(GMainContext* context) const noexcept {
        // The proxy's signal subscriptions release their data from this
        // context once they are gone: let them, or it is never freed.
        while (g_main_context_iteration(context, FALSE)) {}
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }
};

using ErrorHandle = std::unique_ptr<GError, ErrorRelease>;
using ServiceHandle = std::unique_ptr<SecretService, GObjectRelease>;
using AttributeTable = std::unique_ptr<GHashTable, TableRelease>;
using SecretValueHandle = std::unique_ptr<SecretValue, ValueRelease>;
using PrivateContext = std::unique_ptr<GMainContext, ContextRelease>;

// The main context of one operation, so that nothing the bus objects attach
// lands on a context of the caller's thread that may never run.
PrivateContext operationContext() {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    return PrivateContext(context);
}

// A failure that means nothing answers for the Secret Service: no bus, or
// nobody owning (or able to start) the service's name.
bool meansNoService(const GError* error) {
    if (error->domain != G_DBUS_ERROR) return false;
    switch (error->code) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_NO_SERVER:
        case G_DBUS_ERROR_DISCONNECTED:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
        case G_DBUS_ERROR_SPAWN_FORK_FAILED:
        case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
        case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
        case G_DBUS_ERROR_SPAWN_FAILED:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
        case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
        case G_DBUS_ERROR_SPAWN_FILE_INVALID: return true;
        default: return false;
    }
}

int statusOf(const GError* error) {
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return status::cancelled;
    if (meansNoService(error)) return status::noSecretService;
    return status::notAvailable;
}

// A Secret Service proxy of its own for one operation, on the login
// session's bus (the process's shared connection to it, which GLib drops
// when nothing holds it any more, so the next operation connects anew). No
// proxy when the bus cannot be reached.
class ServiceSession {
public:
    ServiceSession() {
        GError* failure = nullptr;
        service_.reset(secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_NONE, nullptr, &failure));
        const ErrorHandle error(failure);
    }

    [[nodiscard]] SecretService* service() const noexcept { return service_.get(); }

private:
    PrivateContext context_ = operationContext();
    ServiceHandle service_;
};

AttributeTable itemAttributes(const std::string& service, std::string_view account) {
    const std::string accountText(account);
    return AttributeTable(
        secret_attributes_build(&kVaultSchema, "service", service.c_str(), "account", accountText.c_str(), nullptr));
}

}  // namespace

SecretServiceBackend::SecretServiceBackend(std::string service) : service_(std::move(service)) {}

int SecretServiceBackend::add(std::string_view account, const crypto::SecretString& value) {
    std::lock_guard lock(mutex_);
    const ServiceSession session;
    if (session.service() == nullptr) return status::noSecretService;
    const SecretValueHandle secret(
        secret_value_new(value.data(), static_cast<gssize>(value.size()), "application/octet-stream"));
    const auto attributes = itemAttributes(service_, account);
    const std::string label = "Vevu " + std::string(account);
    GError* failure = nullptr;
    const gboolean stored =
        secret_service_store_sync(session.service(), &kVaultSchema, attributes.get(), SECRET_COLLECTION_DEFAULT,
                                  label.c_str(), secret.get(), nullptr, &failure);
    const ErrorHandle error(failure);
    if (error) return statusOf(error.get());
    return stored ? status::found : status::notAvailable;
}

SecretRead SecretServiceBackend::read(std::string_view account) {
    std::lock_guard lock(mutex_);
    const ServiceSession session;
    if (session.service() == nullptr) return {status::noSecretService, std::nullopt};
    const auto attributes = itemAttributes(service_, account);
    GError* failure = nullptr;
    const SecretValueHandle secret(
        secret_service_lookup_sync(session.service(), &kVaultSchema, attributes.get(), nullptr, &failure));
    const ErrorHandle error(failure);
    if (error) return {statusOf(error.get()), std::nullopt};
    if (!secret) return {status::noSuchItem, std::nullopt};
    gsize length = 0;
    const gchar* bytes = secret_value_get(secret.get(), &length);
    return {status::found, crypto::SecretString(std::string_view(bytes, length))};
}

int SecretServiceBackend::remove(std::string_view account) {
    std::lock_guard lock(mutex_);
    const ServiceSession session;
    if (session.service() == nullptr) return status::noSecretService;
    const auto attributes = itemAttributes(service_, account);
    GError* failure = nullptr;
    const gboolean removed =
        secret_service_clear_sync(session.service(), &kVaultSchema, attributes.get(), nullptr, &failure);
    const ErrorHandle error(failure);
    if (error) return statusOf(error.get());
    return removed ? status::found : status::noSuchItem;
}

}  // namespace vevu::secrets
