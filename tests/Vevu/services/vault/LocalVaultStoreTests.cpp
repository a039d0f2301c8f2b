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
#include "model/JSONErrors.hpp"
#include "support/TempFolder.hpp"

namespace vevu {
namespace {

using fixtures::localvault::recordText;
using fixtures::localvault::versionedRecord;

// The round-trip tests save a record with one LocalVaultStore and read it with a second one on the
// same folder, so the result comes from disk and not from the first store's memory. Where a save
// must write little or nothing, that second store loads, saves the record again and flushes, and
// the part names in its lastSaveBytes are compared with an expected set. The tests of decoding, of
// the state and of the part order work on values in memory and save nothing.
std::set<std::string> writtenBy(LocalVaultStore& store) {
    std::set<std::string> names;
    for (const auto& [name, bytes] : store.store().lastSaveBytes()) names.insert(name);
    return names;
}

// A vector and not a set, because the order of the parts is what the caller checks.
std::vector<std::string> partNames(const LocalVaultRecord& record) {
    std::vector<std::string> names;
    for (const VaultFilePart& part : LocalVaultStore::parts(record)) names.push_back(part.name);
    return names;
}

class LocalVaultStoreTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so tests never share this folder. Rounds of a
    // loop inside one test do share it, which is why those loops remove "Vault" themselves.
    fixtures::TempFolder data_{"vevu-local-vault"};

