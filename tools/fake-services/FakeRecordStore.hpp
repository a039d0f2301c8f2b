// The records area's state: per account, the vault's record log and its
// whole snapshot.
//
// The log has an integer head. Every record written takes the next revision
// (a write of three records moves the head by three), and the log keeps only
// the latest record of each key (collection, ":", id): a read after N wants
// the latest record of every key written after N, and nothing older.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FakeStore.hpp"
#include "model/JSONValue.hpp"

namespace vevu::fake {

struct FakeLoggedRecord {
    std::int64_t revision = 0;
    JSONObject record;  // as written, less any "byteLength"
};

class FakeRecordLog {
public:
    [[nodiscard]] std::int64_t head() const noexcept { return head_; }

    // Each record (an object with a string "collection" and "id") takes the
    // next revision, replacing the key's earlier record. Gives the new head.
    std::int64_t append(const std::vector<JSONObject>& records);

    // At most `limit` of the latest records whose revision is above
    // `revision`, in revision order; `more` tells whether others follow.
    struct Slice {
        std::vector<const FakeLoggedRecord*> records;
        bool more = false;
    };
    [[nodiscard]] Slice after(std::int64_t revision, std::size_t limit) const;

    [[nodiscard]] JSONValue toJSON() const;
    static FakeRecordLog fromJSON(const JSONValue& json);

private:
    // Files the record under the revision as its key's latest.
    void insert(std::int64_t revision, JSONObject record);

    std::int64_t head_ = 0;
    std::map<std::string, FakeLoggedRecord, std::less<>> latest_;  // key -> its latest record
    std::map<std::int64_t, std::string> keys_;                     // revision -> key, latest records only
};

struct FakeVault {
    FakeRecordLog log;
    // The whole snapshot as last written; absent until one is.
    std::optional<JSONObject> snapshot;
};

class FakeRecordStore : public FakeStore {
public:
    static constexpr const char* kName = "records";

    // The account's vault, made empty when it has none yet.
    [[nodiscard]] FakeVault& vault(const std::string& accountId);
    [[nodiscard]] const FakeVault* find(std::string_view accountId) const;

    [[nodiscard]] JSONValue save() const override;
    void load(const JSONValue& saved) override;
    void reset() override;

private:
    std::map<std::string, FakeVault, std::less<>> vaults_;
};

// The key of a record: its "collection", ":" and its "id".
[[nodiscard]] std::string recordKey(const JSONObject& record);

}  // namespace vevu::fake
