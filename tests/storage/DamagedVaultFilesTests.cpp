// A saved vault whose head, row or synced file was damaged: it loads as far
// as its readers can read it, and every file they cannot read is kept aside
// before the next save writes over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "storage/VaultFileStore.hpp"
#include "storage/VaultStoreTestSupport.hpp"
#include "storage/VersionedVault.hpp"

namespace vevu {
namespace {

using namespace fixtures::vaultfiles;
using SyncedRowFiles::SyncedRows;
using Names = std::vector<std::string>;

// Damages single files of a saved vault and checks what survives a reopen. reopen loads the
// folder, reads the head, puts the rows back into its snapshot, restores the synced map and hands
// the parts that did not read to keepAside. The order matters, because rows need the head's
// snapshot and the synced map needs to know which collections failed. The tests differ in how far
// the damage reaches: one collection, the whole synced map, or the vault itself.
constexpr std::size_t kDamagedNotes = 20;
// keptName spells this same number out in its suffix, so the two must change together.
constexpr double kNow = 1718000000000;

// What the app makes of a loaded folder: the head's snapshot with its rows
// put back, the synced rows, and the files kept aside.
struct Reopened {
    std::optional<VaultSnapshot> snapshot;  // none when the head does not read
    Names notRestored;
    std::optional<SyncedRows> synced;
    Names keptAside;
};

// Four faults end in none: no head part, text that does not parse, no snapshot key, and a snapshot
// that is not an object, such as [].
std::optional<VaultSnapshot> readHead(const LoadedParts& loaded) {
    const auto head = loaded.find("head");
    if (head == loaded.end()) return std::nullopt;
    const std::optional<JSONValue> json = JSONValue::tryParse(head->second);
    const JSONValue* snapshot = json ? json->find("snapshot") : nullptr;
    if (!snapshot || !snapshot->isObject()) return std::nullopt;
    return VaultSnapshot::fromJSON(*snapshot);
}

Reopened reopen(VaultFileStore& store) {
    const std::optional<LoadedParts> loaded = store.load();
    Reopened result;
    if (!loaded) return result;
    result.snapshot = readHead(*loaded);
    if (!result.snapshot) {
        result.keptAside = store.keepAside({"head"}, kNow);
        return result;
    }
    // Fills the snapshot in place and returns the collections it could not fill. The synced
    // restore and both searches for unreadable parts take that list, so this has to come first.
    result.notRestored = restoreRows(*result.snapshot, kSnapshotPrefix, *loaded);
    result.synced = SyncedRowFiles::restore(*loaded, collections(), result.notRestored);
    Names damaged = unreadableRowParts(kSnapshotPrefix, *loaded, result.notRestored);
    for (std::string& name : SyncedRowFiles::unreadable(*loaded, collections(), result.notRestored)) {
        damaged.push_back(std::move(name));
    }
    // Must run before the next save, which writes under the same names. With nothing damaged the
    // list is empty and no file is kept aside.
    result.keptAside = store.keepAside(damaged, kNow);
    return result;
}

std::string keptName(const std::string& part) { return part + ".json.damaged-1718000000000"; }

class DamagedVaultFilesTest : public VaultStoreTest {
protected:
    // One saved vault for the whole suite, copied in for each case: a save
    // flushes every file to disk, a copy need not.
    static void SetUpTestSuite() {
        pristine_ = new fixtures::TempFolder();
        VaultFileStore store(pristine_->path() / "Vault", std::nullopt);
        ASSERT_TRUE(store.save(versionParts(1, kDamagedNotes)));
    }
    static void TearDownTestSuite() {
        delete pristine_;
        pristine_ = nullptr;
    }
    void SetUp() override { freshVault(); }

    void freshVault() {
        // The folder has to go first: fs::copy without an overwrite option fails on files that
        // exist, and files kept aside by the previous case would linger.
        fs::remove_all(folder_);
        fs::copy(pristine_->path() / "Vault", folder_, fs::copy_options::recursive);
    }

