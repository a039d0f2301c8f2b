#include "Vevu/services/secrets/SecretServiceSession.hpp"

namespace vevu::secrets {

namespace {

// The main context of one operation, made the thread's default while the
// operation runs.
PrivateContext operationContext() {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    return PrivateContext(context);
}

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

}  // namespace

void ContextRelease::operator()(GMainContext* context) const noexcept {
    // The proxy's signal subscriptions release their data from this
    // context once they are gone: let them, or it is never freed.
    while (g_main_context_iteration(context, FALSE)) {}
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
}

int statusOf(const GError* error) {
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return status::cancelled;
    if (meansNoService(error)) return status::noSecretService;
    return status::notAvailable;
}

// The service's proxy goes before the context it was made on (members go
// in reverse order), on the process's shared connection to the bus, which
// GLib drops when nothing holds it any more, so the next operation
// connects anew.
SecretServiceSession::SecretServiceSession() : context_(operationContext()) {
    GError* failure = nullptr;
    service_.reset(secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_NONE, nullptr, &failure));
    const ErrorHandle error(failure);
}

}  // namespace vevu::secrets
