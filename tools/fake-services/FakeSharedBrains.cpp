// The shared-brains area of the identity service: the shared brains an
// account belongs to, each with the brain key wrapped for that member, and
// each brain's record log, read in pages after a revision.
//
//   GET /v1/shared-brains[?since=TOKEN]
//       -> {"brains": [views], "pendingInvites": []}
//   GET /v1/shared-brains/{id}/records?after=N[&cursor=C]
//       -> {"head", "records": [...], "cursor"?}, or {"legacy": true} for a
//          brain kept as one whole snapshot
//
// A view is the brain's common view with the member's own "role", "wrap"
// and "unread" laid over it, and its "snapshot": for a paged brain
// {"revision": the log's head, "keyEpoch", "paged": true}, or what a test
// set. The since token of each list request is kept per account (JSON null
// when the request sent none), so tests can read what the client said it
// holds.
//
// A brain made with "membersFromAccess" lists its "members" as they stand:
// each account holding a wrap of the brain key, in account-id order, as
// {"accountId", "email", "role", "wrapPublicJwk"?: its published wrap key}.
//
// Record reads: the latest record of every key written after N (or after
// the cursor's place), in revision order, at most sharedBrains.pageSize a
// page, with a cursor when more follow. Cursors are those of the records
// area: opaque base64 holding "+", "/" and "=", read as a web form reads a
// query. A brain the caller is not a member of answers 404.
//
// Flags:
//   sharedBrains.pageSize      n: records per page (default 100)
//
// Control, under /_fake/shared-brains:
//   GET                    -> {"brains": [{"id", "brain"}], "since": {account: token}}
//   PUT  {id}              {"view", "access": {account: {"role", "wrap"?, "unread"?}},
//                          "snapshot"? (null: none listed), "legacy"?,
//                          "endlessPages"? (every page has a fresh cursor),
//                          "membersFromAccess"? (members listed as they stand)}
//                          -> {"ok": true}: the brain made or replaced, its log kept
//   POST {id}/records      {"records"} -> {"head"}: appended as a member's
//                          device would write them
// Injected errors and hostile pages go through switches on the two paths.
#include <algorithm>

#include "FakeAccountStore.hpp"
#include "FakeAreas.hpp"
#include "FakeLogPaging.hpp"
#include "FakeRequestBodies.hpp"
#include "FakeService.hpp"
#include "FakeSharedBrainStore.hpp"
#include "model/JSONObjectBuilder.hpp"

