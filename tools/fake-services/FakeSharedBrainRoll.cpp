// Invitations and the owner's key roll on shared brains.
//
//   POST /v1/shared-brains/accept   {"token", "wrapPublicJwk"}
//   POST /v1/shared-brains/decline  {"token"}
//        The invitation in a brain's view ("invites") with that "token" and
//        the caller's "email". Accepting marks it "accepted" with the
//        caller's "accountId" and "wrapPublicJwk" and makes the caller a
//        member without a wrap (the owner's device wraps the key later);
//        declining marks it "declined". -> {"ok": true}; 404 for no such
//        invitation; 409 for one already answered.
//   PUT  /v1/me/wrap-key            {"jwk"} -> {"ok": true}: kept per account
//
// Staging a file re-sealed under the next key (owner only; P is
// /v1/shared-brains/{id}/blobs/{attachment}; the fields are "noteId",
// "updatedAt", "keyEpoch", "resealId"):
//   POST P/upload   fields + "byteLength" -> {"upload", "url"}: a ticket of
//                   the blob area, whose storage address takes the bytes;
//                   409 "direct_upload_off" under blobs.directUploadOff
//   POST P/confirm  fields + "upload"     -> {"ok": true}
//   PUT  P          fields + "envelope"   -> {"ok": true}
// The first file of a re-seal id claims the brain's roll. Refusals, in this
// order: another re-seal id holds the roll: 409 "reseal_busy"; the roll of
// this id was let go: 409 "reseal_not_held"; "keyEpoch" is not the brain's
// next: 409 {"keyEpoch": the brain's}.
//
//   PUT  /v1/shared-brains/{id}/members  {"memberEmails", "wraps": [{"accountId",
//        "wrap"}], "snapshot", "keyEpoch", "files", "resealId"}
// Owner only. Refusals: another re-seal id holds the roll: 409
// "reseal_busy"; "keyEpoch" not the next: 409 {"keyEpoch"}; a live
// attachment of the snapshot (in "attachments", not in
// "deletedAttachments") not staged under the re-seal id: 409
// "reseal_files_missing" with "missing", in snapshot order. Otherwise the
// brain takes the new key epoch, the members are exactly the wrapped
// accounts (each keeping its role, new ones "editor") with their new wraps,
// accepted invitations of new members are gone, the log starts again with
// the snapshot's rows (one record per row object of each of its lists), the
// staged files become the brain's files (blob owner sharedBlobOwner) and the
// roll ends. -> {"brain": the brain as the caller's list shows it}
//
// Control: PUT /_fake/shared-brains/{id}/reseal {"id": text or null,
// "held"?} sets the roll under way (null: none), with no files staged.
#include <algorithm>
#include <set>

#include "FakeAccountStore.hpp"
#include "FakeAreas.hpp"
#include "FakeBlobBytes.hpp"
#include "FakeBlobStore.hpp"
#include "FakeLogPaging.hpp"
#include "FakeRequestBodies.hpp"
#include "FakeService.hpp"
#include "FakeSharedBrainStore.hpp"
#include "model/JSONObjectBuilder.hpp"

