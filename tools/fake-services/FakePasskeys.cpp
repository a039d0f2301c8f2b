// The passkey area. Signatures are not verified: this is a development
// service, and an assertion counts when its credential is registered and its
// client data carries a sign-in challenge this service issued.
//
//   POST   /v1/webauthn/authenticate/options  {"email"?} -> {"options": {"challenge", "timeout", "userVerification"}}
//   POST   /v1/webauthn/authenticate          {"response": assertion, "userAgent"} ->
//                                             {"session", "account"}; 401 for an unknown
//                                             credential or a challenge not issued (or used)
//   POST   /v1/webauthn/register/options      (session) {} -> {"options": {"challenge", "rp",
//                                             "user", "excludeCredentials"}}
//   POST   /v1/webauthn/register              (session) {"response": registration} ->
//                                             {"account"} with the passkey listed
//   DELETE /v1/me/passkeys/{id}               (session) -> {"account"}; 404 when the
//                                             account has no such passkey
//
// Control: GET /_fake/passkeys -> {"credentials": {credential id: account id}}.
#include <span>

#include "FakeAccountStore.hpp"
#include "FakeAreas.hpp"
#include "FakePasskeyStore.hpp"
#include "FakeRequestBodies.hpp"
#include "FakeService.hpp"
#include "FakeSignInStore.hpp"
#include "FakeStringMaps.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "platform/crypto/Base64.hpp"

namespace vevu::fake {

namespace {

FakeResponse options(JSONValue options) {
    return FakeResponse::json(JSONObjectBuilder(1).add("options", std::move(options)).build());
}

// The "challenge" of base64url client data JSON; 400 when it has none.
std::string clientDataChallenge(const std::string& clientDataJSON) {
    const auto bytes = crypto::base64::decodeUrl(clientDataJSON);
    const auto json =
        bytes ? JSONValue::tryParse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()))
              : std::nullopt;
    const JSONObject* object = json ? json->objectValue() : nullptr;
    if (!object) answer(FakeResponse::error(400, "\"clientDataJSON\" is not base64url JSON."));
    return member<std::string>(*object, "challenge");
}

// A credential's answer, {"id", "rawId", "type": "public-key", "response"};
// gives the id and the response.
std::pair<std::string, JSONObject> credentialOf(const JSONObject& body) {
    const auto credential = member<JSONObject>(body, "response");
    const auto id = member<std::string>(credential, "id");
    if (member<std::string>(credential, "rawId") != id || member<std::string>(credential, "type") != "public-key" ||
        id.empty()) {
        answer(FakeResponse::error(400, "Not a public-key credential."));
    }
    return {id, member<JSONObject>(credential, "response")};
}

// The account's "passkeys" member, made when missing.
JSONArray& passkeysOf(FakeAccount& account) {
    JSONValue* list = account.fields.find("passkeys");
    if (!list || !list->arrayValue()) list = &account.fields.set("passkeys", JSONValue(JSONArray()));
    return *list->arrayValue();
}

// Whether the listed passkey has that id.
bool passkeyHasId(const JSONValue& passkey, std::string_view credentialId) {
    const JSONObject* fields = passkey.objectValue();
    const JSONValue* id = fields ? fields->find("id") : nullptr;
    return id && id->stringValue() && *id->stringValue() == credentialId;
}

FakeResponse authenticateOptions(FakeRequest& request, FakeState& state, FakePasskeyStore& passkeys) {
    (void)optionalMember<std::string>(request.jsonObjectBody(), "email");
    const std::string challenge = passkeys.issueChallenge(std::nullopt);
    state.markChanged(FakePasskeyStore::kName);
    return options(JSONObjectBuilder(3)
                       .add("challenge", challenge)
                       .add("timeout", 60000.0)
                       .add("userVerification", "preferred")
                       .build());
}

FakeResponse authenticate(FakeRequest& request, FakeState& state, FakePasskeyStore& passkeys) {
    const JSONObject body = request.jsonObjectBody();
    (void)member<std::string>(body, "userAgent");
    const auto [credentialId, signedData] = credentialOf(body);
    for (const char* key : {"authenticatorData", "signature"}) (void)member<std::string>(signedData, key);
    const std::string challenge = clientDataChallenge(member<std::string>(signedData, "clientDataJSON"));

    const std::string* accountId = passkeys.accountOf(credentialId);
    auto& accounts = state.store<FakeAccountStore>(FakeAccountStore::kName);
    FakeAccount* account = accountId ? accounts.find(*accountId) : nullptr;
    if (!account || !passkeys.takeChallenge(challenge, std::nullopt)) {
        return FakeResponse::error(401, "That passkey is not known here.");
    }
    state.markChanged(FakePasskeyStore::kName);
    for (JSONValue& passkey : passkeysOf(*account)) {
        if (passkeyHasId(passkey, credentialId)) passkey.objectValue()->set("lastUsedAt", FakeState::nowMilliseconds());
    }
    state.markChanged(FakeAccountStore::kName);
    return signedIn(state, *account);
}

