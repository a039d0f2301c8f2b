// The hosted-MCP area of the identity service: which brains AI tools may
// read, the tokens and connections of those tools, and the AI writes waiting
// for the vault. Every route takes the account's bearer session.
//
//   GET    /v1/mcp/settings          -> {"brains": [settings], "tokens": [tokens]}
//   PUT    /v1/mcp/brains/{id}       {"publishShape", "includeBody", "name"} ->
//                                    {"brain": setting}; the setting of that
//                                    brain is replaced (and moves last)
//   POST   /v1/mcp/tokens            {"label", "write", "writeBrainIds"?} ->
//                                    {"token": {..., "secret"}}: the only
//                                    answer that carries the secret
//   PATCH  /v1/mcp/tokens/{id}       {"write": true, "writeBrainIds": list
//                                    or null} or {"write": false} ->
//                                    {"token"}; a read-only token keeps no list
//   PUT    /v1/mcp/tokens/{id}/webhook {"url": text or null} -> {"webhook":
//                                    {"url", "secret"}}, or {"webhook": null}
//                                    once cleared; a new address gets a new
//                                    signing secret
//   DELETE /v1/mcp/tokens/{id}       -> {"revoked": true}
//   GET    /v1/mcp/writes            -> {"writes": [writes as filled]}
//   DELETE /v1/mcp/writes/{id}       -> {"discarded": true}
//
// A body of the wrong shape answers 400 {"error"}; a token or write the
// account does not hold 404 {"error": "Token not found."} or
// {"error": "Pending write not found."}. A token is {"id", "label",
// "createdAt", "canWrite", "writeBrainIds"?, "webhookUrl"?,
// "webhookSecret"?}.
//
// Flags: "mcp.brainRefusal" (text): PUT /v1/mcp/brains answers 409
// {"error": text} without a refusal code and changes nothing, as the
// service does for a brain that may not be published.
//
// Control, under /_fake/mcp/{accountId}:
//   GET                   -> {"brains", "tokens", "writes"} as held
//   POST writes           {"writes": [any JSON, ...]} -> {"count"}: writes
//                         appended exactly as given, wrong types and all
#include <chrono>
#include <cmath>

#include "FakeAccountStore.hpp"
#include "FakeAreas.hpp"
#include "FakeMCPStore.hpp"
#include "FakeRequestBodies.hpp"
#include "FakeService.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"

