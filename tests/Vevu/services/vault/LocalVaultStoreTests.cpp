// The local vault store saves the model's record as parts and reads it back
// whole; a save writes only the parts whose content changed, and a launch
// that read the vault cleanly writes nothing at all.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "LocalVaultFixtures.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "support/TempFolder.hpp"

namespace vevu {
namespace {

using fixtures::localvault::recordText;
using fixtures::localvault::versionedRecord;

std::set<std::string> writtenBy(LocalVaultStore& store) {
    std::set<std::string> names;
    for (const auto& [name, bytes] : store.store().lastSaveBytes()) names.insert(name);
    return names;
}

std::vector<std::string> partNames(const LocalVaultRecord& record) {
    std::vector<std::string> names;
    for (const VaultFilePart& part : LocalVaultStore::parts(record)) names.push_back(part.name);
    return names;
}

class LocalVaultStoreTest : public ::testing::Test {
protected:
    fixtures::TempFolder data_{"vevu-local-vault"};

    void saveAndFlush(const LocalVaultRecord& record) {
        LocalVaultStore store(data_.path());
        store.saveLater(record);
        store.flush();
        ASSERT_FALSE(store.store().lastSaveFailed());
    }
};

TEST_F(LocalVaultStoreTest, ARecordSavedReadsBackWhole) {
    const LocalVaultRecord record = versionedRecord(3);
    saveAndFlush(record);

    LocalVaultStore store(data_.path());
    const std::optional<LocalVaultRecord> loaded = store.load();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(recordText(*loaded), recordText(record));
    EXPECT_EQ(store.folder(), data_.path());
    EXPECT_TRUE(std::filesystem::exists(data_ / "Vault" / "head.json"));
}

TEST_F(LocalVaultStoreTest, ALaunchAfterACleanLoadWritesNothing) {
    saveAndFlush(versionedRecord(3));

    LocalVaultStore store(data_.path());
    const std::optional<LocalVaultRecord> loaded = store.load();
    ASSERT_TRUE(loaded.has_value());
    store.saveLater(*loaded);
    store.flush();
    EXPECT_EQ(writtenBy(store), std::set<std::string>{});
}

TEST_F(LocalVaultStoreTest, ASaveWritesOnlyThePartsThatChanged) {
    struct Change {
        const char* what;
        void (*apply)(LocalVaultRecord&);
        std::set<std::string> written;
    };
    const std::vector<Change> changes = {
        {"one todo edited",
         [](LocalVaultRecord& r) {
             r.snapshot->todos[1].updatedAt += 1;
             r.snapshot->updatedAt += 1;
         },
         {"snapshot.todos", "head"}},
        {"one todo edited, a push now due",
         [](LocalVaultRecord& r) {
             r.snapshot->todos[1].updatedAt += 1;
             r.snapshot->updatedAt += 1;
             r.needsPush = !r.needsPush;
         },
         {"state", "snapshot.todos", "head"}},
        {"a note synced",
         [](LocalVaultRecord& r) { (*r.recordSync->syncedRows)["notes:note-2"] = "h-new"; },
         {"synced.notes"}},
        {"a hash outside the collections",
         [](LocalVaultRecord& r) { (*r.recordSync->syncedRows)["vault:vault"] = "h-new"; },
         {"synced"}},
        {"signed out of the account", [](LocalVaultRecord& r) { r.account.reset(); }, {"state"}},
        {"the last sync time", [](LocalVaultRecord& r) { r.recordSync->syncedAt += 1; }, {"head"}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        std::filesystem::remove_all(data_ / "Vault");
        saveAndFlush(versionedRecord(3));
        LocalVaultStore store(data_.path());
        std::optional<LocalVaultRecord> loaded = store.load();
        ASSERT_TRUE(loaded.has_value());
        change.apply(*loaded);
        store.saveLater(*loaded);
        store.flush();
        EXPECT_EQ(writtenBy(store), change.written);
    }
}

TEST_F(LocalVaultStoreTest, PartsComeInWritingOrderWithTheHeadBeforeTheRestOfTheSyncedHashes) {
    LocalVaultRecord record = versionedRecord(1);
    std::vector<std::string> expected{"state"};
    for (const std::string_view key : VaultSnapshot::rowKeys) expected.push_back("snapshot." + std::string(key));
    for (const std::string_view key : VaultSnapshot::rowKeys) expected.push_back("synced." + std::string(key));
    expected.insert(expected.end(), {"head", "synced"});
    EXPECT_EQ(partNames(record), expected);

    // Without a snapshot there are no row parts.
    record.snapshot.reset();
    std::vector<std::string> withoutRows{"state"};
    for (const std::string_view key : VaultSnapshot::rowKeys) withoutRows.push_back("synced." + std::string(key));
    withoutRows.insert(withoutRows.end(), {"head", "synced"});
    EXPECT_EQ(partNames(record), withoutRows);
}

TEST_F(LocalVaultStoreTest, ClearDeletesTheRecord) {
    saveAndFlush(versionedRecord(2));
    LocalVaultStore store(data_.path());
    ASSERT_TRUE(store.load().has_value());
    store.clear();
    EXPECT_FALSE(std::filesystem::exists(data_ / "Vault" / "head.json"));
    EXPECT_FALSE(LocalVaultStore(data_.path()).load().has_value());
}

}  // namespace
}  // namespace vevu
