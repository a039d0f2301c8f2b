// Where the secret store keeps its items: one value per account under the
// store's service name. Two backends serve the app, the Secret Service
// (SecretServiceBackend) and, only while no Secret Service answers, a
// private folder of files (PrivateFileBackend).
//
// A backend reports what happened as a status number, so the store can
// apply its rules (and log them) the same way over every backend. The
// numbers are those the store's log has always carried.
#pragma once

#include <optional>
#include <string_view>

#include "platform/crypto/SecretString.hpp"

namespace vevu::secrets {

namespace status {
inline constexpr int found = 0;                 // done, or the item was there
inline constexpr int noSuchItem = -25300;       // the backend answered: no item for the account
inline constexpr int noSecretService = -34018;  // nothing answers for the Secret Service on the session bus
inline constexpr int cancelled = -128;          // the user dismissed an unlock prompt
inline constexpr int authFailed = -25293;       // the user could not unlock the keyring
inline constexpr int notAvailable = -25291;     // refused (a key in a plain file) or failed (I/O, the bus)
}  // namespace status

struct SecretRead {
    int status = status::noSuchItem;
    std::optional<crypto::SecretString> value;  // with status::found only
};

class SecretBackend {
public:
    virtual ~SecretBackend() = default;

    // Stores the value under the account, replacing an item already there.
    [[nodiscard]] virtual int add(std::string_view account, const crypto::SecretString& value) = 0;
    [[nodiscard]] virtual SecretRead read(std::string_view account) = 0;
    // noSuchItem when there was none.
    virtual int remove(std::string_view account) = 0;
};

}  // namespace vevu::secrets
