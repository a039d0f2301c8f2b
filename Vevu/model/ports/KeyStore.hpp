// The app's secrets at rest on this computer, a port: one item per account
// under the store's service name. The model knows four accounts: the
// wrapped data key, the key that wraps it, the session token of the
// identity service, and the device security state (JSON). Every value is a
// crypto::SecretString from the store to its user and back.
//
// The model calls the public operations, which never fail towards it: an
// item that cannot be read reads as absent, a save that fails is logged
// (the account and the kind of failure, never the value) and dropped, a
// removal that fails is ignored. A backend implements the three protected
// primitives and reports its failures as KeyStoreError; the production
// backend is the Secret Service store, the fake is
// tests/support/FakeKeyStore.hpp.
#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "crypto/DeviceSecurityState.hpp"
#include "platform/crypto/SecretString.hpp"

namespace vevu {

// A failure of the key store.
class KeyStoreError : public std::runtime_error {
public:
    enum class Kind {
        unavailable,   // the store cannot be reached or refused the operation
        unwrapFailed,  // no wrapped key, or it does not open
        cancelled,     // the user or the system cancelled a prompt
    };

    explicit KeyStoreError(Kind kind);
    [[nodiscard]] Kind kind() const noexcept { return kind_; }

    // True when the error is a cancelled prompt.
    [[nodiscard]] static bool isUserCancel(const std::exception_ptr& error) noexcept;

    friend bool operator==(const KeyStoreError& a, const KeyStoreError& b) noexcept { return a.kind_ == b.kind_; }

private:
    Kind kind_;
};

class KeyStore {
public:
    static constexpr std::string_view dekAccount = "wrapped-dek";
    static constexpr std::string_view kekAccount = "wrap-kek";
    static constexpr std::string_view sessionAccount = "session";
    static constexpr std::string_view securityAccount = "security-policy";

    virtual ~KeyStore() = default;

    // The state of the security-policy item; the default state (five
    // minutes, never unlocked, no wrapped key, no gate) when the item is
    // absent, unreadable or does not decode.
    [[nodiscard]] DeviceSecurityState securityState();
    // Whether the wrapped data key's item can be read.
    [[nodiscard]] bool hasWrappedKey();
    // The value of an account's item; absent when there is none or it
    // cannot be read.
    [[nodiscard]] std::optional<crypto::SecretString> load(std::string_view account);
    // Replaces the account's item with the value.
    void save(std::string_view account, const crypto::SecretString& data);
    // Saves the session token under sessionAccount.
    void saveSession(const crypto::SecretString& token);
    // Removes the account's item from everywhere the store keeps it.
    void remove(std::string_view account);
    // Removes the four items: wrapped key, wrapping key, session, security
    // state, in that order.
    void deleteAll();

protected:
    // The value of an account's item, or none. May throw KeyStoreError.
    [[nodiscard]] virtual std::optional<crypto::SecretString> read(std::string_view account) = 0;
    // Replaces the item. May throw KeyStoreError.
    virtual void write(std::string_view account, const crypto::SecretString& data) = 0;
    // Removes the item wherever it is kept; nothing when there is none. May
    // throw KeyStoreError.
    virtual void erase(std::string_view account) = 0;
};

}  // namespace vevu