namespace vevu::fake {
namespace {

constexpr std::string_view kTokenNotFound = "Token not found.";
constexpr std::string_view kWriteNotFound = "Pending write not found.";

double nowMilliseconds() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::floor(std::chrono::duration<double, std::milli>(now).count());
}

FakeMCPAccount& callerArea(const FakeRequest& request, FakeState& state, FakeMCPStore& store) {
    return store.account(requireAccount(request, state).id);
}

JSONObject& requireToken(FakeMCPAccount& area, const FakeRequest& request) {
    JSONObject* token = FakeMCPAccount::find(area.tokens, "id", request.parameter("id"));
    if (!token) answer(FakeResponse::error(404, kTokenNotFound));
    return *token;
}

FakeResponse tokenAnswer(const JSONObject& token) {
    return FakeResponse::json(JSONObjectBuilder(1).add("token", JSONValue(token)).build());
}

FakeResponse settings(FakeRequest& request, FakeState& state, FakeMCPStore& store) {
    const FakeMCPAccount& area = callerArea(request, state, store);
    const JSONValue held = area.toJSON();
    return FakeResponse::json(
        JSONObjectBuilder(2).add("brains", *held.find("brains")).add("tokens", *held.find("tokens")).build());
}

FakeResponse setBrain(FakeRequest& request, FakeState& state, FakeMCPStore& store) {
    FakeMCPAccount& area = callerArea(request, state, store);
    const JSONObject body = request.jsonObjectBody();
    const std::string brainId = request.parameter("id");
    JSONObject setting = JSONObjectBuilder(5)
                             .add("brainId", brainId)
                             .add("name", member<std::string>(body, "name"))
                             .add("publishShape", member<bool>(body, "publishShape"))
                             .add("includeBody", member<bool>(body, "includeBody"))
                             .add("updatedAt", nowMilliseconds())
                             .takeObject();
    if (const JSONValue* refusal = state.flag("mcp.brainRefusal"); refusal && refusal->stringValue()) {
        return FakeResponse::error(409, *refusal->stringValue());
    }
    std::erase_if(area.brains, [&brainId](const JSONObject& entry) {
        const JSONValue* id = entry.find("brainId");
        return id && id->stringValue() && *id->stringValue() == brainId;
    });
    area.brains.push_back(setting);
    state.markChanged(FakeMCPStore::kName);
    return FakeResponse::json(JSONObjectBuilder(1).add("brain", JSONValue(std::move(setting))).build());
}

FakeResponse createToken(FakeRequest& request, FakeState& state, FakeMCPStore& store) {
    FakeMCPAccount& area = callerArea(request, state, store);
    const JSONObject body = request.jsonObjectBody();
    const auto label = member<std::string>(body, "label");
    const bool write = member<bool>(body, "write");
    const auto brains = optionalMember<std::vector<std::string>>(body, "writeBrainIds");
    JSONObject token = JSONObjectBuilder(5)
                           .add("id", FakeState::newId("mcptok"))
                           .add("label", label)
                           .add("createdAt", nowMilliseconds())
                           .add("canWrite", write)
                           .addIfPresent("writeBrainIds", write ? brains : std::nullopt)
                           .takeObject();
    area.tokens.insert(area.tokens.begin(), token);
    state.markChanged(FakeMCPStore::kName);
    token.append("secret", "vevu_mcp_" + FakeState::newToken());
    return tokenAnswer(token);
}

FakeResponse setTokenWrite(FakeRequest& request, FakeState& state, FakeMCPStore& store) {
    JSONObject& token = requireToken(callerArea(request, state, store), request);
    const JSONObject body = request.jsonObjectBody();
    const bool write = member<bool>(body, "write");
    token.set("canWrite", write);
    token.erase("writeBrainIds");
    if (write) {
        // A write token says which brains: a list, or null for every brain.
        if (!body.contains("writeBrainIds")) {
            return FakeResponse::error(400, "\"writeBrainIds\" is missing.");
        }
        if (auto brains = optionalMember<std::vector<std::string>>(body, "writeBrainIds")) {
            token.set("writeBrainIds", encodeJSON(*brains));
        }
    }
    state.markChanged(FakeMCPStore::kName);
    return tokenAnswer(token);
}

FakeResponse saveWebhook(FakeRequest& request, FakeState& state, FakeMCPStore& store) {
    JSONObject& token = requireToken(callerArea(request, state, store), request);
    const JSONObject body = request.jsonObjectBody();
    if (!body.contains("url")) return FakeResponse::error(400, "\"url\" is missing.");
    const auto url = optionalMember<std::string>(body, "url");
    token.erase("webhookUrl");
    token.erase("webhookSecret");
    state.markChanged(FakeMCPStore::kName);
    if (!url) return FakeResponse::json(JSONObjectBuilder(1).add("webhook", JSONValue()).build());
    if (!url->starts_with("https://") && !url->starts_with("http://")) {
        return FakeResponse::error(400, "Use an http or https URL.");
    }
    const std::string secret = "whsec_" + FakeState::newToken();
    token.set("webhookUrl", *url);
    token.set("webhookSecret", secret);
    return FakeResponse::json(JSONObjectBuilder(1)
                                  .add("webhook", JSONObjectBuilder(2).add("url", *url).add("secret", secret).build())
                                  .build());
}

FakeResponse revokeToken(FakeRequest& request, FakeState& state, FakeMCPStore& store) {
    FakeMCPAccount& area = callerArea(request, state, store);
    const std::string id = *requireToken(area, request).find("id")->stringValue();
    std::erase_if(area.tokens, [&id](const JSONObject& entry) { return *entry.find("id") == JSONValue(id); });
    state.markChanged(FakeMCPStore::kName);
    return FakeResponse::json(JSONObjectBuilder(1).add("revoked", true).build());
}

FakeResponse discardWrite(FakeRequest& request, FakeState& state, FakeMCPStore& store) {
    FakeMCPAccount& area = callerArea(request, state, store);
    if (area.discardWrite(request.parameter("id")) == 0) return FakeResponse::error(404, kWriteNotFound);
    state.markChanged(FakeMCPStore::kName);
    return FakeResponse::json(JSONObjectBuilder(1).add("discarded", true).build());
}

// The area of the account named in a control path; 404 when there is none.
FakeMCPAccount& controlArea(const FakeRequest& request, FakeState& state, FakeMCPStore& store) {
    const FakeAccount* account = state.store<FakeAccountStore>(FakeAccountStore::kName).find(request.parameter("id"));
    if (!account) answer(FakeResponse::error(404, "No such account."));
    return store.account(account->id);
}

FakeResponse heldArea(FakeRequest& request, FakeState& state, FakeMCPStore& store) {
    return FakeResponse::json(controlArea(request, state, store).toJSON());
}

FakeResponse queueWrites(FakeRequest& request, FakeState& state, FakeMCPStore& store) {
    FakeMCPAccount& area = controlArea(request, state, store);
    for (JSONValue& write : member<std::vector<JSONValue>>(request.jsonObjectBody(), "writes")) {
        area.writes.push_back(std::move(write));
    }
    state.markChanged(FakeMCPStore::kName);
    return FakeResponse::json(JSONObjectBuilder(1).add("count", static_cast<std::int64_t>(area.writes.size())).build());
}

FakeResponse pendingWrites(FakeRequest& request, FakeState& state, FakeMCPStore& store) {
    const FakeMCPAccount& area = callerArea(request, state, store);
    return FakeResponse::json(JSONObjectBuilder(1).add("writes", JSONValue(JSONArray(area.writes))).build());
}

}  // namespace

void registerMCPRoutes(FakeService& service) {
    auto& store = service.state.addStore<FakeMCPStore>(FakeMCPStore::kName);
    service.routes.add("GET", "/v1/mcp/settings", withStore(store, &settings));
    service.routes.add("PUT", "/v1/mcp/brains/{id}", withStore(store, &setBrain));
    service.routes.add("POST", "/v1/mcp/tokens", withStore(store, &createToken));
    service.routes.add("PATCH", "/v1/mcp/tokens/{id}", withStore(store, &setTokenWrite));
    service.routes.add("PUT", "/v1/mcp/tokens/{id}/webhook", withStore(store, &saveWebhook));
    service.routes.add("DELETE", "/v1/mcp/tokens/{id}", withStore(store, &revokeToken));
    service.routes.add("GET", "/v1/mcp/writes", withStore(store, &pendingWrites));
    service.routes.add("DELETE", "/v1/mcp/writes/{id}", withStore(store, &discardWrite));
    service.control.add("GET", "/_fake/mcp/{id}", withStore(store, &heldArea));
    service.control.add("POST", "/_fake/mcp/{id}/writes", withStore(store, &queueWrites));
}

}  // namespace vevu::fake
