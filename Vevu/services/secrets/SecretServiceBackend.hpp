// The secret store's keyring: the Secret Service on the session bus
// (gnome-keyring, KWallet, KeePassXC), reached through libsecret. Items use
// the schema "app.vevu.vault" with the attributes "service" and "account",
// live in the default collection and hold their values as binary secrets.
//
// Each operation opens its own proxy on the login session's bus
// (DBUS_SESSION_BUS_ADDRESS), so a keyring that starts, stops or restarts
// while the app runs is found again. Calls are serialised. A
// bus that cannot be reached, or on which nobody answers for the Secret
// Service, gives status::noSecretService; an unlock prompt the user
// dismisses gives status::cancelled.
#pragma once

#include <mutex>
#include <string>

#include "Vevu/services/secrets/SecretBackend.hpp"

namespace vevu::secrets {

class SecretServiceBackend final : public SecretBackend {
public:
    explicit SecretServiceBackend(std::string service);

    [[nodiscard]] int add(std::string_view account, const crypto::SecretString& value) override;
    [[nodiscard]] SecretRead read(std::string_view account) override;
    int remove(std::string_view account) override;

private:
    std::string service_;
    std::mutex mutex_;
};

}  // namespace vevu::secrets
