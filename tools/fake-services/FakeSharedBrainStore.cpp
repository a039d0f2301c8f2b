#include "FakeSharedBrainStore.hpp"

#include <algorithm>

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"

namespace vevu::fake {

std::optional<JSONValue> FakeSharedBrain::listedFor(std::string_view accountId) const {
    const auto member = access.find(accountId);
    if (member == access.end()) return std::nullopt;
    JSONObject listed = view;
    for (const auto& [key, value] : member->second) listed.set(key, value);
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
    if (snapshot) out.add("snapshot", *snapshot);
    return out.add("legacy", legacy).add("endlessPages", endlessPages).add("log", log.toJSON()).build();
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
    brain.log = FakeRecordLog::fromJSON(in.required<JSONValue>("log"));
    return brain;
}

FakeSharedBrain* FakeSharedBrainStore::find(std::string_view id) {
    const auto found = std::ranges::find_if(brains_, [id](const auto& entry) { return entry.first == id; });
    return found == brains_.end() ? nullptr : &found->second;
}

FakeSharedBrain& FakeSharedBrainStore::brain(const std::string& id) {
    if (FakeSharedBrain* found = find(id)) return *found;
    return brains_.emplace_back(id, FakeSharedBrain{}).second;
}

void FakeSharedBrainStore::recordSince(const std::string& accountId, std::optional<std::string> since) {
    since_.set(accountId, since ? JSONValue(std::move(*since)) : JSONValue());
}

JSONValue FakeSharedBrainStore::save() const {
    JSONArray brains;
    for (const auto& [id, brain] : brains_) {
        brains.push_back(JSONObjectBuilder(2).add("id", id).add("brain", brain.toJSON()).build());
    }
    return JSONObjectBuilder(2).add("brains", JSONValue(std::move(brains))).add("since", JSONValue(since_)).build();
}

void FakeSharedBrainStore::load(const JSONValue& saved) {
    reset();
    const JSONObjectReader in(saved);
    for (const JSONValue& entry : in.required<JSONArray>("brains")) {
        const JSONObjectReader brain(entry);
        brains_.emplace_back(brain.required<std::string>("id"),
                             FakeSharedBrain::fromJSON(brain.required<JSONValue>("brain")));
    }
    since_ = in.required<JSONObject>("since");
}

void FakeSharedBrainStore::reset() {
    brains_.clear();
    since_ = JSONObject();
}

}  // namespace vevu::fake
