/*
 * Turns the identity service's sign-in and account answers from JSON into typed values and, for
 * all but the deletion answer, back again. Deletion takes a longer path: the raw body is first
 * read into a payload whose members are all optional, and decode then weighs them in a fixed order
 * to settle on a receipt or an error.
 */
#include "identity/AccountAnswers.hpp"

#include "identity/IdentityClient.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "platform/text/Trim.hpp"

namespace vevu {

LoginResponse LoginResponse::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return {crypto::SecretString(in.required<std::string>("session")), in.required<VevuAccount>("account")};
}

JSONValue LoginResponse::toJSON() const {
    return JSONObjectBuilder(2).add("session", std::string(session.view())).add("account", account).build();
}

AccountEnvelope AccountEnvelope::fromJSON(const JSONValue& json) {
    return {JSONObjectReader(json).optional<VevuAccount>("account")};
}

JSONValue AccountEnvelope::toJSON() const { return JSONObjectBuilder(1).addIfPresent("account", account).build(); }

IssuedSession IssuedSession::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    std::optional<crypto::SecretString> session;
    if (auto text = in.optional<std::string>("session")) session.emplace(std::move(*text));
    return {std::move(session), in.optional<VevuAccount>("account")};
}

JSONValue IssuedSession::toJSON() const {
    // The token leaves its secret holder as an ordinary string here, so the returned JSON must be
    // kept out of logs like the session itself.
    std::optional<std::string> text;
    if (session) text.emplace(session->view());
    return JSONObjectBuilder(2).addIfPresent("session", text).addIfPresent("account", account).build();
}

AccountDeletionReceipt::Payload AccountDeletionReceipt::Payload::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return {in.optional<bool>("ok"), in.optional<double>("purgeAfter"), in.optional<std::string>("error")};
}

AccountDeletionReceipt AccountDeletionReceipt::decode(std::string_view body) {
    const auto payload = IdentityClient::decodeAnswer<Payload>(body);
    // Looked at before "ok", so a non-blank error wins even over "ok": true. A blank one such as "
    // " is passed over and the other members decide.
    if (payload.error) {
        std::string error = text::trimSpacesAndLineEnds(*payload.error);
        if (!error.empty()) throw IdentityClientError::server(std::move(error));
    }
    // Without "ok", a purge time alone counts as a deletion: {"purgeAfter": 5} gives a receipt, {}
    // throws.
    if (!payload.ok) {
        if (payload.purgeAfter) return {payload.purgeAfter};
        throw IdentityClientError::unreadableAnswer();
    }
    // A receipt may hold no purge time when "ok" is true, while a false "ok" throws even if a time
    // was sent.
    if (*payload.ok) return {payload.purgeAfter};
    throw IdentityClientError::server(std::string(notDeletedMessage));
}

}  // namespace vevu
