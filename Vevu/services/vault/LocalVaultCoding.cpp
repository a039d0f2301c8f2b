// The JSON forms of the local vault's record, state and head.
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "model/JSONObjectReader.hpp"

namespace vevu {

// A missing flag fails the whole part instead of defaulting. LocalVaultStore::record then goes on
// without an account, sets needsPush and has this part written again.
LocalVaultStore::State LocalVaultStore::State::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return State{
        .account = in.optional<VevuAccount>("account"),
        .recoveryAcknowledged = in.required<bool>("recoveryAcknowledged"),
        .needsPush = in.required<bool>("needsPush"),
        .conflictWipesVault = in.required<bool>("conflictWipesVault"),
    };
}

JSONValue LocalVaultStore::State::toJSON() const {
    JSONObject object;
    // Without an account the key is left out, which reads back as none.
    if (account) object.append("account", account->toJSON());
    object.append("recoveryAcknowledged", recoveryAcknowledged);
    object.append("needsPush", needsPush);
    object.append("conflictWipesVault", conflictWipesVault);
    return JSONValue(std::move(object));
}

// The two fields differ in what a bad value costs: an unreadable snapshot throws, and the store
// then sets every loaded part aside, while an unreadable sync state is lost alone.
LocalVaultStore::Head LocalVaultStore::Head::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return Head{
        .snapshot = in.optional<VaultSnapshot>("snapshot"),
        .recordSync = in.lenient<RecordSyncState>("recordSync"),
    };
}

// With neither field set this is an empty object, which still reads as a head; the store takes a
// missing head part to mean that there is no record.
JSONValue LocalVaultStore::Head::toJSON() const {
    JSONObject object;
    if (snapshot) object.append("snapshot", snapshot->toJSON());
    if (recordSync) object.append("recordSync", recordSync->toJSON());
    return JSONValue(std::move(object));
}

LocalVaultStore::Record LocalVaultStore::decodeRecord(const JSONValue& json) {
    const JSONObjectReader in(json);
    Record record;
    // A decode error here or in the snapshot leaves through migrateLegacy, which returns no record
    // before anything is saved.
    record.account = in.optional<VevuAccount>("account");
    record.snapshot = in.optional<VaultSnapshot>("snapshot");
    // Unlike the state part, an absent flag is accepted: an object without any of the three gives
    // false for each.
    record.recoveryAcknowledged = in.optional<bool>("recoveryAcknowledged").value_or(false);
    record.needsPush = in.optional<bool>("needsPush").value_or(false);
    record.conflictWipesVault = in.optional<bool>("conflictWipesVault").value_or(false);
    record.recordSync = in.lenient<RecordSyncState>("recordSync");
    return record;
}

// The three flags are written even when false, the other keys only when they have a value.
JSONValue LocalVaultStore::encodeRecord(const Record& record) {
    JSONObject object;
    if (record.account) object.append("account", record.account->toJSON());
    if (record.snapshot) object.append("snapshot", record.snapshot->toJSON());
    object.append("recoveryAcknowledged", record.recoveryAcknowledged);
    object.append("needsPush", record.needsPush);
    object.append("conflictWipesVault", record.conflictWipesVault);
    if (record.recordSync) object.append("recordSync", record.recordSync->toJSON());
    return JSONValue(std::move(object));
}

}  // namespace vevu
