/*
 * Keeps the shared brains in memory and converts them to and from JSON, so a saved state can be
 * loaded back. Lookups by id go through one linear search, on top of which requireMember() checks
 * membership and brain() appends an empty entry when nothing matches. An account's listing is
 * built on request by laying its own access entry over a copy of the common view, so listing never
 * alters what is stored.
 */
#include "FakeSharedBrainStore.hpp"

#include <algorithm>

#include "FakeRequestBodies.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/NumberConversion.hpp"

namespace vevu::fake {

namespace {

// The invitations of a view without their tokens.
void withoutInviteTokens(JSONObject& view) {
    // Edits the object in place, so it must be given a copy: run on the stored view, it would drop
    // the tokens from the saved state too.
    JSONValue* invites = view.find("invites");
    if (!invites || !invites->arrayValue()) return;
    for (JSONValue& invite : *invites->arrayValue()) {
        if (JSONObject* fields = invite.objectValue()) fields->erase("token");
    }
}

}  // namespace

JSONValue FakeReseal::toJSON() const {
    JSONObject files;
    for (const auto& [attachmentId, file] : staged) files.append(attachmentId, file.toJSON());
    return JSONObjectBuilder(4)
        .add("id", id)
        .add("held", held)
        .add("keyEpoch", keyEpoch)
        .add("staged", JSONValue(std::move(files)))
        .build();
}

FakeReseal FakeReseal::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    FakeReseal reseal{.id = in.required<std::string>("id"),
                      .held = in.required<bool>("held"),
                      .keyEpoch = in.required<std::int64_t>("keyEpoch"),
                      .staged = {}};
    for (const auto& [id, file] : in.required<JSONObject>("staged"))
        reseal.staged.emplace(id, FakeBlob::fromJSON(file));
    return reseal;
}

std::int64_t FakeSharedBrain::keyEpoch() const {
    // A missing or non-numeric epoch counts as 0, so a record put on such a brain passes the epoch
    // check only when it sends 0.
    const JSONValue* epoch = view.find("keyEpoch");
    const auto number = epoch ? epoch->numberValue() : std::nullopt;
    return number ? int64TowardZero(*number).value_or(0) : 0;
}

std::string FakeSharedBrain::roleOf(std::string_view accountId) const {
    const auto member = access.find(accountId);
    // A member whose "role" is missing or not a string also gets the empty string, so an empty
    // result alone does not prove that the account is no member.
    const JSONValue* role = member == access.end() ? nullptr : member->second.find("role");
    return role && role->stringValue() ? *role->stringValue() : std::string();
}

std::optional<JSONValue> FakeSharedBrain::listedFor(std::string_view accountId) const {
    const auto member = access.find(accountId);
    if (member == access.end()) return std::nullopt;
    JSONObject listed = view;
    withoutInviteTokens(listed);
    // The member's fields replace those of the same name in the view.
    for (const auto& [key, value] : member->second) listed.set(key, value);
    // With the log's head at 7 and a view epoch of 2, this lists {"revision": 7, "keyEpoch": 2,
    // "paged": true}. The epoch is copied raw from the view, so a missing one is listed as JSON
    // null, not as the 0 that keyEpoch() gives.
    if (!snapshot) {
        const JSONValue* keyEpoch = view.find("keyEpoch");
        listed.set("snapshot", JSONObjectBuilder(3)
                                   .add("revision", log.head())
                                   .add("keyEpoch", keyEpoch ? *keyEpoch : JSONValue())
                                   .add("paged", true)
                                   .build());
    } else if (!snapshot->isNull()) {
        listed.set("snapshot", *snapshot);
    }
    return JSONValue(std::move(listed));
}

JSONValue FakeSharedBrain::toJSON() const {
    JSONObject members;
    for (const auto& [accountId, seen] : access) members.append(accountId, JSONValue(seen));
    JSONObjectBuilder out(6);
    out.add("view", JSONValue(view)).add("access", JSONValue(std::move(members)));
    // Written only when set, because an absent snapshot and a JSON null one are listed differently
    // and must stay distinct after a reload.
    if (snapshot) out.add("snapshot", *snapshot);
    out.add("legacy", legacy).add("endlessPages", endlessPages).add("log", log.toJSON());
    if (membersFromAccess) out.add("membersFromAccess", true);
    if (reseal) out.add("reseal", reseal->toJSON());
    return out.build();
}