namespace vevu::fake {

namespace {

const std::string* textAt(const JSONValue& object, std::string_view key) {
    const JSONValue* value = object.find(key);
    return value ? value->stringValue() : nullptr;
}

// ---- Invitations --------------------------------------------------------

// The caller's invitation with the token, and the brain whose view holds it.
struct FoundInvite {
    FakeSharedBrain& brain;
    JSONObject& invite;
};

FoundInvite requireInvite(FakeSharedBrainStore& store, const FakeAccount& account, const std::string& token) {
    for (const auto& [id, listed] : store.brains()) {
        FakeSharedBrain& brain = *store.find(id);
        JSONValue* invites = brain.view.find("invites");
        if (!invites || !invites->arrayValue()) continue;
        for (JSONValue& invite : *invites->arrayValue()) {
            const std::string* inviteToken = textAt(invite, "token");
            const std::string* email = textAt(invite, "email");
            if (invite.objectValue() && inviteToken && *inviteToken == token && email && *email == account.email) {
                return {brain, *invite.objectValue()};
            }
        }
    }
    answer(FakeResponse::error(404, "Invitation not found."));
}

void requireUnanswered(const JSONObject& invite) {
    const JSONValue* status = invite.find("status");
    const std::string* text = status ? status->stringValue() : nullptr;
    if (text && (*text == "accepted" || *text == "declined")) {
        answer(FakeResponse::error(409, "That invitation was already answered."));
    }
}

FakeResponse acceptInvite(FakeRequest& request, FakeState& state, FakeSharedBrainStore& store) {
    const FakeAccount& account = requireAccount(request, state);
    const JSONObject body = request.jsonObjectBody();
    const FoundInvite found = requireInvite(store, account, member<std::string>(body, "token"));
    const auto jwk = member<JSONObject>(body, "wrapPublicJwk");
    requireUnanswered(found.invite);
    found.invite.set("status", JSONValue(std::string("accepted")));
    found.invite.set("accountId", JSONValue(account.id));
    found.invite.set("wrapPublicJwk", JSONValue(jwk));
    found.brain.access.try_emplace(account.id, JSONObject{{"role", JSONValue(std::string("editor"))}});
    state.markChanged(FakeSharedBrainStore::kName);
    return FakeResponse::ok();
}

FakeResponse declineInvite(FakeRequest& request, FakeState& state, FakeSharedBrainStore& store) {
    const FakeAccount& account = requireAccount(request, state);
    const FoundInvite found = requireInvite(store, account, member<std::string>(request.jsonObjectBody(), "token"));
    requireUnanswered(found.invite);
    found.invite.set("status", JSONValue(std::string("declined")));
    state.markChanged(FakeSharedBrainStore::kName);
    return FakeResponse::ok();
}

FakeResponse publishWrapKey(FakeRequest& request, FakeState& state, FakeSharedBrainStore& store) {
    const FakeAccount& account = requireAccount(request, state);
    store.publishWrapKey(account.id, member<JSONObject>(request.jsonObjectBody(), "jwk"));
    state.markChanged(FakeSharedBrainStore::kName);
    return FakeResponse::ok();
}

// ---- The key roll -------------------------------------------------------

FakeSharedBrain& requireOwnedBrain(FakeRequest& request, FakeSharedBrainStore& store, const FakeAccount& account) {
    FakeSharedBrain& brain = store.requireMember(request.parameter("id"), account.id);
    if (brain.roleOf(account.id) != "owner") answer(FakeResponse::error(403, "Only the owner can do that."));
    return brain;
}

void refuseBehind(const FakeSharedBrain& brain) {
    answer(FakeResponse::json(
        JSONObjectBuilder(2).add("error", "The brain's key moved on.").add("keyEpoch", brain.keyEpoch()).build(), 409));
}

void refuseBusy() { answer(FakeResponse::refusal(409, "reseal_busy", "Another device is re-sealing this brain.")); }

// The roll of the re-seal id, claimed for it when no other holds the brain.
FakeReseal& requireRoll(FakeSharedBrain& brain, std::int64_t keyEpoch, const std::string& resealId) {
    if (brain.reseal && brain.reseal->id != resealId && brain.reseal->held) refuseBusy();
    if (brain.reseal && brain.reseal->id == resealId && !brain.reseal->held) {
        answer(FakeResponse::refusal(409, "reseal_not_held", "This re-seal is no longer held."));
    }
    if (keyEpoch != brain.keyEpoch() + 1) refuseBehind(brain);
    if (!brain.reseal || brain.reseal->id != resealId) {
        brain.reseal = FakeReseal{.id = resealId, .held = true, .keyEpoch = keyEpoch, .staged = {}};
    }
    return *brain.reseal;
}

struct StagedFields {
    std::string noteId;
    double updatedAt = 0;
    std::int64_t keyEpoch = 0;
    std::string resealId;

