// The app's secrets at rest on this computer: the production form of the
// model's KeyStore port. Items live in the keyring (the Secret Service);
// only while no Secret Service answers on the session bus do plain items go
// to the private file store, and an item found only there is moved into
// the keyring the first time it is read while one runs.
//
// Every item is addressed by the store's service name and an account. The
// log ("keychain") carries account names and status numbers only
// (SecretBackend.hpp): 0 found, -25300 no such item, -34018 no Secret
// Service, -128 a dismissed unlock prompt.
//
// There is no user presence on this system: nothing can guard a key so that
// only the user's consent releases it, so wrap() refuses and the data key
// is never kept here; the vault opens with the passphrase or the recovery
// code. unwrap() opens what another build may have left.
//
// Reads may wait for a keyring unlock prompt: the model runs them through
// async::offMain (KeychainLaunch.hpp). The store serialises nothing itself;
// its backends do.
#pragma once

#include <atomic>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "Vevu/model/ports/KeyStore.hpp"
#include "Vevu/services/secrets/DeviceKeyStore.hpp"
#include "Vevu/services/secrets/SecretBackend.hpp"
#include "crypto/VaultEnvelope.hpp"
#include "identity/IdentityEndpoints.hpp"

namespace vevu::secrets {

class KeychainStore final : public KeyStore, public DeviceKeyStore {
public:
    static constexpr std::string_view productionService = "app.vevu.macos.vault";

    // productionService, with ".local-services" appended against the
    // development services on this computer.
    [[nodiscard]] static std::string serviceFor(const IdentityEndpoints& endpoints);

    // The store of this login session: the Secret Service on the session
    // bus, and the private folder of PrivateFileBackend::defaultFolder().
    // Owned by the caller: the app's model holds it as its KeyStore.
    [[nodiscard]] static std::unique_ptr<KeychainStore> forSession(const IdentityEndpoints& endpoints);

    // `fallbackFolder` names where the fallback keeps items, for the warning
    // logged when a save lands there.
    KeychainStore(std::string service, std::shared_ptr<SecretBackend> primary, std::shared_ptr<SecretBackend> fallback,
                  std::string fallbackFolder);

    [[nodiscard]] const std::string& service() const noexcept { return service_; }

    // True once a save has landed in the private file store, or a read was
    // answered from it, because no Secret Service answered; false again
    // after a save reaches the keyring. For the app to say so once.
    [[nodiscard]] bool usesFileFallback() const noexcept { return usesFileFallback_.load(); }

    // Throws KeyStoreError(unavailable) and stores nothing: see above.
    void wrap(const SymmetricKey& dek);
    // The data key kept under dekAccount. Throws KeyStoreError unwrapFailed
    // (none kept, or it does not open) or cancelled (a dismissed prompt),
    // or the failures of decoding the envelope, reading the wrapping key
    // and opening the envelope.
    [[nodiscard]] SymmetricKey unwrap();

    // True for a cancelled prompt: KeyStoreError(cancelled), which is what
    // a dismissed keyring prompt becomes.
    [[nodiscard]] static bool isUserCancel(const std::exception_ptr& error) noexcept;

    // DeviceKeyStore: keys kept in the keyring only, under
    // deviceKeyAccountPrefix and a random suffix.
    [[nodiscard]] NewKey create() override;
    [[nodiscard]] crypto::P256PrivateKey restore(std::string_view name) override;

protected:
    std::optional<crypto::SecretString> read(std::string_view account) override;
    void write(std::string_view account, const crypto::SecretString& data) override;
    void erase(std::string_view account) override;

private:
    // A key's item from the keyring (the file store refuses keys). Throws
    // KeyStoreError: cancelled for a dismissed or failed unlock, else
    // unwrapFailed.
    [[nodiscard]] crypto::SecretString loadProtected(std::string_view account);
    void moveToKeyring(std::string_view account, const crypto::SecretString& data);

    std::string service_;
    std::shared_ptr<SecretBackend> primary_;
    std::shared_ptr<SecretBackend> fallback_;
    std::string fallbackFolder_;
    std::atomic<bool> usesFileFallback_{false};
};

}  // namespace vevu::secrets
