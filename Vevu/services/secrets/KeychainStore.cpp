#include "Vevu/services/secrets/KeychainStore.hpp"

#include "Vevu/services/secrets/EnclaveWrap.hpp"
#include "Vevu/services/secrets/KeyAccounts.hpp"
#include "Vevu/services/secrets/PrivateFileBackend.hpp"
#include "Vevu/services/secrets/SecretServiceBackend.hpp"
#include "model/JSONErrors.hpp"
#include "platform/crypto/Base64.hpp"
#include "platform/crypto/CryptoError.hpp"
#include "platform/log/Log.hpp"

namespace vevu::secrets {
namespace {

constexpr log::Logger kKeychainLog("keychain");

std::string accountLine(std::string_view what, std::string_view account, std::string_view after, int status) {
    std::string line(what);
    line.append(" ").append(account).append(after).append(": ").append(std::to_string(status));
    return line;
}

std::string hexOf(const crypto::Bytes& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : bytes) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0f]);
    }
    return text;
}

// What went wrong, for the log: the errors of this tree say what kind of
// failure it was, never what a value held.
std::string describeFailure(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const crypto::CryptoError& failure) {
        return crypto::describe(failure.code());
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "an unknown failure";
    }
}

bool looksLikeBox(std::string_view stored) {
    const auto json = JSONValue::tryParse(stored);
    if (!json) return false;
    try {
        (void)EnclaveWrap::Box::fromJSON(*json);
        return true;
    } catch (const JSONDecodeError&) {
        return false;
    }
}

}  // namespace

std::string KeychainStore::serviceFor(const IdentityEndpoints& endpoints) {
    std::string service(productionService);
    if (endpoints.isLocal()) service.append(".local-services");
    return service;
}

std::unique_ptr<KeychainStore> KeychainStore::forSession(const IdentityEndpoints& endpoints) {
    std::string service = serviceFor(endpoints);
    const auto folder = PrivateFileBackend::defaultFolder(service).value_or(std::filesystem::path());
    auto primary = std::make_shared<SecretServiceBackend>(service);
    auto fallback = std::make_shared<PrivateFileBackend>(folder);
    return std::make_unique<KeychainStore>(std::move(service), std::move(primary), std::move(fallback),
                                           folder.string());
}

KeychainStore::KeychainStore(std::string service, std::shared_ptr<SecretBackend> primary,
                             std::shared_ptr<SecretBackend> fallback, std::string fallbackFolder)
    : service_(std::move(service)),
      primary_(std::move(primary)),
      fallback_(std::move(fallback)),
      fallbackFolder_(std::move(fallbackFolder)) {}

// Reading a plain item: the keyring first; the file store when the keyring
// has no such item or there is no keyring. An item found only in the file
// while a keyring runs moves into the keyring.
std::optional<crypto::SecretString> KeychainStore::read(std::string_view account) {
    SecretRead first = primary_->read(account);
    kKeychainLog.info(accountLine("load", account, "", first.status));
    if (first.status == status::found) return std::move(first.value);
    if (first.status != status::noSuchItem && first.status != status::noSecretService) return std::nullopt;

    SecretRead filed = fallback_->read(account);
    kKeychainLog.info(accountLine("load", account, " from the login keychain", filed.status));
    if (filed.status != status::found || !filed.value) return std::nullopt;
    if (first.status == status::noSuchItem) {
        moveToKeyring(account, *filed.value);
    } else {
        usesFileFallback_ = true;
    }
    return std::move(filed.value);
}

// Each step that fails leaves the file's item where it is.
void KeychainStore::moveToKeyring(std::string_view account, const crypto::SecretString& data) {
    if (primary_->add(account, data) != status::found) return;
    const SecretRead back = primary_->read(account);
    if (back.status != status::found || !back.value || !(*back.value == data)) return;
    (void)fallback_->remove(account);
    kKeychainLog.info("moved " + std::string(account) + " to the data protection keychain");
}

