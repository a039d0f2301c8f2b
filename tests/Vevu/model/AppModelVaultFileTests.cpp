/*
 * Checks what `persistVault` hands to the local store and what it puts into files. A test sets
 * fields of the model, saves, and then reads the record that arrived in an in-memory store, along
 * with the sealed files on disk. The saved snapshot is a changed copy: it may take the model's
 * vault configuration, and it gives up ciphertext that is counted as being in a file, while the
 * model's own snapshot stays as it was. `filesOnDevice` links one save to the next, as it decides
 * which files are still to be written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "model/VaultSnapshot.hpp"
#include "support/AppModelFixture.hpp"
#include "support/AttachmentSnapshotFixtures.hpp"
#include "support/SealedEnvelopes.hpp"

namespace vevu {
namespace model_vault_file_tests {

using fixtures::AppModelParts;
using fixtures::attachmentRow;
using fixtures::ciphertextOf;
using fixtures::RowsCarry;
using fixtures::snapshotOfAttachments;

// Only the iteration count varies between configurations made here, so it shows which source a
// saved one came from.
VaultConfigV2 vaultFileConfig(std::int64_t iterations) {
    VaultConfigV2 config;
    config.version = 2;
    config.enabled = true;
    config.kdf = "pbkdf2-sha256";
    config.iterations = iterations;
    config.verifier = fixtures::sealedEnvelope(32, 1);
    return config;
}

VevuAccount vaultFileAccount() {
    VevuAccount account;
    account.id = "acct-1";
    account.email = "ada@example.com";
    return account;
}

class AppModelVaultFile : public ::testing::Test {
protected:
    AppModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();

    fixtures::MemoryVaultRecords& records() { return AppModelParts::vaultRecords(*model); }
    // Returns a reference into the newest record, so ask again after each save instead of keeping
    // the old one.
    const VaultSnapshot& savedSnapshot() {
        auto& saved = records().saved;
        EXPECT_FALSE(saved.empty());
        return saved.back().snapshot.value();
    }
};

TEST_F(AppModelVaultFile, TheConfigurationGoesIntoBothPlacesOnlyWhenTheModelHoldsOne) {
    VaultSnapshot snapshot = snapshotOfAttachments({});
    // Different counts in the two places, 1000 and 2000, so the case with none held can show that
    // each keeps its own value and neither is copied over the other.
    snapshot.vault = vaultFileConfig(1000);
    snapshot.settings.vault = vaultFileConfig(2000);
    model->remoteSnapshot.set(snapshot);

    struct Case {
        const char* name;
        std::optional<VaultConfigV2> held;
        std::optional<VaultConfigV2> savedVault;
        std::optional<VaultConfigV2> savedSettingsVault;
    };
    const std::vector<Case> cases = {
        {"none held: the snapshot's own", std::nullopt, vaultFileConfig(1000), vaultFileConfig(2000)},
        {"held: in both places", vaultFileConfig(3000), vaultFileConfig(3000), vaultFileConfig(3000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->vaultConfig.set(c.held);
        model->persistVault();
        EXPECT_EQ(savedSnapshot().vault, c.savedVault);
        EXPECT_EQ(savedSnapshot().settings.vault, c.savedSettingsVault);
    }
    // The last save wrote 3000 into both places of the saved copy, yet the model's snapshot still
    // has its 1000.
    EXPECT_EQ(model->remoteSnapshot->vault, vaultFileConfig(1000));
}

// Three rows cover the three situations: no ciphertext at all, ciphertext with no file yet, and
// ciphertext whose file is already counted.
TEST_F(AppModelVaultFile, CiphertextMovesToFilesAndOutOfTheSavedCopyOnly) {
    const CipherEnvelope fresh = fixtures::sealedEnvelope(40, 3);
    const CipherEnvelope known = fixtures::sealedEnvelope(40, 9);
    model->remoteSnapshot.set(snapshotOfAttachments({
        attachmentRow("att-bare", std::nullopt),
        attachmentRow("att-fresh", fresh),
        attachmentRow("att-known", known),
    }));
    // Counted as here without its file: a counted file is never written again.
    model->filesOnDevice.set({"att-known"});

    model->persistVault();

    // "att-fresh" joined the set because its file was written; "att-bare" had nothing to write and
    // stays out.
    EXPECT_EQ(model->filesOnDevice.get(), (AppModel::Strings{"att-fresh", "att-known"}));
    EXPECT_EQ(model->files.read("att-fresh"), fresh);
    EXPECT_FALSE(model->files.has("att-known"));
    EXPECT_FALSE(model->files.has("att-bare"));

    const VaultSnapshot& saved = savedSnapshot();
    for (const char* id : {"att-bare", "att-fresh", "att-known"}) {
        SCOPED_TRACE(id);
        // "att-known" loses its ciphertext in the saved copy too, although no file exists here:
        // the entry in `filesOnDevice` alone decides. An id must therefore enter that set only
        // once its file is written.
        EXPECT_EQ(ciphertextOf(saved, id), RowsCarry{});
    }
    ASSERT_EQ(saved.attachments->size(), 3u);
    // Only the ciphertext is taken out; the row itself and its other details, such as the file
    // name, are still saved.
    EXPECT_EQ(saved.attachments->at(1).filename, model->remoteSnapshot->attachments->at(1).filename);
    EXPECT_EQ(ciphertextOf(model->remoteSnapshot.get(), "att-fresh"), (RowsCarry{true, true}));
    EXPECT_EQ(ciphertextOf(model->remoteSnapshot.get(), "att-known"), (RowsCarry{true, true}));
}

TEST_F(AppModelVaultFile, AFileThatCannotBeWrittenKeepsItsCiphertextInTheSavedCopyUntilALaterSaveWritesIt) {
    const CipherEnvelope data = fixtures::sealedEnvelope(40, 5);
    model->remoteSnapshot.set(snapshotOfAttachments({attachmentRow("att-1", data)}));
    // A plain file where the folder of sealed files belongs.
    std::ofstream(model->files.directory()) << "in the way";

    model->persistVault();

    // A failed write must not count the file, or the next save would skip it and drop the
    // ciphertext.
    EXPECT_TRUE(model->filesOnDevice->empty());
    EXPECT_EQ(ciphertextOf(savedSnapshot(), "att-1"), (RowsCarry{true, true}));

    // Clears the way for the folder. The model gets no other signal; the next save tries again
    // simply because "att-1" is not counted yet.
    std::filesystem::remove(model->files.directory());
    model->persistVault();

    EXPECT_EQ(model->filesOnDevice.get(), AppModel::Strings{"att-1"});
    EXPECT_EQ(model->files.read("att-1"), data);
    EXPECT_EQ(ciphertextOf(savedSnapshot(), "att-1"), RowsCarry{});
}

TEST_F(AppModelVaultFile, OnlyASaveThatWritesANewFileTellsTheObserversOfTheFilesHere) {
    model->remoteSnapshot.set(snapshotOfAttachments(
        {attachmentRow("att-1", fixtures::sealedEnvelope(40, 5)), attachmentRow("att-2", std::nullopt)}));
    std::vector<AppModel::Strings> told;
    const auto token = model->filesOnDevice.observe([&](const AppModel::Strings& ids) { told.push_back(ids); });

    model->persistVault();
    // By now "att-1" is counted and "att-2" has no ciphertext, so this save and the next write no
    // file and leave the set unannounced.
    model->persistVault();
    model->persistVault();

    EXPECT_EQ(told, std::vector<AppModel::Strings>{{"att-1"}});
    model->filesOnDevice.unobserve(token);
}

TEST_F(AppModelVaultFile, TheRecordCarriesTheAccountTheFlagsAndTheSyncStateAsTheyAre) {
    RecordSyncState sync;
    // A value other than the default, so a record that merely carried a fresh sync state would
    // fail the comparison.
    sync.serverBlobIds = {"att-9"};
    struct Case {
        const char* name;
        std::optional<VevuAccount> account;
        bool flags;
    };
    const std::vector<Case> cases = {
        {"signed out", std::nullopt, false},
        {"signed in", vaultFileAccount(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->account.set(c.account);
        // The flags go from false to true between the two cases, so a constant in the record could
        // not pass both.
        model->recoveryAcknowledged.set(c.flags);
        model->needsPush.set(c.flags);
        model->conflictWipesVault.set(c.flags);
        model->recordSync.set(sync);

        model->persistVault();

        const LocalVaultRecord& record = records().saved.back();
        EXPECT_EQ(record.account, c.account);
        EXPECT_EQ(record.recoveryAcknowledged, c.flags);
        EXPECT_EQ(record.needsPush, c.flags);
        EXPECT_EQ(record.conflictWipesVault, c.flags);
        EXPECT_EQ(record.recordSync, sync);
        // The model was never given a snapshot, and the record still carries one, the empty one,
        // rather than none.
        EXPECT_EQ(record.snapshot, VaultSnapshot::empty());
        EXPECT_TRUE(record.damaged.empty());
    }
}

TEST_F(AppModelVaultFile, ABurstOfSavesReachesTheStoreInOrderEndingWithTheLastState) {
    for (std::int64_t revision = 1; revision <= 100; ++revision) {
        model->remoteSnapshot.set(snapshotOfAttachments({}, revision));
        // True for even revisions. The last one is 100, so the stored record must end with the
        // flag set, whereas revision 99 would leave it false.
        model->needsPush.set(revision % 2 == 0);
        model->persistVault();
    }
    const auto& saved = records().saved;
    ASSERT_EQ(saved.size(), 100u);
    // No save may be merged or overtaken: index 0 holds revision 1 and index 99 holds revision
    // 100. ASSERT stops at the first one out of place.
    for (std::size_t i = 0; i < saved.size(); ++i) ASSERT_EQ(saved[i].snapshot->revision, std::int64_t(i) + 1);
    EXPECT_EQ(records().stored->snapshot->revision, 100);
    EXPECT_TRUE(records().stored->needsPush);
}

TEST_F(AppModelVaultFile, AClearRightAfterASaveIsNotUndoneByThatSave) {
    model->account.set(vaultFileAccount());
    model->persistVault();

    // Called with nothing in between, so a save still on its way would land after the clear and
    // bring the account back.
    model->local->clear();

    EXPECT_EQ(records().stored, std::nullopt);
    // The one save did reach the store, so the record is gone because it was cleared and not
    // because it was never written.
    EXPECT_EQ(records().saved.size(), 1u);
}

}  // namespace model_vault_file_tests
}  // namespace vevu