    static StagedFields of(const JSONObject& body) {
        return {member<std::string>(body, "noteId"), member<double>(body, "updatedAt"),
                member<std::int64_t>(body, "keyEpoch"), member<std::string>(body, "resealId")};
    }
};

FakeResponse issueStagingTicket(FakeRequest& request, FakeState& state, FakeSharedBrainStore& store) {
    const FakeAccount& account = requireAccount(request, state);
    FakeSharedBrain& brain = requireOwnedBrain(request, store, account);
    const JSONObject body = request.jsonObjectBody();
    const StagedFields fields = StagedFields::of(body);
    const auto byteLength = member<std::int64_t>(body, "byteLength");
    if (byteLength < 0) return FakeResponse::error(400, "\"byteLength\" is negative.");
    if (state.flagIsTrue("blobs.directUploadOff")) {
        return FakeResponse::refusal(409, "direct_upload_off", "Direct upload is off.");
    }
    requireRoll(brain, fields.keyEpoch, fields.resealId);
    state.markChanged(FakeSharedBrainStore::kName);
    auto& blobs = state.store<FakeBlobStore>(FakeBlobStore::kName);
    const auto opened = blobs.openTicket(
        {sharedBlobOwner(request.parameter("id")), request.parameter("attachment"), fields.noteId, byteLength, {}});
    const auto host = request.header("Host");
    if (!host || host->empty()) return FakeResponse::error(400, "The request names no host.");
    return FakeResponse::json(JSONObjectBuilder(2)
                                  .add("upload", opened.upload)
                                  .add("url", "http://" + *host + "/storage/uploads/" + opened.storageToken)
                                  .build());
}

FakeResponse confirmStaged(FakeRequest& request, FakeState& state, FakeSharedBrainStore& store) {
    const FakeAccount& account = requireAccount(request, state);
    FakeSharedBrain& brain = requireOwnedBrain(request, store, account);
    const JSONObject body = request.jsonObjectBody();
    const StagedFields fields = StagedFields::of(body);
    const auto upload = member<std::string>(body, "upload");
    FakeReseal& roll = requireRoll(brain, fields.keyEpoch, fields.resealId);
    auto& blobs = state.store<FakeBlobStore>(FakeBlobStore::kName);
    FakeUploadTicket* ticket = blobs.ticket(upload);
    const std::string attachmentId = request.parameter("attachment");
    if (!ticket || ticket->accountId != sharedBlobOwner(request.parameter("id")) || ticket->blobId != attachmentId) {
        return FakeResponse::error(404, "No such upload.");
    }
    if (!ticket->received || static_cast<std::int64_t>(ticket->received->size()) != ticket->byteLength ||
        !isBlobBytes(*ticket->received)) {
        return FakeResponse::error(400, "The upload did not arrive whole.");
    }
    roll.staged.insert_or_assign(attachmentId,
                                 FakeBlob::fromBytes(fields.noteId, fields.updatedAt, std::move(*ticket->received)));
    blobs.closeTicket(upload);
    state.markChanged(FakeSharedBrainStore::kName);
    return FakeResponse::ok();
}

FakeResponse putStaged(FakeRequest& request, FakeState& state, FakeSharedBrainStore& store) {
    const FakeAccount& account = requireAccount(request, state);
    FakeSharedBrain& brain = requireOwnedBrain(request, store, account);
    const JSONObject body = request.jsonObjectBody();
    const StagedFields fields = StagedFields::of(body);
    const auto envelope = member<JSONObject>(body, "envelope");
    FakeReseal& roll = requireRoll(brain, fields.keyEpoch, fields.resealId);
    roll.staged.insert_or_assign(request.parameter("attachment"),
                                 FakeBlob::fromEnvelope(fields.noteId, fields.updatedAt, JSONValue(envelope)));
    state.markChanged(FakeSharedBrainStore::kName);
    return FakeResponse::ok();
}

// The ids of the objects of one of the snapshot's lists, in order.
std::vector<std::string> idsIn(const JSONObject& snapshot, std::string_view key) {
    std::vector<std::string> ids;
    const JSONValue* list = snapshot.find(key);
    if (!list || !list->arrayValue()) return ids;
    for (const JSONValue& row : *list->arrayValue()) {
        if (const std::string* id = textAt(row, "id")) ids.push_back(*id);
    }
    return ids;
}

void requireEveryFileStaged(const FakeSharedBrain& brain, const JSONObject& snapshot, const std::string& resealId) {
    const std::vector<std::string> deleted = idsIn(snapshot, "deletedAttachments");
    const std::set<std::string> gone(deleted.begin(), deleted.end());
    const bool ours = brain.reseal && brain.reseal->id == resealId;
    JSONArray missing;
    for (const std::string& id : idsIn(snapshot, "attachments")) {
        if (gone.contains(id) || (ours && brain.reseal->staged.contains(id))) continue;
        missing.emplace_back(id);
    }
    if (missing.empty()) return;
    answer(FakeResponse::refusal(409, "reseal_files_missing", "Some re-sealed files have not arrived.",
                                 JSONObject{{"missing", JSONValue(std::move(missing))}}));
}

// The snapshot's rows as the records of a fresh log.
std::vector<JSONObject> recordsOf(const JSONObject& snapshot) {
    std::vector<JSONObject> records;
    for (const auto& [collection, list] : snapshot) {
        if (!list.arrayValue()) continue;
        for (const JSONValue& row : *list.arrayValue()) {
            const std::string* id = textAt(row, "id");
            if (!id || !row.objectValue()) continue;
            records.push_back(
                JSONObject{{"collection", JSONValue(collection)}, {"id", JSONValue(*id)}, {"payload", row}});
        }
    }
    return records;
}

FakeResponse updateMembers(FakeRequest& request, FakeState& state, FakeSharedBrainStore& store) {
    const FakeAccount& account = requireAccount(request, state);
    FakeSharedBrain& brain = requireOwnedBrain(request, store, account);
    const JSONObject body = request.jsonObjectBody();
    (void)member<JSONArray>(body, "memberEmails");
    const auto wraps = member<JSONArray>(body, "wraps");
    const auto snapshot = member<JSONObject>(body, "snapshot");
    const auto keyEpoch = member<std::int64_t>(body, "keyEpoch");
    (void)member<std::string>(body, "files");
    const auto resealId = member<std::string>(body, "resealId");

    if (brain.reseal && brain.reseal->id != resealId && brain.reseal->held) refuseBusy();
    if (keyEpoch != brain.keyEpoch() + 1) refuseBehind(brain);
    requireEveryFileStaged(brain, snapshot, resealId);

    std::map<std::string, JSONObject, std::less<>> members;
    for (const JSONValue& entry : wraps) {
        const std::string* accountId = textAt(entry, "accountId");
        const JSONValue* wrap = entry.find("wrap");
        if (!accountId || !wrap || !wrap->objectValue()) return FakeResponse::error(400, "\"wraps\" is malformed.");
        const auto old = brain.access.find(*accountId);
        JSONObject seen = old != brain.access.end() ? old->second : JSONObject();
        if (!seen.find("role")) seen.set("role", JSONValue(std::string("editor")));
        seen.set("wrap", *wrap);
        members.insert_or_assign(*accountId, std::move(seen));
    }
    brain.access = std::move(members);
    if (JSONValue* invites = brain.view.find("invites"); invites && invites->arrayValue()) {
        std::erase_if(*invites->arrayValue(), [&brain](const JSONValue& invite) {
            const std::string* accountId = textAt(invite, "accountId");
            return accountId && brain.access.contains(*accountId);
        });
    }
    brain.view.set("keyEpoch", JSONValue(static_cast<double>(keyEpoch)));
    brain.log = FakeRecordLog();
    (void)brain.log.append(recordsOf(snapshot));
    auto& blobs = state.store<FakeBlobStore>(FakeBlobStore::kName);
    if (brain.reseal) {
        for (auto& [id, file] : brain.reseal->staged) blobs.put(sharedBlobOwner(request.parameter("id")), id, file);
    }
    brain.reseal.reset();
    state.markChanged(FakeSharedBrainStore::kName);
    state.markChanged(FakeBlobStore::kName);
    return FakeResponse::json(JSONObjectBuilder(1).add("brain", *brain.listedFor(account.id)).build());
}

void registerRollControl(FakeService& service, FakeSharedBrainStore& store) {
    service.control.add("PUT", "/_fake/shared-brains/{id}/reseal", [&store](FakeRequest& request, FakeState& state) {
        FakeSharedBrain* brain = store.find(request.parameter("id"));
        if (!brain) return FakeResponse::error(404, "Shared brain not found.");
        const JSONObject body = request.jsonObjectBody();
        const auto id = optionalMember<std::string>(body, "id");
        brain->reseal.reset();
        if (id) {
            brain->reseal = FakeReseal{.id = *id,
                                       .held = optionalMember<bool>(body, "held").value_or(true),
                                       .keyEpoch = brain->keyEpoch() + 1,
                                       .staged = {}};
        }
        state.markChanged(FakeSharedBrainStore::kName);
        return FakeResponse::ok();
    });
}

}  // namespace

void registerSharedBrainRollRoutes(FakeService& service) {
    auto& store = service.state.store<FakeSharedBrainStore>(FakeSharedBrainStore::kName);
    service.routes.add("POST", "/v1/shared-brains/accept", withStore(store, &acceptInvite));
    service.routes.add("POST", "/v1/shared-brains/decline", withStore(store, &declineInvite));
    service.routes.add("PUT", "/v1/me/wrap-key", withStore(store, &publishWrapKey));
    service.routes.add("POST", "/v1/shared-brains/{id}/blobs/{attachment}/upload",
                       withStore(store, &issueStagingTicket));
    service.routes.add("POST", "/v1/shared-brains/{id}/blobs/{attachment}/confirm", withStore(store, &confirmStaged));
    service.routes.add("PUT", "/v1/shared-brains/{id}/blobs/{attachment}", withStore(store, &putStaged));
    service.routes.add("PUT", "/v1/shared-brains/{id}/members", withStore(store, &updateMembers));
    registerRollControl(service, store);
}

}  // namespace vevu::fake
