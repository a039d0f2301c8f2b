#include "FakeRecordStore.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"

namespace vevu::fake {

std::string recordKey(const JSONObject& record) {
    const JSONObjectReader in(record);
    return in.required<std::string>("collection") + ":" + in.required<std::string>("id");
}

std::int64_t FakeRecordLog::append(const std::vector<JSONObject>& records) {
    for (const JSONObject& written : records) insert(++head_, written);
    return head_;
}

void FakeRecordLog::insert(std::int64_t revision, JSONObject record) {
    std::string key = recordKey(record);
    record.erase("byteLength");
    if (const auto earlier = latest_.find(key); earlier != latest_.end()) keys_.erase(earlier->second.revision);
    keys_.insert_or_assign(revision, key);
    latest_.insert_or_assign(std::move(key), FakeLoggedRecord{revision, std::move(record)});
}

FakeRecordLog::Slice FakeRecordLog::after(std::int64_t revision, std::size_t limit) const {
    Slice slice;
    for (auto at = keys_.upper_bound(revision); at != keys_.end(); ++at) {
        if (slice.records.size() == limit) {
            slice.more = true;
            break;
        }
        slice.records.push_back(&latest_.find(at->second)->second);
    }
    return slice;
}

JSONValue FakeRecordLog::toJSON() const {
    JSONArray records;
    for (const auto& [revision, key] : keys_) {
        records.push_back(
            JSONObjectBuilder(2).add("revision", revision).add("record", latest_.find(key)->second.record).build());
    }
    return JSONObjectBuilder(2).add("head", head_).add("records", JSONValue(std::move(records))).build();
}

FakeRecordLog FakeRecordLog::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    FakeRecordLog log;
    log.head_ = in.required<std::int64_t>("head");
    for (const JSONValue& entry : in.required<JSONArray>("records")) {
        const JSONObjectReader logged(entry);
        log.insert(logged.required<std::int64_t>("revision"), logged.required<JSONObject>("record"));
    }
    return log;
}

FakeVault& FakeRecordStore::vault(const std::string& accountId) { return vaults_[accountId]; }

const FakeVault* FakeRecordStore::find(std::string_view accountId) const {
    const auto found = vaults_.find(accountId);
    return found == vaults_.end() ? nullptr : &found->second;
}

JSONValue FakeRecordStore::save() const {
    JSONObject accounts;
    for (const auto& [accountId, vault] : vaults_) {
        accounts.append(
            accountId,
            JSONObjectBuilder(2).add("log", vault.log.toJSON()).addIfPresent("snapshot", vault.snapshot).build());
    }
    return JSONObjectBuilder(1).add("accounts", JSONValue(std::move(accounts))).build();
}

void FakeRecordStore::load(const JSONValue& saved) {
    reset();
    for (const auto& [accountId, json] : JSONObjectReader(saved).required<JSONObject>("accounts")) {
        const JSONObjectReader in(json);
        vaults_.emplace(accountId, FakeVault{FakeRecordLog::fromJSON(in.required<JSONValue>("log")),
                                             in.optional<JSONObject>("snapshot")});
    }
}

void FakeRecordStore::reset() { vaults_.clear(); }

}  // namespace vevu::fake
