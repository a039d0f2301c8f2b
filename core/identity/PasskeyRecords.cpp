/*
 * Converts passkey records between the platform's raw bytes, the base64url texts the structs hold,
 * and JSON. Options come in through fromJSON, and their accessors give the bytes and the relying
 * party id a platform call needs. The raw answer then becomes a PasskeyAssertion or a
 * PasskeyRegistration, whose toJSON makes the value to send. Texts are stored as received and
 * decoded on each accessor call, so fromJSON accepts a challenge that is not base64url, and the
 * caller meets it later as empty bytes.
 */
#include "identity/PasskeyRecords.hpp"

#include "identity/ServiceHosts.hpp"
#include "identity/WebAuthnBase64URL.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"

namespace vevu {

namespace {

constexpr std::string_view kPublicKey = "public-key";
constexpr std::string_view kPlatform = "platform";

// Shared by sign-in and registration so that both fall back to the same domain: a passkey is bound
// to the relying party id it was made for. Only an absent id falls back; one that is present but
// empty is returned as it is.
std::string relyingPartyOr(const std::optional<std::string>& id) {
    return id ? *id : std::string(hosts::relyingPartyDomain);
}

}  // namespace

// ---- Sign-in --------------------------------------------------------------

crypto::Bytes PasskeyRequestOptions::challengeData() const { return webauthn::bytesFromBase64URL(challenge); }

std::string PasskeyRequestOptions::relyingPartyId() const { return relyingPartyOr(rpId); }

PasskeyRequestOptions PasskeyRequestOptions::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return {in.required<std::string>("challenge"), in.optional<std::string>("rpId"), in.optional<double>("timeout"),
            in.optional<std::string>("userVerification")};
}

JSONValue PasskeyRequestOptions::toJSON() const {
    return JSONObjectBuilder(4)
        .add("challenge", challenge)
        .addIfPresent("rpId", rpId)
        .addIfPresent("timeout", timeout)
        .addIfPresent("userVerification", userVerification)
        .build();
}

PasskeyAssertion::Response PasskeyAssertion::Response::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    // Position decides which field each value lands in. The first three are all plain strings, so
    // a changed order would compile and put the signature under another name.
    return {in.required<std::string>("clientDataJSON"), in.required<std::string>("authenticatorData"),
            in.required<std::string>("signature"), in.optional<std::string>("userHandle")};
}

JSONValue PasskeyAssertion::Response::toJSON() const {
    return JSONObjectBuilder(4)
        .add("clientDataJSON", clientDataJSON)
        .add("authenticatorData", authenticatorData)
        .add("signature", signature)
        .addIfPresent("userHandle", userHandle)
        .build();
}

PasskeyAssertion PasskeyAssertion::fromPlatform(const crypto::Bytes& credentialId, const crypto::Bytes& clientDataJSON,
                                                const crypto::Bytes& authenticatorData, const crypto::Bytes& signature,
                                                const crypto::Bytes& userHandle) {
    // Encoded once and used for both id and rawId, since JSON has no raw bytes for the latter.
    // Credential bytes 01 02 03 give "AQID" in both.
    const std::string id = webauthn::base64URL(credentialId);
    // userHandle is set even when its bytes are empty, so a record built here writes that key,
    // while one read from JSON may lack it.
    return {id, id, std::string(kPublicKey),
            Response{webauthn::base64URL(clientDataJSON), webauthn::base64URL(authenticatorData),
                     webauthn::base64URL(signature), webauthn::base64URL(userHandle)}};
}

PasskeyAssertion PasskeyAssertion::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    // The type is kept as read, whatever its text; fromPlatform is what sets it to "public-key".
    return {in.required<std::string>("id"), in.required<std::string>("rawId"), in.required<std::string>("type"),
            in.required<Response>("response")};
}

JSONValue PasskeyAssertion::toJSON() const {
    return JSONObjectBuilder(4).add("id", id).add("rawId", rawId).add("type", type).add("response", response).build();
}

// ---- Registration ---------------------------------------------------------

PasskeyCreationOptions::RelyingParty PasskeyCreationOptions::RelyingParty::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return {in.optional<std::string>("id"), in.required<std::string>("name")};
}

JSONValue PasskeyCreationOptions::RelyingParty::toJSON() const {
    return JSONObjectBuilder(2).addIfPresent("id", id).add("name", name).build();
}

