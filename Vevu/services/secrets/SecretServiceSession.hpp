// One operation's reach of the Secret Service, shared by the items the app
// keeps there: a proxy of its own on the login session's bus
// (DBUS_SESSION_BUS_ADDRESS), made on a private main context so that nothing
// the bus objects attach lands on a context of the caller's thread that may
// never run, and the status a libsecret failure stands for.
//
// A proxy per operation means a keyring that starts, stops or restarts
// while the app runs is found again. Blocking: call it off the main thread.
// Only this folder's sources include this header: libsecret is private to
// the folder.
//
//     const SecretServiceSession session;
//     if (session.service() == nullptr) return status::noSecretService;
//     ... secret_service_store_sync(session.service(), ...) ...
//     if (error) return statusOf(error.get());
#pragma once

#include <libsecret/secret.h>

#include <memory>

#include "Vevu/services/secrets/SecretBackend.hpp"

namespace vevu::secrets {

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
    void operator()(GMainContext* context) const noexcept;
};

using ErrorHandle = std::unique_ptr<GError, ErrorRelease>;
using ServiceHandle = std::unique_ptr<SecretService, GObjectRelease>;
using AttributeTable = std::unique_ptr<GHashTable, TableRelease>;
using SecretValueHandle = std::unique_ptr<SecretValue, ValueRelease>;
using PrivateContext = std::unique_ptr<GMainContext, ContextRelease>;

// The status a failure of a Secret Service call stands for: cancelled for
// a dismissed prompt, noSecretService when nothing answers on the bus
// (no bus, or nobody owning or able to start the service's name), else
// notAvailable.
[[nodiscard]] int statusOf(const GError* error);

class SecretServiceSession {
public:
    SecretServiceSession();

    // Null when the bus cannot be reached.
    [[nodiscard]] SecretService* service() const noexcept { return service_.get(); }

private:
    PrivateContext context_;
    ServiceHandle service_;
};

}  // namespace vevu::secrets
