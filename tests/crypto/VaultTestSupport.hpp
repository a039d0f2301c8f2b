// Helpers shared by the vault cryptography tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "crypto/RecoveryKit.hpp"
#include "crypto/RecoverySecret.hpp"
#include "crypto/VaultEnvelope.hpp"
#include "crypto/VaultKeys.hpp"
#include "crypto/VaultProvisioning.hpp"
#include "crypto/VevuCryptoError.hpp"
#include "model/VaultConfigV2.hpp"
#include "support/HexFixtures.hpp"
#include "support/KeyFixtures.hpp"

namespace vevu::crypto {

// Failure messages show a test's secrets as text.
inline void PrintTo(const SecretString& secret, std::ostream* os) { *os << '"' << secret.view() << '"'; }

}  // namespace vevu::crypto

namespace vevu::fixtures::vault {

using fixtures::fromHex;
using fixtures::keyOf;

inline SymmetricKey keyFromHex(std::string_view hex) { return SymmetricKey(fromHex(hex)); }

// A secret key as the vault writes it: 26 characters of its alphabet.
inline const std::string kSecretKey = "7K3MQ9TX2HVRB5N8ZWC4PLDG6F";

// A test's passphrase or code in the form the vault takes secrets.
inline SecretString secret(std::string_view text) { return SecretString(text); }

// The case of the `Error` the call throws; fails the test when it throws
// nothing or something else.
template <class Error, class Call>
std::optional<typename Error::Kind> errorKindOf(Call&& call) {
    try {
        call();
    } catch (const Error& error) {
        return error.kind();
    } catch (const std::exception& other) {
        ADD_FAILURE() << "unexpected exception: " << other.what();
        return std::nullopt;
    }
    ADD_FAILURE() << "no exception";
    return std::nullopt;
}

// The case of the VevuCryptoError the call throws, as errorKindOf.
template <class Call>
std::optional<VevuCryptoError::Kind> cryptoErrorOf(Call&& call) {
    return errorKindOf<VevuCryptoError>(std::forward<Call>(call));
}

inline std::string readFixture(const std::string& name) {
    std::ifstream in(std::string(VEVU_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What provisioning builds, but with a passphrase count the caller picks, so
// tests of unlocking stay fast. The recovery key uses its fixed count, as
// always.
struct SmallVault {
    SymmetricKey dek;
    VaultConfigV2 config;
    std::string secretKey;
};

inline SmallVault makeSmallVault(std::string_view passphrase, std::int64_t iterations = 1000,
                                 std::string secretKey = std::string(Vault::generateSecretKey().view())) {
    SymmetricKey dek = Vault::generateDek();
    VaultConfigV2 config;
    config.version = 2;
    config.enabled = true;
    config.kdf = "pbkdf2-sha256";
    config.iterations = iterations;
    config.passphraseSalt = Vault::bytesToB64(Vault::randomBytes(16));
    config.recoverySalt = Vault::bytesToB64(Vault::randomBytes(16));
    config.passphraseWrap =
        Vault::wrapDek(dek, Vault::derivePassphraseKek(passphrase, config.passphraseSalt, iterations));
    config.recoveryWrap = Vault::wrapDek(dek, Vault::deriveRecoveryKek(secretKey, config.recoverySalt));
    config.recoveryKitWrap = Vault::wrapRecoveryKit(secretKey, dek);
    config.wrapsUpdatedAt = 1767225600000.0;
    config.verifier = Vault::encrypt(Vault::check, dek);
    return SmallVault{std::move(dek), std::move(config), std::move(secretKey)};
}

}  // namespace vevu::fixtures::vault
