// The model's save of its local vault through the real store, read back by
// a store of its own as the next launch reads it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "support/AppModelFixture.hpp"
#include "support/AttachmentSnapshotFixtures.hpp"
#include "support/SealedEnvelopes.hpp"

namespace vevu {
namespace model_vault_save_tests {

using fixtures::attachmentRow;
using fixtures::ciphertextOf;
using fixtures::RowsCarry;
using fixtures::snapshotOfAttachments;

// The model writes and a separate store reads, so the tests see what reached the disk and not what
// the model holds. A test sets remoteSnapshot and calls persistVault, which puts the attachments'
// sealed contents under "Files" and hands the record to the LocalVaultStore. The model's own
// snapshot keeps its contents throughout.
class ModelVaultSave : public ::testing::Test {
protected:
    fixtures::AppModelParts parts;
    // Declared after parts because it is built from them; members are destroyed in reverse, so the
    // model goes first.
    std::unique_ptr<AppModel> model = parts.makeModel(std::make_unique<LocalVaultStore>(parts.data.path()));

    // What the next launch finds.
    std::optional<LocalVaultRecord> reloaded() {
        // A save may still be waiting, and loading before the flush could find an older state.
        model->local->flush();
        return LocalVaultStore(parts.data.path()).load();
    }
};

TEST_F(ModelVaultSave, TheSavedVaultCarriesNoCiphertextOfFilesOnThisComputerWhileTheModelKeepsIt) {
    const CipherEnvelope inline1 = fixtures::sealedEnvelope(64, 1);
    const CipherEnvelope inline2 = fixtures::sealedEnvelope(64, 2);
    model->remoteSnapshot.set(
        snapshotOfAttachments({attachmentRow("att-1", inline1), attachmentRow("att-2", inline2)}));

    model->persistVault();
    const std::optional<LocalVaultRecord> record = reloaded();

    ASSERT_TRUE(record && record->snapshot);
    ASSERT_EQ(record->snapshot->attachments->size(), 2u);
    for (const char* id : {"att-1", "att-2"}) {
        SCOPED_TRACE(id);
        // The default RowsCarry means the row on disk carries nothing, while the model's row below
        // carries both.
        EXPECT_EQ(ciphertextOf(*record->snapshot, id), RowsCarry{});
        EXPECT_EQ(ciphertextOf(model->remoteSnapshot.get(), id), (RowsCarry{true, true}));
    }
    // The file holds the whole envelope, so what the saved row leaves out is not lost.
    EXPECT_EQ(AttachmentFileStore(parts.data / "Files").read("att-1"), inline1);
    EXPECT_EQ(AttachmentFileStore(parts.data / "Files").read("att-2"), inline2);
}

TEST_F(ModelVaultSave, ABurstOfAHundredSavesLeavesTheLastStateOnDisk) {
    for (std::int64_t revision = 1; revision <= 100; ++revision) {
        model->remoteSnapshot.set(snapshotOfAttachments(
            {attachmentRow("att-" + std::to_string(revision), fixtures::sealedEnvelope(32, 3))}, revision));
        // Round 99 sets the flag and round 100 clears it, since 100 % 3 is 1. A stale save from
        // round 99 would therefore show in the flag as well as in the revision.
        model->needsPush.set(revision % 3 == 0);
        model->persistVault();
    }
    const std::optional<LocalVaultRecord> record = reloaded();

    ASSERT_TRUE(record && record->snapshot);
    EXPECT_EQ(record->snapshot->revision, 100);
    EXPECT_FALSE(record->needsPush);
    ASSERT_EQ(record->snapshot->attachments->size(), 1u);
    EXPECT_EQ(record->snapshot->attachments->at(0).id, "att-100");
    // Each round replaced the single attachment with a new id, so the snapshot ends with one row
    // while the files of all hundred rounds are still counted.
    EXPECT_EQ(model->filesOnDevice->size(), 100u);
}

}  // namespace model_vault_save_tests
}  // namespace vevu