PasskeyCreationOptions::User PasskeyCreationOptions::User::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return {in.required<std::string>("id"), in.required<std::string>("name"), in.required<std::string>("displayName")};
}

JSONValue PasskeyCreationOptions::User::toJSON() const {
    return JSONObjectBuilder(3).add("id", id).add("name", name).add("displayName", displayName).build();
}

PasskeyCreationOptions::Descriptor PasskeyCreationOptions::Descriptor::fromJSON(const JSONValue& json) {
    // Just the id is kept, as excludedCredentialIds() needs nothing else. A descriptor read and
    // written again therefore loses its other keys.
    return {JSONObjectReader(json).required<std::string>("id")};
}

JSONValue PasskeyCreationOptions::Descriptor::toJSON() const { return JSONObjectBuilder(1).add("id", id).build(); }

std::string PasskeyCreationOptions::relyingPartyId() const { return relyingPartyOr(rp.id); }

crypto::Bytes PasskeyCreationOptions::challengeData() const { return webauthn::bytesFromBase64URL(challenge); }

crypto::Bytes PasskeyCreationOptions::userIdData() const { return webauthn::bytesFromBase64URL(user.id); }

std::vector<crypto::Bytes> PasskeyCreationOptions::excludedCredentialIds() const {
    std::vector<crypto::Bytes> ids;
    // An absent list and an empty one give the same result here, though toJSON tells them apart:
    // the empty one is written as an empty array.
    if (!excludeCredentials) return ids;
    ids.reserve(excludeCredentials->size());
    // Nothing is filtered out, so positions match the descriptors. Of three ids with the second
    // not base64url, three entries come back and the second is empty; callers have to expect that.
    for (const Descriptor& descriptor : *excludeCredentials) ids.push_back(webauthn::bytesFromBase64URL(descriptor.id));
    return ids;
}

PasskeyCreationOptions PasskeyCreationOptions::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return {in.required<std::string>("challenge"), in.required<RelyingParty>("rp"), in.required<User>("user"),
            in.optional<std::vector<Descriptor>>("excludeCredentials")};
}

JSONValue PasskeyCreationOptions::toJSON() const {
    return JSONObjectBuilder(4)
        .add("challenge", challenge)
        .add("rp", rp)
        .add("user", user)
        .addIfPresent("excludeCredentials", excludeCredentials)
        .build();
}

PasskeyRegistration::Response PasskeyRegistration::Response::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return {in.required<std::string>("clientDataJSON"), in.required<std::string>("attestationObject")};
}

JSONValue PasskeyRegistration::Response::toJSON() const {
    return JSONObjectBuilder(2)
        .add("clientDataJSON", clientDataJSON)
        .add("attestationObject", attestationObject)
        .build();
}

// Members are initialised in the order the struct declares them, not the order written here. id is
// declared before rawId, so rawId copies a finished text; declaring them the other way round would
// copy a string not yet constructed. clientExtensionResults is not named and starts empty.
PasskeyRegistration::PasskeyRegistration(const crypto::Bytes& credentialId, const crypto::Bytes& clientDataJSON,
                                         const crypto::Bytes& attestationObject)
    : id(webauthn::base64URL(credentialId)),
      rawId(id),
      type(kPublicKey),
      authenticatorAttachment(kPlatform),
      response{webauthn::base64URL(clientDataJSON), webauthn::base64URL(attestationObject)} {}

PasskeyRegistration PasskeyRegistration::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    // Filled field by field because the declared constructors keep this struct from being an
    // aggregate, so braces cannot fill it as they do the other records. If a field fails, the
    // exception discards the partly filled record.
    PasskeyRegistration registration;
    registration.id = in.required<std::string>("id");
    registration.rawId = in.required<std::string>("rawId");
    registration.type = in.required<std::string>("type");
    registration.authenticatorAttachment = in.required<std::string>("authenticatorAttachment");
    registration.response = in.required<Response>("response");
    registration.clientExtensionResults = in.required<std::map<std::string, std::string>>("clientExtensionResults");
    return registration;
}

JSONValue PasskeyRegistration::toJSON() const {
    // clientExtensionResults is added even when empty, because fromJSON requires the key; without
    // it a record built from raw values could not be read back.
    return JSONObjectBuilder(6)
        .add("id", id)
        .add("rawId", rawId)
        .add("type", type)
        .add("authenticatorAttachment", authenticatorAttachment)
        .add("response", response)
        .add("clientExtensionResults", clientExtensionResults)
        .build();
}

}  // namespace vevu
