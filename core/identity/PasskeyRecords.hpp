// The passkey (WebAuthn) records exchanged with the identity service: the
// options the service sends for a sign-in or a registration, and what the
// computer's authenticator answers. Every byte value travels as base64url
// text (WebAuthnBase64URL.hpp), unpadded when written here.
//
// JSON: keys are the field names. A required field must be present and not
// null, or the record does not read (JSONDecodeError); an optional one may be
// missing or null and is then absent, and is left out when written, never
// null. Keys that are not fields are ignored and not kept.
//
// The assertion and the registration carry signed data of the user's
// credential: they never reach a log.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/JSONValue.hpp"
#include "platform/crypto/Bytes.hpp"

namespace vevu {

// What the service asks the authenticator to sign for a sign-in.
struct PasskeyRequestOptions {
    std::string challenge;  // base64url of the challenge bytes
    std::optional<std::string> rpId;
    std::optional<double> timeout;                // carried as received
    std::optional<std::string> userVerification;  // carried as received

    // The challenge bytes; empty when the text is not base64url.
    [[nodiscard]] crypto::Bytes challengeData() const;
    // rpId, or the product's web domain when the service names none.
    [[nodiscard]] std::string relyingPartyId() const;

    static PasskeyRequestOptions fromJSON(const JSONValue& json);
    [[nodiscard]] JSONValue toJSON() const;
};

// The authenticator's answer to a sign-in challenge.
struct PasskeyAssertion {
    struct Response {
        std::string clientDataJSON;             // base64url of the raw client data JSON
        std::string authenticatorData;          // base64url
        std::string signature;                  // base64url
        std::optional<std::string> userHandle;  // base64url of the platform's user id

        static Response fromJSON(const JSONValue& json);
        [[nodiscard]] JSONValue toJSON() const;
    };

    std::string id;     // base64url of the credential id
    std::string rawId;  // the same text as id
    std::string type;   // "public-key"
    Response response;

    // From the platform's raw values, each written as base64url.
    [[nodiscard]] static PasskeyAssertion fromPlatform(const crypto::Bytes& credentialId,
                                                       const crypto::Bytes& clientDataJSON,
                                                       const crypto::Bytes& authenticatorData,
                                                       const crypto::Bytes& signature, const crypto::Bytes& userHandle);

    static PasskeyAssertion fromJSON(const JSONValue& json);
    [[nodiscard]] JSONValue toJSON() const;
};

// What the service asks the authenticator to create for a registration.
struct PasskeyCreationOptions {
    struct RelyingParty {
        std::optional<std::string> id;
        std::string name;

        static RelyingParty fromJSON(const JSONValue& json);
        [[nodiscard]] JSONValue toJSON() const;
    };
    struct User {
        std::string id;  // base64url of the user handle
        std::string name;
        std::string displayName;

        static User fromJSON(const JSONValue& json);
        [[nodiscard]] JSONValue toJSON() const;
    };
    // A credential the authenticator must not create again.
    struct Descriptor {
        std::string id;  // base64url of the credential id

        static Descriptor fromJSON(const JSONValue& json);
        [[nodiscard]] JSONValue toJSON() const;
    };

    std::string challenge;  // base64url of the challenge bytes
    RelyingParty rp;
    User user;
    std::optional<std::vector<Descriptor>> excludeCredentials;

    // rp's id when present, else the product's web domain.
    [[nodiscard]] std::string relyingPartyId() const;
    [[nodiscard]] crypto::Bytes challengeData() const;
    [[nodiscard]] crypto::Bytes userIdData() const;
    // One entry per descriptor, in order; an id that is not base64url gives
    // empty bytes at its place. Empty without excludeCredentials.
    [[nodiscard]] std::vector<crypto::Bytes> excludedCredentialIds() const;

    static PasskeyCreationOptions fromJSON(const JSONValue& json);
    [[nodiscard]] JSONValue toJSON() const;
};

// The authenticator's new credential, sent to register it.
struct PasskeyRegistration {
    struct Response {
        std::string clientDataJSON;     // base64url
        std::string attestationObject;  // base64url

        static Response fromJSON(const JSONValue& json);
        [[nodiscard]] JSONValue toJSON() const;
    };

    std::string id;                       // base64url of the new credential id
    std::string rawId;                    // the same text as id
    std::string type;                     // "public-key"
    std::string authenticatorAttachment;  // "platform"
    Response response;
    std::map<std::string, std::string> clientExtensionResults;  // empty when built here

    PasskeyRegistration() = default;
    // A platform credential from its raw values, each written as base64url.
    PasskeyRegistration(const crypto::Bytes& credentialId, const crypto::Bytes& clientDataJSON,
                        const crypto::Bytes& attestationObject);

    static PasskeyRegistration fromJSON(const JSONValue& json);
    [[nodiscard]] JSONValue toJSON() const;
};

}  // namespace vevu
