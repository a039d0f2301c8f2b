// One app model per data folder across processes: a second process started
// on the folder of a running model is refused with the typed error, and the
// first goes on writing its vault.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "support/ChildProcess.hpp"
#include "support/TempFolder.hpp"
#include "tests/Vevu/model/SyncedModelFixture.hpp"

namespace vevu {
namespace {

// Runs a real model on a temporary folder in this process and starts a child on the same folder
// while that model is alive. The child reports through a pipe and must exit by itself. The first
// model then writes a note, which is checked both at the service and in the files on disk.
class DataFolderLockTest : public fixtures::SyncedModelTest {};

TEST_F(DataFolderLockTest, ASecondProcessOnTheFolderIsRefusedWhileTheFirstKeepsWriting) {
    seedVault();
    fixtures::TempFolder data("vevu-second-model");
    fixtures::SyncedDevice device;
    IdentityEndpoints endpoints = IdentityEndpoints::local();
    endpoints.origin = *url::Url::parse(fake().origin());
    fixtures::AppModelParts& parts = *device.parts;
    device.model =
        std::make_unique<AppModel>(parts.services(endpoints, std::make_unique<LocalVaultStore>(data.path())));
    AppModel& model = *device.model;
    model.identity->setSessionToken(crypto::SecretString(fake().openSession(account().accountId)));
    model.signedIn.set(true);
    model.dek.set(crypto::SymmetricKey::random());
    ASSERT_EQ(device.round(false).kind, RecordSyncOutcome::Kind::synced);

    fixtures::Descriptor readEnd;
    fixtures::Descriptor writeEnd;
    fixtures::openPipe(readEnd, writeEnd);
    const pid_t child = fixtures::spawnChild({VEVU_CHILD_SecondModel, data.path().string()}, writeEnd.get());
    // With the parent's copy closed, a child that exits without printing ends the pipe.
    writeEnd.reset();
    EXPECT_EQ(fixtures::readFirstLine(readEnd.get(), std::chrono::seconds(20)), "in use");
    // A zero status means the child handled the refusal and ended normally.
    EXPECT_EQ(fixtures::waitForExit(child, std::chrono::seconds(20)), 0);

    EXPECT_EQ(device.write(fixtures::addNote("note-after")), "note-after");
    EXPECT_EQ(serviceIds("notes"), "note-after");
    // Saves may still be queued, so they are flushed before a separate store reads the folder.
    model.local->flush();
    const std::optional<LocalVaultRecord> kept = LocalVaultStore(data.path()).load();
    ASSERT_TRUE(kept && kept->snapshot);
    EXPECT_EQ(fixtures::rowIds(*kept->snapshot, "notes"), "note-after");
}

}  // namespace
}  // namespace vevu
