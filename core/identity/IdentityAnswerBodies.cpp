/*
 * Turns parsed JSON into the small answer bodies, reading each key as optional so that a missing
 * one leaves its field empty.
 */
#include "identity/IdentityAnswerBodies.hpp"

#include "model/JSONObjectReader.hpp"

namespace vevu {

IdentityRefusal IdentityRefusal::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return {in.optional<std::string>("code"), in.optional<std::string>("error")};
}

TooLargeRefusal TooLargeRefusal::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return {in.optional<std::string>("code"), in.optional<std::vector<std::string>>("ids"),
            in.optional<std::string>("error")};
}

RateLimitBody RateLimitBody::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return {in.optional<std::string>("error"), in.optional<double>("retryAfterSeconds")};
}

SyncResponse SyncResponse::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return {in.optional<VaultSnapshot>("snapshot"), in.optional<std::string>("error")};
}

std::optional<std::string> errorTextOf(std::string_view body) {
    const auto response = readBody<SyncResponse>(body);
    // The snapshot is read along with the error, so a body with a good "error" but an unreadable
    // "snapshot" gives no text, and callers use their own wording.
    return response ? response->error : std::nullopt;
}

}  // namespace vevu