// Saving a plain item: never throws. Without a keyring the item goes to the
// file store, and each time it does the log says where (never the value).
void KeychainStore::write(std::string_view account, const crypto::SecretString& data) {
    (void)fallback_->remove(account);
    (void)primary_->remove(account);
    const int added = primary_->add(account, data);
    if (added == status::found) {
        usesFileFallback_ = false;
        return;
    }
    kKeychainLog.error(accountLine("save", account, "", added));
    if (added != status::noSecretService) return;
    (void)fallback_->remove(account);
    if (fallback_->add(account, data) != status::found) return;
    usesFileFallback_ = true;
    kKeychainLog.notice("save " + std::string(account) + ": no Secret Service on the session bus; kept in " +
                        fallbackFolder_ + " instead");
}

void KeychainStore::erase(std::string_view account) {
    (void)primary_->remove(account);
    (void)fallback_->remove(account);
}

void KeychainStore::wrap(const SymmetricKey& /*dek*/) {
    // Both forms of a wrapped key need the user's presence to guard it (a
    // device key or a keyring item that only a biometric check or the login
    // password releases). Nothing here can ask for it, so no form is
    // written, not even the wrapped key without its guard.
    throw KeyStoreError(KeyStoreError::Kind::unavailable);
}

SymmetricKey KeychainStore::unwrap() {
    const auto stored = load(dekAccount);
    if (!stored) {
        kKeychainLog.error("unwrap: no wrapped key");
        throw KeyStoreError(KeyStoreError::Kind::unwrapFailed);
    }
    if (looksLikeBox(stored->view())) {
        try {
            return EnclaveWrap::unwrap(stored->view(), *this);
        } catch (...) {
            const auto failure = std::current_exception();
            kKeychainLog.error("unwrap: Secure Enclave failed: " + describeFailure(failure));
            throw KeyStoreError(isUserCancel(failure) ? KeyStoreError::Kind::cancelled
                                                      : KeyStoreError::Kind::unwrapFailed);
        }
    }
    kKeychainLog.info("unwrap: keychain biometry path");
    const CipherEnvelope envelope = CipherEnvelope::fromJSON(JSONValue::parse(stored->view()));
    const crypto::SecretString kek = loadProtected(kekAccount);
    const SymmetricKey key(std::span(reinterpret_cast<const std::uint8_t*>(kek.data()), kek.size()));
    return SymmetricKey(Vault::decryptSecret(envelope, key));
}

// The file store never holds a key, so there is nothing to move from it.
crypto::SecretString KeychainStore::loadProtected(std::string_view account) {
    SecretRead found = primary_->read(account);
    if (found.status == status::noSuchItem || found.status == status::noSecretService) {
        found = fallback_->read(account);
    }
    if (found.status == status::found && found.value) return std::move(*found.value);
    if (found.status == status::cancelled || found.status == status::authFailed) {
        throw KeyStoreError(KeyStoreError::Kind::cancelled);
    }
    throw KeyStoreError(KeyStoreError::Kind::unwrapFailed);
}

bool KeychainStore::isUserCancel(const std::exception_ptr& error) noexcept {
    return KeyStoreError::isUserCancel(error);
}

DeviceKeyStore::NewKey KeychainStore::create() {
    auto key = crypto::P256PrivateKey::generate();
    std::string name = std::string(deviceKeyAccountPrefix) + hexOf(Vault::randomBytes(16));
    const crypto::SecureBytes scalar = key.rawScalar();
    const crypto::SecretString value(crypto::base64::encode(scalar));
    const int added = primary_->add(name, value);
    if (added == status::cancelled) throw KeyStoreError(KeyStoreError::Kind::cancelled);
    if (added != status::found) throw KeyStoreError(KeyStoreError::Kind::unavailable);
    return {std::move(name), std::move(key)};
}

crypto::P256PrivateKey KeychainStore::restore(std::string_view name) {
    if (!name.starts_with(deviceKeyAccountPrefix)) throw KeyStoreError(KeyStoreError::Kind::unwrapFailed);
    const crypto::SecretString value = loadProtected(name);
    const auto scalar = crypto::base64::decodeSecret(value.view());
    if (!scalar) throw KeyStoreError(KeyStoreError::Kind::unwrapFailed);
    try {
        return crypto::P256PrivateKey::fromRawScalar(*scalar);
    } catch (const crypto::CryptoError&) {
        throw KeyStoreError(KeyStoreError::Kind::unwrapFailed);
    }
}

}  // namespace vevu::secrets
