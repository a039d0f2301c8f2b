// The key configuration of one vault: everything a client needs, besides the
// passphrase or the recovery secret, to recover the vault data key, plus the
// account's key pair for shared brains. Nothing in it is secret in the
// clear: the data key is present only wrapped under keys derived from the
// passphrase and the recovery secret, and everything else sealed is sealed
// under the data key.
//
// It travels inside the vault snapshot and the synchronised settings. Other
// clients of the same vault may add fields, so every key this build does not
// know is kept in `unknown` and written back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/CipherEnvelope.hpp"
#include "model/JSONValue.hpp"

namespace vevu {

struct VaultConfigV2 {
    std::int64_t version = 0;                       // 2 for records this system creates
    bool enabled = false;                           // true once provisioned; not consulted by the crypto
    std::string kdf;                                // "pbkdf2-sha256"; not consulted when unlocking
    std::int64_t iterations = 0;                    // PBKDF2 count of the passphrase key
    std::string passphraseSalt;                     // standard base64 of 16 bytes
    std::string recoverySalt;                       // standard base64 of 16 bytes
    CipherEnvelope passphraseWrap;                  // the data key under the passphrase key
    CipherEnvelope recoveryWrap;                    // the data key under the recovery key
    std::optional<CipherEnvelope> recoveryKitWrap;  // the raw recovery secret under the data key
    std::optional<JSONObject> wrapPublicJwk;        // the account's public key as a JSON Web Key
    std::optional<CipherEnvelope> wrapPrivateWrap;  // its private JWK text under the data key
    std::optional<double> wrapKeyCreatedAt;         // ms since 1970; carried, never set here
    std::optional<double> wrapsUpdatedAt;           // ms since 1970, whole milliseconds
    CipherEnvelope verifier;                        // the fixed verifier text under the data key
    // Every other top-level key, as received. Decoding never puts one of the
    // fourteen keys above in it; an entry a caller adds under one of them is
    // not written, so it cannot overwrite the field.
    JSONObject unknown;

    // The fourteen keys of the record, in declaration order.
    static constexpr std::string_view knownKeys[] = {"version",        "enabled",         "kdf",
                                                     "iterations",     "passphraseSalt",  "recoverySalt",
                                                     "passphraseWrap", "recoveryWrap",    "recoveryKitWrap",
                                                     "wrapPublicJwk",  "wrapPrivateWrap", "wrapKeyCreatedAt",
                                                     "wrapsUpdatedAt", "verifier"};

    // Required fields must be present, non-null and of their type ("version"
    // and "iterations" integral numbers, "enabled" a bool, the texts strings,
    // the wraps envelope objects); optional ones may be absent or null, and
    // fail when present with another type. Values are not checked beyond
    // their types. Throws JSONDecodeError; nothing is partly read.
    [[nodiscard]] static VaultConfigV2 fromJSON(const JSONValue& json);

    // The fourteen keys in declaration order (absent optional fields write
    // no key), then the unknown keys that are not among them.
    [[nodiscard]] JSONValue toJSON() const;

    // Every field, unknown keys included; texts by canonical equivalence,
    // objects regardless of key order, doubles numerically.
    friend bool operator==(const VaultConfigV2& a, const VaultConfigV2& b);
};

}  // namespace vevu
