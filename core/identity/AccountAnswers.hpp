// The identity service's answers to the sign-in and account calls. They
// follow the service's plain coding: a required key must be present and not
// null, an optional one may be missing or null (absent), unknown keys are
// ignored, and an absent member is never written as null.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "identity/VevuAccount.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/JSONValue.hpp"
#include "platform/crypto/SecretString.hpp"

namespace vevu {

// A sign-in's result: the new session and its account. The session is a
// bearer token: never logged, held as a secret from the answer on.
struct LoginResponse {
    crypto::SecretString session;
    VevuAccount account;

    // Both keys required.
    static LoginResponse fromJSON(const JSONValue& json);
    [[nodiscard]] JSONValue toJSON() const;

    friend bool operator==(const LoginResponse&, const LoginResponse&) = default;
};

// The answer of the calls that give the account; an absent "account" means
// the session no longer has one.
struct AccountEnvelope {
    std::optional<VevuAccount> account;

    static AccountEnvelope fromJSON(const JSONValue& json);
    [[nodiscard]] JSONValue toJSON() const;
};

// The answer to a request for a sign-in mail: a session and account when the
// service signs in at once, nothing of either when it mailed a link.
struct IssuedSession {
    std::optional<crypto::SecretString> session;
    std::optional<VevuAccount> account;

    static IssuedSession fromJSON(const JSONValue& json);
    [[nodiscard]] JSONValue toJSON() const;
};

// Passkey options as the service wraps them: {"options": {...}}, required.
template <class Options>
struct OptionsEnvelope {
    Options options;

    static OptionsEnvelope fromJSON(const JSONValue& json) {
        return {JSONObjectReader(json).required<Options>("options")};
    }
};

// What the service says of a deleted account: when its data will be purged,
// carried as received.
struct AccountDeletionReceipt {
    // The answer as sent: every member optional.
    struct Payload {
        std::optional<bool> ok;
        std::optional<double> purgeAfter;
        std::optional<std::string> error;

        static Payload fromJSON(const JSONValue& json);
    };

    std::optional<double> purgeAfter;

    // The receipt of an answer body. Fails with IdentityClientError
    // `server`: the unreadable-answer sentence when the body does not read,
    // or has neither "ok" nor "purgeAfter"; the service's "error" text,
    // trimmed, when that is not blank; "Could not delete the account." when
    // "ok" is false.
    [[nodiscard]] static AccountDeletionReceipt decode(std::string_view body);

    static constexpr std::string_view notDeletedMessage = "Could not delete the account.";

    // Both absent, or both present and numerically equal.
    friend bool operator==(const AccountDeletionReceipt&, const AccountDeletionReceipt&) = default;
};

}  // namespace vevu
