// What members write to a shared brain: todo records put against the
// brain's revision and key epoch, and the mark that they have seen it.
//
//   PUT  /v1/shared-brains/{id}/records  {"baseRevision", "keyEpoch", "records"}
//        -> {"ok": true, "revision": the new head}; every other member's
//           "unread" turns true
//        -> 409 {"conflict": true, "head", "records", "cursor"?, "error"}: the
//           base is behind the head; the first page of the log after it
//        -> 409 {"keyEpoch": the brain's, "error"}: another key epoch
//        -> {"legacy": true}: the brain is kept as one whole snapshot
//   POST /v1/shared-brains/{id}/seen     {"revision"}
//        -> {"unread": whether the log moved past the revision}; the
//           member's "unread" in the list follows
//
// Each record takes the next revision of the brain's log, as in the records
// area. A brain the caller is not a member of answers 404.
#include "FakeAccountStore.hpp"
#include "FakeAreas.hpp"
#include "FakeLogPaging.hpp"
#include "FakeRequestBodies.hpp"
#include "FakeService.hpp"
#include "FakeSharedBrainStore.hpp"
#include "model/JSONObjectBuilder.hpp"

namespace vevu::fake {

namespace {

FakeResponse putBrainRecords(FakeRequest& request, FakeState& state, FakeSharedBrainStore& store) {
    const FakeAccount& account = requireAccount(request, state);
    FakeSharedBrain& brain = store.requireMember(request.parameter("id"), account.id);
    const JSONObject body = request.jsonObjectBody();
    const auto base = member<std::int64_t>(body, "baseRevision");
    const auto keyEpoch = member<std::int64_t>(body, "keyEpoch");
    const std::vector<JSONObject> records = loggedRecords(body);
    if (brain.legacy) return FakeResponse::json(JSONObjectBuilder(1).add("legacy", true).build());
    if (keyEpoch != brain.keyEpoch()) {
        return FakeResponse::json(
            JSONObjectBuilder(2).add("error", "The brain's key changed.").add("keyEpoch", brain.keyEpoch()).build(),
            409);
    }
    if (base < brain.log.head()) {
        JSONObject page = sharedRecordPage(brain, base, state);
        page.set("conflict", JSONValue(true));
        page.set("error", JSONValue(std::string("The brain changed on the server.")));
        return FakeResponse::json(JSONValue(std::move(page)), 409);
    }
    const std::int64_t head = brain.log.append(records);
    for (auto& [memberId, seen] : brain.access) {
        if (memberId != account.id) seen.set("unread", JSONValue(true));
    }
    state.markChanged(FakeSharedBrainStore::kName);
    return FakeResponse::json(JSONObjectBuilder(2).add("ok", true).add("revision", head).build());
}

FakeResponse markSeen(FakeRequest& request, FakeState& state, FakeSharedBrainStore& store) {
    const FakeAccount& account = requireAccount(request, state);
    FakeSharedBrain& brain = store.requireMember(request.parameter("id"), account.id);
    const auto revision = member<std::int64_t>(request.jsonObjectBody(), "revision");
    const bool unread = revision < brain.log.head();
    brain.access.find(account.id)->second.set("unread", JSONValue(unread));
    state.markChanged(FakeSharedBrainStore::kName);
    return FakeResponse::json(JSONObjectBuilder(1).add("unread", unread).build());
}

}  // namespace

void registerSharedBrainWriteRoutes(FakeService& service) {
    auto& store = service.state.store<FakeSharedBrainStore>(FakeSharedBrainStore::kName);
    service.routes.add("PUT", "/v1/shared-brains/{id}/records", withStore(store, &putBrainRecords));
    service.routes.add("POST", "/v1/shared-brains/{id}/seen", withStore(store, &markSeen));
}

}  // namespace vevu::fake