    // The store lives only for this call, so whatever a test loads afterwards is read by another
    // store. The flush comes before lastSaveFailed, since saveLater alone does not promise that
    // the save has run.
    void saveAndFlush(const LocalVaultRecord& record) {
        LocalVaultStore store(data_.path());
        store.saveLater(record);
        store.flush();
        ASSERT_FALSE(store.store().lastSaveFailed());
    }
};

TEST_F(LocalVaultStoreTest, ARecordSavedReadsBackWhole) {
    // The lambdas capture nothing, so they convert to plain function pointers. Each one alters a
    // fresh versionedRecord(3), and no shape builds on the one before it.
    const std::vector<std::pair<const char*, void (*)(LocalVaultRecord&)>> shapes = {
        {"everything", [](LocalVaultRecord&) {}},
        {"no snapshot", [](LocalVaultRecord& r) { r.snapshot.reset(); }},
        {"signed out, never synced",
         [](LocalVaultRecord& r) {
             // The whole sync state is absent here; the next shape keeps it and drops only the
             // optional syncedRows inside it.
             r.account.reset();
             r.recordSync.reset();
         }},
        {"no synced rows yet", [](LocalVaultRecord& r) { r.recordSync->syncedRows.reset(); }},
        {"every flag set",
         [](LocalVaultRecord& r) {
             r.needsPush = true;
             r.conflictWipesVault = true;
         }},
    };
    for (const auto& [what, shape] : shapes) {
        SCOPED_TRACE(what);
        // Parts left by the round before must not be there to read: the snapshot parts of
        // "everything" would otherwise still lie in the folder when "no snapshot" is loaded. In
        // the first round there is no folder yet, which remove_all does not treat as an error.
        std::filesystem::remove_all(data_ / "Vault");
        LocalVaultRecord record = versionedRecord(3);
        shape(record);
        saveAndFlush(record);

        LocalVaultStore store(data_.path());
        const std::optional<LocalVaultRecord> loaded = store.load();
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(recordText(*loaded), recordText(record));
        // Read back cleanly: saving it again writes nothing.
        store.saveLater(*loaded);
        store.flush();
        EXPECT_EQ(writtenBy(store), std::set<std::string>{});
    }
}

// The older single file: a present account or snapshot that does not read
// fails the record; a record-sync state that does not read is dropped; a
// missing flag is false.
TEST_F(LocalVaultStoreTest, TheSingleFileReadsByItsOwnRules) {
    struct Case {
        const char* json;
        // False means that decodeRecord must throw JSONDecodeError; the four expectations below it
        // are then not looked at, so such a case gives only its first two fields.
        bool reads;
        bool account = false;
        bool snapshot = false;
        bool recordSync = false;
        bool needsPush = false;
    };
    // Cases come in near pairs that show where each rule ends. An account with id and email reads,
    // while one with only an id fails the record. A syncedAt of "x" loses the recordSync, yet
    // needsPush beside it still comes out true. A null needsPush counts as missing, but "yes" is
    // an error.
    const std::vector<Case> cases = {
        {R"({})", true},
        {R"({"account":null,"snapshot":null,"recordSync":null,"needsPush":null})", true},
        {R"({"account":{"id":"a","email":"e"},"needsPush":true})", true, true, false, false, true},
        {R"({"account":{"id":"a"}})", false},
        {R"({"snapshot":"x"})", false},
        {R"({"snapshot":{"revision":1}})", true, false, true},
        {R"({"recordSync":{"syncedAt":"x"},"needsPush":true})", true, false, false, false, true},
        {R"({"recordSync":{"serverBlobIds":[],"syncedAt":1,"rebased":false}})", true, false, false, true},
        {R"({"needsPush":"yes"})", false},
        {R"([])", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            const LocalVaultRecord record = LocalVaultStore::decodeRecord(JSONValue::parse(c.json));
            // Reached only if nothing was thrown, so a case that ought to fail but decodes is
            // caught here; the catch below covers the opposite mistake.
            ASSERT_TRUE(c.reads);
            EXPECT_EQ(record.account.has_value(), c.account);
            EXPECT_EQ(record.snapshot.has_value(), c.snapshot);
            EXPECT_EQ(record.recordSync.has_value(), c.recordSync);
            EXPECT_EQ(record.needsPush, c.needsPush);
            EXPECT_FALSE(record.recoveryAcknowledged);
            EXPECT_FALSE(record.conflictWipesVault);
            // This holds for the case with the dropped recordSync too: dropping it is not reported
            // as damage.
            EXPECT_TRUE(record.damaged.empty());
        } catch (const JSONDecodeError&) {
            EXPECT_FALSE(c.reads);
        }
    }
}

// The state requires its three flags; the account may be left out.
TEST_F(LocalVaultStoreTest, TheStateRequiresEveryFlag) {
    // The flags are not all alike, so a needsPush swapped with either neighbour would show in the
    // text. The empty account leaves no key at all, not a null.
    const LocalVaultStore::State state{std::nullopt, true, false, true};
    EXPECT_EQ(toJSONText(state.toJSON()),
              R"({"recoveryAcknowledged":true,"needsPush":false,"conflictWipesVault":true})");
    EXPECT_EQ(LocalVaultStore::State::fromJSON(state.toJSON()), state);
    for (const char* flag : {"recoveryAcknowledged", "needsPush", "conflictWipesVault"}) {
        // Held in a variable so that the object the loop walks stays alive until the loop ends.
        const JSONValue json = state.toJSON();
        // A copy of the state lacking just one flag: for "needsPush" it holds recoveryAcknowledged
        // and conflictWipesVault, and that alone must make fromJSON throw.
        JSONObject without;
        for (const auto& [key, value] : *json.objectValue()) {
            if (key != flag) without.append(key, value);
        }
        EXPECT_THROW((void)LocalVaultStore::State::fromJSON(JSONValue(without)), JSONDecodeError) << flag;
    }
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
        // The complete set of parts: one written needlessly fails the test just as a missing one
        // does.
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
             // Flipped, not set, so the flag really changes whatever value the record came with.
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
    // Built from rowKeys, so a new collection extends the expected list by itself. With n keys
    // there are 2n + 3 parts, and n + 3 once the snapshot is gone.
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
    // Shows that there was a record to delete; without it the checks below would also pass on a
    // folder that never held one.
    ASSERT_TRUE(store.load().has_value());
    store.clear();
    EXPECT_FALSE(std::filesystem::exists(data_ / "Vault" / "head.json"));
    // A new store is asked, so the answer cannot come from what the first one loaded. No record
    // gives an empty optional, not an exception.
    EXPECT_FALSE(LocalVaultStore(data_.path()).load().has_value());
}

}  // namespace
}  // namespace vevu