FakeResponse registerOptions(FakeRequest& request, FakeState& state, FakePasskeyStore& passkeys) {
    const FakeAccount& account = requireAccount(request, state);
    (void)request.jsonObjectBody();
    JSONArray excluded;
    for (const auto& [credentialId, owner] : passkeys.credentials()) {
        if (owner == account.id) excluded.push_back(JSONObjectBuilder(1).add("id", credentialId).build());
    }
    const std::string challenge = passkeys.issueChallenge(account.id);
    state.markChanged(FakePasskeyStore::kName);
    const auto& idBytes = account.id;
    const std::string userId = crypto::base64::encodeUrlUnpadded(
        std::span(reinterpret_cast<const std::uint8_t*>(idBytes.data()), idBytes.size()));
    return options(JSONObjectBuilder(4)
                       .add("challenge", challenge)
                       .add("rp", JSONObjectBuilder(1).add("name", "Vevu (local)").build())
                       .add("user", JSONObjectBuilder(3)
                                        .add("id", userId)
                                        .add("name", account.email)
                                        .add("displayName", account.email)
                                        .build())
                       .add("excludeCredentials", JSONValue(std::move(excluded)))
                       .build());
}

FakeResponse registerPasskey(FakeRequest& request, FakeState& state, FakePasskeyStore& passkeys) {
    FakeAccount& account = requireAccount(request, state);
    const JSONObject body = request.jsonObjectBody();
    const auto [credentialId, created] = credentialOf(body);
    (void)member<std::string>(created, "attestationObject");
    const std::string challenge = clientDataChallenge(member<std::string>(created, "clientDataJSON"));
    if (!passkeys.takeChallenge(challenge, account.id)) {
        return FakeResponse::error(400, "That registration was not asked for.");
    }
    if (passkeys.accountOf(credentialId)) return FakeResponse::error(400, "That passkey is already registered.");
    passkeys.addCredential(credentialId, account.id);
    JSONArray& list = passkeysOf(account);
    list.push_back(JSONObjectBuilder(3)
                       .add("id", credentialId)
                       .add("name", "Passkey " + std::to_string(list.size() + 1))
                       .add("createdAt", FakeState::nowMilliseconds())
                       .build());
    state.markChanged(FakePasskeyStore::kName);
    state.markChanged(FakeAccountStore::kName);
    return accountAnswer(account);
}

FakeResponse deletePasskey(FakeRequest& request, FakeState& state, FakePasskeyStore& passkeys) {
    FakeAccount& account = requireAccount(request, state);
    const std::string credentialId = request.parameter("id");
    const std::string* owner = passkeys.accountOf(credentialId);
    if (!owner || *owner != account.id) return FakeResponse::error(404, "No such passkey.");
    passkeys.removeCredential(credentialId);
    std::erase_if(passkeysOf(account),
                  [&credentialId](const JSONValue& passkey) { return passkeyHasId(passkey, credentialId); });
    state.markChanged(FakePasskeyStore::kName);
    state.markChanged(FakeAccountStore::kName);
    return accountAnswer(account);
}

}  // namespace

void registerPasskeyRoutes(FakeService& service) {
    auto& passkeys = service.state.addStore<FakePasskeyStore>(FakePasskeyStore::kName);
    service.routes.add("POST", "/v1/webauthn/authenticate/options", withStore(passkeys, &authenticateOptions));
    service.routes.add("POST", "/v1/webauthn/authenticate", withStore(passkeys, &authenticate));
    service.routes.add("POST", "/v1/webauthn/register/options", withStore(passkeys, &registerOptions));
    service.routes.add("POST", "/v1/webauthn/register", withStore(passkeys, &registerPasskey));
    service.routes.add("DELETE", "/v1/me/passkeys/{id}", withStore(passkeys, &deletePasskey));

    service.control.add("GET", "/_fake/passkeys", [&passkeys](FakeRequest&, FakeState&) {
        return FakeResponse::json(
            JSONObjectBuilder(1).add("credentials", stringMapJSON(passkeys.credentials())).build());
    });
}

}  // namespace vevu::fake
