// The share-links area of the identity service: public links to an
// account's thoughts. The app makes none; it lists a deleted thought's
// links and stops them.
//
//   GET    /v1/shares?noteId=N  -> {"shares": [the account's links whose "noteId" is N]}
//   DELETE /v1/shares/{id}      -> {"ok": true}; 404 for a link the account does not hold
//
// Control, under /_fake/shares:
//   PUT {account}  {"shares": [...]}  the account's links, exactly as given
//   GET {account}  -> {"shares": [...]} the links the account still holds
#include "FakeAccountStore.hpp"
#include "FakeAreas.hpp"
#include "FakeRequestBodies.hpp"
#include "FakeService.hpp"
#include "FakeShareStore.hpp"
#include "model/JSONObjectBuilder.hpp"

namespace vevu::fake {

namespace {

JSONValue sharesAnswer(JSONArray links) {
    return JSONObjectBuilder(1).add("shares", JSONValue(std::move(links))).build();
}

FakeResponse listShares(FakeRequest& request, FakeState& state, FakeShareStore& store) {
    const FakeAccount& account = requireAccount(request, state);
    const auto noteId = request.queryItem("noteId");
    if (!noteId) return FakeResponse::error(400, "\"noteId\" is missing.");
    JSONArray listed;
    for (const JSONValue& link : store.linksOf(account.id)) {
        const JSONValue* linkNote = link.find("noteId");
        if (linkNote && linkNote->stringValue() && *linkNote->stringValue() == *noteId) listed.push_back(link);
    }
    return FakeResponse::json(sharesAnswer(std::move(listed)));
}

FakeResponse stopShare(FakeRequest& request, FakeState& state, FakeShareStore& store) {
    const FakeAccount& account = requireAccount(request, state);
    if (!store.remove(account.id, request.parameter("id"))) return FakeResponse::error(404, "Share not found.");
    state.markChanged(FakeShareStore::kName);
    return FakeResponse::json(JSONObjectBuilder(1).add("ok", true).build());
}

}  // namespace

void registerShareRoutes(FakeService& service) {
    auto& store = service.state.addStore<FakeShareStore>(FakeShareStore::kName);
    service.routes.add("GET", "/v1/shares", withStore(store, &listShares));
    service.routes.add("DELETE", "/v1/shares/{id}", withStore(store, &stopShare));
    service.control.add("PUT", "/_fake/shares/{account}", [&store](FakeRequest& request, FakeState& state) {
        store.setLinks(request.parameter("account"), member<JSONArray>(request.jsonObjectBody(), "shares"));
        state.markChanged(FakeShareStore::kName);
        return FakeResponse::json(JSONObjectBuilder(1).add("ok", true).build());
    });
    service.control.add("GET", "/_fake/shares/{account}", [&store](FakeRequest& request, FakeState&) {
        return FakeResponse::json(sharesAnswer(store.linksOf(request.parameter("account"))));
    });
}

}  // namespace vevu::fake