    // Static because gtest makes a new fixture object for each test, while this folder lasts from
    // SetUpTestSuite to TearDownTestSuite.
    static inline fixtures::TempFolder* pristine_ = nullptr;
};

TEST_F(DamagedVaultFilesTest, ADamagedRowFileLosesOnlyItsCollectionAndIsKeptAside) {
    // A file cut off in mid-row, an empty one, one that is not JSON, and one that is JSON but no
    // array.
    for (const std::string& bytes : {std::string(R"([{"id":"note-0","title":{"v":1,"iv")"), std::string(),
                                     std::string("not json"), std::string("{}")}) {
        freshVault();
        fixtures::writeText(fileOf("snapshot.notes"), bytes);
        VaultFileStore store(folder_, legacy_);
        const Reopened reopened = reopen(store);

        ASSERT_TRUE(reopened.snapshot) << bytes;
        EXPECT_EQ(reopened.notRestored, Names{"notes"}) << bytes;
        EXPECT_TRUE(reopened.snapshot->notes.empty()) << bytes;
        EXPECT_EQ(reopened.snapshot->todos.size(), rowCount("todos", kDamagedNotes)) << bytes;
        // The notes' synced entries go with their rows; the rest stay.
        ASSERT_TRUE(reopened.synced) << bytes;
        EXPECT_EQ(reopened.synced->size(), rowCount("todos", kDamagedNotes) + 1) << bytes;
        EXPECT_EQ(reopened.keptAside, Names{keptName("snapshot.notes")}) << bytes;

        // The next save writes what was read; the damaged bytes stay aside.
        ASSERT_TRUE(
            store.save(recordParts(std::make_shared<const VaultSnapshot>(*reopened.snapshot), *reopened.synced)));
        // The lost collection is saved as an empty list, so from here on the kept file alone holds
        // the damaged bytes in this folder.
        EXPECT_EQ(contentsOf("snapshot.notes"), "[]");
        EXPECT_EQ(fixtures::readText(folder_ / keptName("snapshot.notes")), bytes);
    }
}

TEST_F(DamagedVaultFilesTest, ADamagedSyncedFileLosesTheWholeSyncedMapAndIsKeptAside) {
    struct Case {
        std::string part;
        std::string bytes;
    };
    // Truncated text, an empty file, and valid JSON of the wrong shape: an array in place of a
    // map, and a number as an entry's value.
    for (const Case& c : std::vector<Case>{{"synced.todos", R"({"todos:todo-0":"ha)"},
                                           {"synced.todos", ""},
                                           {"synced.notes", "[]"},
                                           {"synced", R"({"vault:vault":)"},
                                           {"synced", R"({"vault:vault":7})"}}) {
        freshVault();
        fixtures::writeText(fileOf(c.part), c.bytes);
        VaultFileStore store(folder_, legacy_);
        const Reopened reopened = reopen(store);

        ASSERT_TRUE(reopened.snapshot) << c.part << " " << c.bytes;
        EXPECT_EQ(reopened.notRestored, Names{}) << c.part << " " << c.bytes;
        EXPECT_EQ(reopened.synced, std::nullopt) << c.part << " " << c.bytes;
        EXPECT_EQ(reopened.keptAside, Names{keptName(c.part)}) << c.part << " " << c.bytes;
        EXPECT_EQ(fixtures::readText(folder_ / keptName(c.part)), c.bytes);
    }
}

TEST_F(DamagedVaultFilesTest, ASyncedFileHoldingNullIsNoDamage) {
    // null gives the same missing synced map as damage does, but the file could be read and so is
    // not set aside.
    fixtures::writeText(fileOf("synced"), "null");
    VaultFileStore store(folder_, legacy_);
    const Reopened reopened = reopen(store);
    EXPECT_EQ(reopened.synced, std::nullopt);
    EXPECT_EQ(reopened.keptAside, Names{});
}

TEST_F(DamagedVaultFilesTest, ADamagedHeadIsKeptAsideAndTheFolderNoLongerHoldsAVault) {
    for (const std::string& bytes : {std::string(R"({"snapshot":{"revision":1,)"), std::string(),
                                     std::string("\x01\x02"), std::string(R"({"snapshot":[]})")}) {
        freshVault();
        fixtures::writeText(fileOf("head"), bytes);
        VaultFileStore store(folder_, legacy_);
        const Reopened reopened = reopen(store);

        EXPECT_EQ(reopened.snapshot, std::nullopt);
        EXPECT_EQ(reopened.keptAside, Names{keptName("head")});
        // The head decides whether there is a vault: load finds none, although the head was the
        // one part handed to keepAside.
        EXPECT_FALSE(store.hasHead());
        EXPECT_EQ(store.load(), std::nullopt);
        EXPECT_EQ(fixtures::readText(folder_ / keptName("head")), bytes);
    }
}

TEST_F(DamagedVaultFilesTest, AnUndamagedFolderReopensWhole) {
    VaultFileStore store(folder_, legacy_);
    const Reopened reopened = reopen(store);
    ASSERT_TRUE(reopened.snapshot);
    // Both sides went through fromJSON and toJSONText, so the comparison does not hang on how the
    // files were laid out.
    EXPECT_EQ(reopened.snapshot->toJSONText(),
              VaultSnapshot::fromJSON(snapshotDocument(1, kDamagedNotes)).toJSONText());
    EXPECT_EQ(reopened.synced, syncedRows(1, kDamagedNotes));
    EXPECT_EQ(reopened.keptAside, Names{});
}

}  // namespace
}  // namespace vevu
