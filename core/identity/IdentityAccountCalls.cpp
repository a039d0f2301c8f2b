// The signed-in account: passkey registration and removal, the phone number,
// the account itself, its time zone and ingest token, its deletion, and
// signing out.
#include <utility>

#include "identity/AccountDeletion.hpp"
#include "identity/IdentityClient.hpp"
#include "identity/IdentityClientParts.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "platform/text/PercentEncoding.hpp"
#include "storage/AccountTimeZone.hpp"

namespace vevu {

namespace {

constexpr std::string_view kMePath = "/v1/me";
constexpr std::string_view kPasskeysPath = "/v1/me/passkeys/";
constexpr std::string_view kRegisterOptionsPath = "/v1/webauthn/register/options";
constexpr std::string_view kRegisterPath = "/v1/webauthn/register";
constexpr std::string_view kPhoneRequestPath = "/v1/me/phone/request";
constexpr std::string_view kPhoneVerifyPath = "/v1/me/phone/verify";
constexpr std::string_view kPhoneClearPath = "/v1/me/phone/clear";
constexpr std::string_view kIngestRepairPath = "/v1/me/ingest-token/repair";
constexpr std::string_view kLogoutPath = "/v1/logout";

// The shared "{}" body of the POST calls that have nothing to say. It is built on first use and
// handed out by reference, so no call builds its own.
const JSONValue& emptyObject() {
    static const JSONValue empty{JSONObject()};
    return empty;
}

// The account an answer carries; a session without one is no longer signed in.
VevuAccount accountOf(AccountEnvelope envelope) {
    // An answer that decodes well but holds no account is reported just as a 401 is, so callers
    // need one path for a lost session.
    if (!envelope.account) throw IdentityClientError::unauthorized();
    return std::move(*envelope.account);
}

}  // namespace

PasskeyCreationOptions IdentityClient::passkeyRegisterOptions(std::stop_token stop) {
    return sendDecoded<Envelope<PasskeyCreationOptions>>("POST", kRegisterOptionsPath, emptyObject(), true,
                                                         std::move(stop))
        .options;
}

VevuAccount IdentityClient::passkeyRegister(const PasskeyRegistration& registration, std::stop_token stop) {
    const JSONValue body = JSONObjectBuilder(1).add("response", registration).build();
    return accountOf(sendDecoded<AccountEnvelope>("POST", kRegisterPath, body, true, std::move(stop)));
}

VevuAccount IdentityClient::deletePasskey(const std::string& id, std::stop_token stop) {
    // The id must stay one path segment: a "/" in it is escaped to "%2F" instead of starting a new
    // segment. "-" and "_" are kept as they are, and an id that cannot be encoded goes in
    // unchanged.
    const std::string segment = text::percentEncodeKeepingAlphanumerics(id, "-_").value_or(id);
    const std::string path = std::string(kPasskeysPath) + segment;
    // This request has no body, hence the nullopt, and the answer of send is decoded in a step of
    // its own.
    return accountOf(decodeAnswer<AccountEnvelope>(send("DELETE", path, std::nullopt, true, false, std::move(stop))));
}

PhoneCodeRequest IdentityClient::requestPhoneCode(const std::string& phone, bool consent, std::stop_token stop) {
    const JSONValue body = JSONObjectBuilder(2).add("phone", phone).add("consent", consent).build();
    return sendDecoded<PhoneCodeRequest>("POST", kPhoneRequestPath, body, true, std::move(stop));
}

VevuAccount IdentityClient::verifyPhoneCode(const std::string& code, std::stop_token stop) {
    const JSONValue body = JSONObjectBuilder(1).add("code", code).build();
    try {
        return accountOf(sendDecoded<AccountEnvelope>("POST", kPhoneVerifyPath, body, true, std::move(stop)));
    } catch (const IdentityClientError& error) {
        // The service's error text could quote the code that was entered, so the error passes
        // through redacting before a caller can show or log it. Other exception types leave
        // unchanged.
        throw error.redacting(code);
    }
}

VevuAccount IdentityClient::clearPhone(std::stop_token stop) {
    return accountOf(sendDecoded<AccountEnvelope>("POST", kPhoneClearPath, emptyObject(), true, std::move(stop)));
}

VevuAccount IdentityClient::me(std::stop_token stop) {
    return accountOf(getDecoded<AccountEnvelope>(kMePath, std::move(stop)));
}

VevuAccount IdentityClient::repairIngestToken(std::stop_token stop) {
    return accountOf(sendDecoded<AccountEnvelope>("POST", kIngestRepairPath, emptyObject(), true, std::move(stop)));
}

VevuAccount IdentityClient::updateTimeZone(const std::string& zone, bool onlyIfEmpty, std::stop_token stop) {
    JSONObjectBuilder body(2);
    body.add("timeZone", zone);
    // The key is left out, not sent as false, when the zone is to be replaced whatever the account
    // holds.
    if (onlyIfEmpty) body.add("timeZoneIfEmpty", true);
    return accountOf(sendDecoded<AccountEnvelope>("PATCH", kMePath, body.build(), true, std::move(stop)));
}

// Asks seedZone whether the account needs a zone and which one. Without one, the given account
// comes back and no request is made; otherwise the account from the service's answer is returned.
VevuAccount IdentityClient::seedTimeZoneIfEmpty(const VevuAccount& account, std::string_view deviceZone,
                                                std::stop_token stop) noexcept {
    try {
        const auto zone = AccountTimeZone::seedZone(account.timeZone, deviceZone);
        if (!zone) return account;
        // The true sends "timeZoneIfEmpty", because `account` may be out of date: another device
        // can have set a zone since it was read.
        return updateTimeZone(*zone, true, std::move(stop));
    } catch (...) {
        // Seeding is a courtesy: the account as it was serves as well.
        return account;
    }
}

// The answer goes to the receipt's own decoder and not through accountOf, so an answer that
// carries no account is not taken here for a lost session.
AccountDeletionReceipt IdentityClient::deleteAccount(std::stop_token stop) {
    std::string body = toJSONText(emptyObject());
    return AccountDeletionReceipt::decode(
        send("POST", AccountDeletion::path, std::move(body), true, false, std::move(stop)));
}

// Signs out locally first and tells the service afterwards, so the client forgets the session even
// when the service cannot be reached.
void IdentityClient::logout(std::stop_token stop) noexcept {
    std::optional<crypto::SecretString> token;
    {
        std::lock_guard lock(mutex_);
        // Taking and clearing the token in one step under the lock means that of two concurrent
        // calls just one gets it and revokes it. The vault account id goes in the same locked
        // step, so the two are dropped together.
        token = std::exchange(sessionToken_, std::nullopt);
        vaultAccountId_.reset();
    }
    // Runs after the lock is released, so a slow exchange does not hold up other users of mutex_.
    if (token) revoke(*token, std::move(stop));
}

// The token comes in as an argument because logout has already cleared the member. The request is
// built by hand and its answer is not mapped, so a refusal by the service raises no error.
void IdentityClient::revoke(const crypto::SecretString& session, std::stop_token stop) const noexcept {
    if (session.empty()) return;
    try {
        const Snapshot state = snapshot();
        const auto url = state.origin.resolve(kLogoutPath);
        if (!url) return;
        http::HttpRequest request;
        request.method = "POST";
        request.url = url->text();
        request.timeoutSeconds = revokeTimeoutSeconds;
        request.maxAnswerBytes = state.limits.maxAnswerBytes;
        request.headers = {{"User-Agent", state.userAgent},
                           {"Authorization", std::string("Bearer ").append(session.view())}};
        (void)state.session->perform(request, std::move(stop));
    } catch (...) {
        // The outcome is not wanted: the session is given up either way.
    }
}

}  // namespace vevu