FakeSharedBrain FakeSharedBrain::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    FakeSharedBrain brain;
    brain.view = in.required<JSONObject>("view");
    for (const auto& [accountId, seen] : in.required<JSONObject>("access")) {
        brain.access.emplace(accountId, JSONObjectReader(seen).object());
    }
    if (const JSONValue* snapshot = json.find("snapshot")) brain.snapshot = *snapshot;
    brain.legacy = in.required<bool>("legacy");
    brain.endlessPages = in.required<bool>("endlessPages");
    brain.membersFromAccess = in.optional<bool>("membersFromAccess").value_or(false);
    brain.log = FakeRecordLog::fromJSON(in.required<JSONValue>("log"));
    if (const auto reseal = in.optional<JSONValue>("reseal")) brain.reseal = FakeReseal::fromJSON(*reseal);
    return brain;
}

// The pointer leads into the vector: brain() adding an entry, load() or reset() can invalidate it,
// so look the brain up again after those.
FakeSharedBrain* FakeSharedBrainStore::find(std::string_view id) {
    const auto found = std::ranges::find_if(brains_, [id](const auto& entry) { return entry.first == id; });
    return found == brains_.end() ? nullptr : &found->second;
}

FakeSharedBrain& FakeSharedBrainStore::requireMember(std::string_view id, std::string_view accountId) {
    FakeSharedBrain* found = find(id);
    // answer() throws, so `found` is not null below. An unknown brain and one the account does not
    // belong to get the same reply.
    if (!found || !found->access.contains(accountId)) answer(FakeResponse::error(404, "Shared brain not found."));
    return *found;
}

FakeSharedBrain& FakeSharedBrainStore::brain(const std::string& id) {
    if (FakeSharedBrain* found = find(id)) return *found;
    return brains_.emplace_back(id, FakeSharedBrain{}).second;
}

void FakeSharedBrainStore::recordSince(const std::string& accountId, std::optional<std::string> since) {
    since_.set(accountId, since ? JSONValue(std::move(*since)) : JSONValue());
}

void FakeSharedBrainStore::publishWrapKey(const std::string& accountId, JSONObject jwk) {
    wrapKeys_.set(accountId, JSONValue(std::move(jwk)));
}

const JSONValue* FakeSharedBrainStore::wrapKeyOf(std::string_view accountId) const { return wrapKeys_.find(accountId); }

JSONValue FakeSharedBrainStore::save() const {
    JSONArray brains;
    // An array of id and brain pairs keeps the creation order, which the list follows.
    for (const auto& [id, brain] : brains_) {
        brains.push_back(JSONObjectBuilder(2).add("id", id).add("brain", brain.toJSON()).build());
    }
    return JSONObjectBuilder(3)
        .add("brains", JSONValue(std::move(brains)))
        .add("since", JSONValue(since_))
        .add("wrapKeys", JSONValue(wrapKeys_))
        .build();
}

void FakeSharedBrainStore::load(const JSONValue& saved) {
    // Entries are appended below without a search for their id, so old ones have to go first or
    // ids could appear twice.
    reset();
    const JSONObjectReader in(saved);
    for (const JSONValue& entry : in.required<JSONArray>("brains")) {
        const JSONObjectReader brain(entry);
        brains_.emplace_back(brain.required<std::string>("id"),
                             FakeSharedBrain::fromJSON(brain.required<JSONValue>("brain")));
    }
    since_ = in.required<JSONObject>("since");
    wrapKeys_ = in.optional<JSONObject>("wrapKeys").value_or(JSONObject());
}

void FakeSharedBrainStore::reset() {
    brains_.clear();
    since_ = JSONObject();
    wrapKeys_ = JSONObject();
}

// For example, "b1" gives "shared-brain:b1".
std::string sharedBlobOwner(std::string_view brainId) { return "shared-brain:" + std::string(brainId); }

}  // namespace vevu::fake
