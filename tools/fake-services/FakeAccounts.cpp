// The account area of the identity service: who the bearer session belongs
// to, the account's time zone, phone number and ingest token, its deletion,
// and ending the session. Every route takes a session (401 without one).
//
//   GET   /v1/me                      -> {"account"}
//   PATCH /v1/me                      {"timeZone", "timeZoneIfEmpty"?} -> {"account"}; with
//                                     "timeZoneIfEmpty" true a zone already set is kept
//   POST  /v1/me/phone/request        {"phone", "consent"} -> {"account", "codeBy": "sms"}:
//                                     the number waits as "pendingPhone", its code goes to the
//                                     outbox (GET /_fake/outbox); 400 without consent
//   POST  /v1/me/phone/verify         {"code"} -> {"account"} with the number verified; 400
//                                     for a code that is not the pending one
//   POST  /v1/me/phone/clear          {} -> {"account"} without a number
//   POST  /v1/me/ingest-token/repair  {} -> {"account"} with a new "ingestToken" (the old one
//                                     stops working)
//   POST  /v1/me/delete               {} -> {"ok": true, "purgeAfter"}: the account and every
//                                     session of it are gone
//   POST  /v1/logout                  -> {"ok": true}: the session ends
#include "FakeAccountStore.hpp"
#include "FakeAreas.hpp"
#include "FakeIngestStore.hpp"
#include "FakePasskeyStore.hpp"
#include "FakeRequestBodies.hpp"
#include "FakeService.hpp"
#include "FakeSignInStore.hpp"
#include "model/JSONObjectBuilder.hpp"

namespace vevu::fake {

namespace {

// How long a deleted account's data is said to be kept.
constexpr double kPurgeDelayMilliseconds = 30.0 * 24 * 60 * 60 * 1000;

bool hasText(const FakeAccount& account, std::string_view key) {
    const JSONValue* value = account.fields.find(key);
    const std::string* text = value ? value->stringValue() : nullptr;
    return text && text->find_first_not_of(" \t\r\n") != std::string::npos;
}

FakeResponse updateTimeZone(FakeRequest& request, FakeState& state) {
    FakeAccount& account = requireAccount(request, state);
    const JSONObject body = request.jsonObjectBody();
    const auto zone = member<std::string>(body, "timeZone");
    const bool onlyIfEmpty = optionalMember<bool>(body, "timeZoneIfEmpty").value_or(false);
    if (!onlyIfEmpty || !hasText(account, "timeZone")) {
        account.fields.set("timeZone", zone);
        state.markChanged(FakeAccountStore::kName);
    }
    return accountAnswer(account);
}

FakeResponse requestPhoneCode(FakeRequest& request, FakeState& state) {
    FakeAccount& account = requireAccount(request, state);
    const JSONObject body = request.jsonObjectBody();
    const auto phone = member<std::string>(body, "phone");
    if (!member<bool>(body, "consent")) return FakeResponse::error(400, "Texts need your consent.");
    if (phone.empty()) return FakeResponse::error(400, "Enter a phone number.");
    state.store<FakeSignInStore>(FakeSignInStore::kName).textCode(account.id, phone);
    account.fields.set("pendingPhone", phone);
    state.markChanged(FakeSignInStore::kName);
    state.markChanged(FakeAccountStore::kName);
    return FakeResponse::json(JSONObjectBuilder(2).add("account", account.toJSON()).add("codeBy", "sms").build());
}

FakeResponse verifyPhoneCode(FakeRequest& request, FakeState& state) {
    FakeAccount& account = requireAccount(request, state);
    const auto code = member<std::string>(request.jsonObjectBody(), "code");
    const JSONValue* pending = account.fields.find("pendingPhone");
    if (!pending || !pending->stringValue() ||
        !state.store<FakeSignInStore>(FakeSignInStore::kName).consumeCode(account.id, code)) {
        return FakeResponse::error(400, "That code did not match.");
    }
    account.fields.set("phone", *pending);
    account.fields.set("phoneVerified", true);
    account.fields.erase("pendingPhone");
    state.markChanged(FakeSignInStore::kName);
    state.markChanged(FakeAccountStore::kName);
    return accountAnswer(account);
}

FakeResponse clearPhone(FakeRequest& request, FakeState& state) {
    FakeAccount& account = requireAccount(request, state);
    (void)request.jsonObjectBody();
    for (const char* key : {"phone", "phoneVerified", "pendingPhone"}) account.fields.erase(key);
    state.store<FakeSignInStore>(FakeSignInStore::kName).dropCode(account.id);
    state.markChanged(FakeSignInStore::kName);
    state.markChanged(FakeAccountStore::kName);
    return accountAnswer(account);
}

FakeResponse repairIngestToken(FakeRequest& request, FakeState& state) {
    FakeAccount& account = requireAccount(request, state);
    (void)request.jsonObjectBody();
    account.fields.set("ingestToken", state.store<FakeIngestStore>(FakeIngestStore::kName).issueToken(account.id));
    state.markChanged(FakeIngestStore::kName);
    state.markChanged(FakeAccountStore::kName);
    return accountAnswer(account);
}

FakeResponse deleteAccount(FakeRequest& request, FakeState& state) {
    const std::string accountId = requireAccount(request, state).id;
    (void)request.jsonObjectBody();
    state.store<FakeSignInStore>(FakeSignInStore::kName).forget(accountId);
    state.store<FakePasskeyStore>(FakePasskeyStore::kName).forget(accountId);
    state.store<FakeAccountStore>(FakeAccountStore::kName).remove(accountId);
    for (const char* store : {FakeSignInStore::kName, FakePasskeyStore::kName, FakeAccountStore::kName}) {
        state.markChanged(store);
    }
    return FakeResponse::json(JSONObjectBuilder(2)
                                  .add("ok", true)
                                  .add("purgeAfter", FakeState::nowMilliseconds() + kPurgeDelayMilliseconds)
                                  .build());
}

}  // namespace

void registerAccountRoutes(FakeService& service) {
    auto& accounts = service.state.addStore<FakeAccountStore>(FakeAccountStore::kName);

    service.routes.add("GET", "/v1/me", [](FakeRequest& request, FakeState& state) {
        return accountAnswer(requireAccount(request, state));
    });
    service.routes.add("PATCH", "/v1/me", &updateTimeZone);
    service.routes.add("POST", "/v1/me/phone/request", &requestPhoneCode);
    service.routes.add("POST", "/v1/me/phone/verify", &verifyPhoneCode);
    service.routes.add("POST", "/v1/me/phone/clear", &clearPhone);
    service.routes.add("POST", "/v1/me/ingest-token/repair", &repairIngestToken);
    service.routes.add("POST", "/v1/me/delete", &deleteAccount);

    service.routes.add("POST", "/v1/logout", [&accounts](FakeRequest& request, FakeState& state) {
        requireAccount(request, state);
        accounts.endSession(*request.bearerToken());
        state.markChanged(FakeAccountStore::kName);
        return FakeResponse::json(JSONObjectBuilder().add("ok", true).build());
    });
}

}  // namespace vevu::fake
