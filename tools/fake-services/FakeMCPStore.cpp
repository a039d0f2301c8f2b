/*
 * Searches and edits one account's lists, and turns every account into one JSON object keyed by
 * account id and back. Saving goes through toJSON and loading through fromJSON, so the member
 * names in those two must stay the same.
 */
#include "FakeMCPStore.hpp"

#include <algorithm>

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"

namespace vevu::fake {

namespace {

JSONValue objects(const std::vector<JSONObject>& entries) {
    JSONArray array;
    array.reserve(entries.size());
    for (const JSONObject& entry : entries) array.emplace_back(entry);
    return JSONValue(std::move(array));
}

}  // namespace

// The pointer leads into the caller's vector, so callers may change the entry in place, but adding
// or removing entries can leave it dangling.
JSONObject* FakeMCPAccount::find(std::vector<JSONObject>& entries, std::string_view key, std::string_view id) {
    const auto found = std::find_if(entries.begin(), entries.end(), [key, id](const JSONObject& entry) {
        const JSONValue* value = entry.find(key);
        return value && value->stringValue() && *value->stringValue() == id;
    });
    return found == entries.end() ? nullptr : &*found;
}

std::size_t FakeMCPAccount::discardWrite(std::string_view id) {
    // Writes can be any JSON, so one without a string "id" is passed over and stays. Duplicates of
    // the id all go.
    return std::erase_if(writes, [id](const JSONValue& write) {
        const JSONValue* value = write.find("id");
        return value && value->stringValue() && *value->stringValue() == id;
    });
}

JSONValue FakeMCPAccount::toJSON() const {
    return JSONObjectBuilder(3)
        .add("brains", objects(brains))
        .add("tokens", objects(tokens))
        .add("writes", JSONValue(JSONArray(writes)))
        .build();
}

FakeMCPAccount FakeMCPAccount::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return FakeMCPAccount{
        .brains = in.required<std::vector<JSONObject>>("brains"),
        .tokens = in.required<std::vector<JSONObject>>("tokens"),
        .writes = in.required<std::vector<JSONValue>>("writes"),
    };
}

JSONValue FakeMCPStore::save() const {
    JSONObject accounts;
    for (const auto& [accountId, account] : accounts_) accounts.append(accountId, account.toJSON());
    return JSONValue(std::move(accounts));
}

void FakeMCPStore::load(const JSONValue& saved) {
    // Clearing first makes loading a replacement: emplace leaves an existing key alone, so an
    // account already held would otherwise keep its old content.
    reset();
    for (const auto& [accountId, account] : JSONObjectReader(saved).object()) {
        accounts_.emplace(accountId, FakeMCPAccount::fromJSON(account));
    }
}

}  // namespace vevu::fake