namespace vevu::fake {

namespace {

constexpr std::size_t kDefaultSharedBrainPageSize = 100;

// The accounts holding the brain key, as the members list shows them.
JSONArray keyHolders(const FakeSharedBrain& brain, const FakeSharedBrainStore& store, FakeState& state) {
    auto& accounts = state.store<FakeAccountStore>(FakeAccountStore::kName);
    JSONArray members;
    for (const auto& [accountId, seen] : brain.access) {
        if (!seen.find("wrap")) continue;
        const FakeAccount* holder = accounts.find(accountId);
        const JSONValue* role = seen.find("role");
        JSONObjectBuilder listed(4);
        listed.add("accountId", accountId)
            .add("email", holder ? holder->email : std::string())
            .add("role", role ? *role : JSONValue("editor"));
        if (const JSONValue* jwk = store.wrapKeyOf(accountId)) listed.add("wrapPublicJwk", *jwk);
        members.push_back(listed.build());
    }
    return members;
}

FakeResponse listBrains(FakeRequest& request, FakeState& state, FakeSharedBrainStore& store) {
    const FakeAccount& account = requireAccount(request, state);
    store.recordSince(account.id, request.queryItem("since"));
    state.markChanged(FakeSharedBrainStore::kName);
    JSONArray views;
    for (const auto& [id, brain] : store.brains()) {
        auto view = brain.listedFor(account.id);
        if (!view) continue;
        if (brain.membersFromAccess) view->objectValue()->set("members", JSONValue(keyHolders(brain, store, state)));
        views.push_back(std::move(*view));
    }
    return FakeResponse::json(
        JSONObjectBuilder(2).add("brains", JSONValue(std::move(views))).add("pendingInvites", JSONArray()).build());
}

FakeResponse readBrainRecords(FakeRequest& request, FakeState& state, FakeSharedBrainStore& store) {
    const FakeAccount& account = requireAccount(request, state);
    const FakeSharedBrain* brain = &store.requireMember(request.parameter("id"), account.id);
    if (brain->legacy) return FakeResponse::json(JSONObjectBuilder(1).add("legacy", true).build());
    std::int64_t place = revisionParameter(request.queryItem("after"));
    if (const auto cursor = request.formQueryItem("cursor")) place = std::max(place, placeOfCursor(*cursor));
    return FakeResponse::json(JSONValue(sharedRecordPage(*brain, place, state)));
}

void registerSharedBrainControl(FakeService& service, FakeSharedBrainStore& store) {
    service.control.add("GET", "/_fake/shared-brains",
                        [&store](FakeRequest&, FakeState&) { return FakeResponse::json(store.save()); });
    service.control.add("PUT", "/_fake/shared-brains/{id}", [&store](FakeRequest& request, FakeState& state) {
        const JSONObject body = request.jsonObjectBody();
        FakeSharedBrain& brain = store.brain(request.parameter("id"));
        brain.view = member<JSONObject>(body, "view");
        brain.access.clear();
        for (const auto& [accountId, seen] : member<JSONObject>(body, "access")) {
            const JSONObject* fields = seen.objectValue();
            if (!fields) answer(FakeResponse::error(400, "\"access\" holds objects."));
            brain.access.emplace(accountId, *fields);
        }
        const JSONValue* snapshot = body.find("snapshot");
        brain.snapshot = snapshot ? std::optional<JSONValue>(*snapshot) : std::nullopt;
        brain.legacy = optionalMember<bool>(body, "legacy").value_or(false);
        brain.endlessPages = optionalMember<bool>(body, "endlessPages").value_or(false);
        brain.membersFromAccess = optionalMember<bool>(body, "membersFromAccess").value_or(false);
        state.markChanged(FakeSharedBrainStore::kName);
        return FakeResponse::json(JSONObjectBuilder(1).add("ok", true).build());
    });
    service.control.add("POST", "/_fake/shared-brains/{id}/records", [&store](FakeRequest& request, FakeState& state) {
        FakeSharedBrain* brain = store.find(request.parameter("id"));
        if (!brain) answer(FakeResponse::error(404, "Shared brain not found."));
        const std::int64_t head = brain->log.append(loggedRecords(request.jsonObjectBody()));
        state.markChanged(FakeSharedBrainStore::kName);
        return FakeResponse::json(JSONObjectBuilder(1).add("head", head).build());
    });
}

}  // namespace

JSONObject sharedRecordPage(const FakeSharedBrain& brain, std::int64_t place, const FakeState& state) {
    const auto pageSize =
        static_cast<std::size_t>(countFlag(state, "sharedBrains.pageSize", 1).value_or(kDefaultSharedBrainPageSize));
    const FakeRecordLog::Slice slice = brain.log.after(place, pageSize);
    JSONArray records;
    for (const FakeLoggedRecord* logged : slice.records) records.emplace_back(logged->record);
    JSONObject page;
    page.append("head", JSONValue(brain.log.head()));
    page.append("records", JSONValue(std::move(records)));
    if (brain.endlessPages) {
        const std::int64_t last = slice.records.empty() ? place : slice.records.back()->revision;
        page.append("cursor", JSONValue(cursorAt(std::max(last, place) + 1)));
    } else if (slice.more) {
        page.append("cursor", JSONValue(cursorAt(slice.records.back()->revision)));
    }
    return page;
}

void registerSharedBrainRoutes(FakeService& service) {
    auto& store = service.state.addStore<FakeSharedBrainStore>(FakeSharedBrainStore::kName);
    service.routes.add("GET", "/v1/shared-brains", withStore(store, &listBrains));
    service.routes.add("GET", "/v1/shared-brains/{id}/records", withStore(store, &readBrainRecords));
    registerSharedBrainControl(service, store);
}

}  // namespace vevu::fake
