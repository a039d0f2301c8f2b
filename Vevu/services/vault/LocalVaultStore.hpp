// The app's local vault record on this computer: split into one part per
// kind of content (the account and flags, each row collection of the
// snapshot, the synced-row hashes of each collection, and the head), put
// back together at launch, and repaired where a part did not read. All file
// work is the on-disk vault writer's (storage/VaultFileStore): it writes a
// part only when its value changed, in the background, atomically across
// the files of one save.
//
// The folder's "Vault" folder holds the parts; the older single file
// "vault.json" beside it (one whole record as JSON) is moved into the parts
// at the first load that finds it newer than them.
//
// Called by the model on its main thread; the writer serialises the disk
// work itself.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Vevu/model/ports/LocalVaultRecords.hpp"
#include "identity/IdentityEndpoints.hpp"
#include "identity/VevuAccount.hpp"
#include "model/JSONValue.hpp"
#include "model/VaultSnapshot.hpp"
#include "storage/VaultFileStore.hpp"
#include "sync/RecordSyncState.hpp"

namespace vevu {

class LocalVaultStore final : public LocalVaultRecords {
public:
    using Record = LocalVaultRecord;
    using Part = VaultFileStore::Part;

    // The part "state": the account and the model's three flags. Reading
    // requires all three flags; an account may be missing or null.
    struct State {
        std::optional<VevuAccount> account;
        bool recoveryAcknowledged = false;
        bool needsPush = false;
        bool conflictWipesVault = false;

        // Throws JSONDecodeError.
        [[nodiscard]] static State fromJSON(const JSONValue& json);
        [[nodiscard]] JSONValue toJSON() const;
        friend bool operator==(const State& a, const State& b) = default;
    };

    // The part "head": the snapshot without its rows, and the record-sync
    // state without its synced rows. A snapshot that does not read fails the
    // head; a record-sync state that does not read is dropped.
    struct Head {
        std::optional<VaultSnapshot> snapshot;
        std::optional<RecordSyncState> recordSync;

        // Throws JSONDecodeError.
        [[nodiscard]] static Head fromJSON(const JSONValue& json);
        [[nodiscard]] JSONValue toJSON() const;
        friend bool operator==(const Head& a, const Head& b) = default;
    };

    static constexpr std::string_view statePart = "state";
    static constexpr std::string_view snapshotPrefix = "snapshot.";

    // Keeps the record in `folder`/"Vault", migrating `folder`/"vault.json".
    // The folder is not made here: the writer makes "Vault" before it writes.
    explicit LocalVaultStore(std::filesystem::path folder);

    // The record as the older single file holds it: "account" and "snapshot"
    // may be missing or null, but one that does not read fails the record;
    // the flags may be missing (false); a "recordSync" that does not read is
    // dropped. `damaged` is never written and always starts empty. Decoding
    // throws JSONDecodeError.
    [[nodiscard]] static Record decodeRecord(const JSONValue& json);
    [[nodiscard]] static JSONValue encodeRecord(const Record& record);

    // The parts to save, in writing order: "state", the snapshot's row parts
    // (none without a snapshot), the synced parts of each collection, "head",
    // then "synced". The snapshot is moved into the parts, not copied.
    [[nodiscard]] static std::vector<Part> parts(Record record);

    // The record the loaded parts hold; none without a readable head. Rows
    // whose part was missing or unreadable start empty and are listed in
    // `damaged` (their synced hashes dropped, and a full re-read asked of
    // the next sync). Files that exist but did not read are kept aside
    // first; every part read intact is remembered as saved, so only what was
    // repaired (and what changes afterwards) is written by the next save. A
    // head that does not read keeps every loaded part aside: the folder then
    // holds no vault, and nothing of it is overwritten.
    [[nodiscard]] std::optional<Record> record(const LoadedParts& loaded);

    // LocalVaultRecords. load() blocks while the writer reads (and, for a
    // migration, writes).
    [[nodiscard]] std::optional<Record> load() override;
    void saveLater(Record record) override;
    void flush() override;
    [[nodiscard]] bool written() override;
    void clear() override;
    [[nodiscard]] const std::filesystem::path& folder() const override { return folder_; }

    // The writer, for what the port does not offer (what the last save
    // wrote, waiting on a save's outcome).
    [[nodiscard]] VaultFileStore& store() noexcept { return store_; }

private:
    [[nodiscard]] std::optional<Record> migrateLegacy();
    void keepHeadlessVaultAside(const LoadedParts& loaded);

    std::filesystem::path folder_;
    VaultFileStore store_;
};

// The production local vault of the app: the store over the app's data
// folder for these endpoints (AppDataFolder), made private (0700) when it can
// be; a folder that cannot be made is left to the writer.
[[nodiscard]] std::unique_ptr<LocalVaultRecords> makeLocalVaultStore(const IdentityEndpoints& endpoints);

}  // namespace vevu
