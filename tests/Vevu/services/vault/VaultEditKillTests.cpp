// An edit survives the app being killed the moment its write returned, with
// the service down: the next launch finds it in the local vault, marked to
// be pushed, and the next round pushes it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "identity/IdentityClientError.hpp"
#include "support/ChildProcess.hpp"
#include "support/TempFolder.hpp"
#include "tests/Vevu/model/SyncedModelFixture.hpp"

namespace vevu {
namespace {

// Each test runs an app model over a LocalVaultStore in a temporary folder against the fake
// service, then opens another store on the same folder, so the checks see what reached the disk
// and not what a model still holds in memory. The first test leaves the edit to a child process,
// kills it, and hands the loaded record to a new model for one sync round. The second provokes a
// conflict in this process and loads both the current vault and the one set aside.
class VaultEditKillTest : public fixtures::SyncedModelTest {};

TEST_F(VaultEditKillTest, AnEditWrittenJustBeforeAKillIsKeptMarkedAndPushedByTheNextRound) {
    seedVault();
    fixtures::TempFolder data("vevu-edit-kill");
    const std::string session = fake().openSession(account().accountId);
    // Only PUT is dropped, so the child's opening round can still fetch the vault. The count of
    // 1000 leaves room for many retries without one getting through.
    fake().addSwitch(fixtures::FakeSwitchPlan("/v1/sync/records").method("PUT").count(1000).dropBefore());

    fixtures::Descriptor readEnd;
    fixtures::Descriptor writeEnd;
    fixtures::openPipe(readEnd, writeEnd);
    const pid_t child = fixtures::spawnChild(
        {VEVU_CHILD_VaultEditor, data.path().string(), fake().origin(), session, "note-killed"}, writeEnd.get());
    // With the parent's copy closed, a child that ends early with one of its exit codes gives the
    // read an end of file instead of the full 60 second wait.
    writeEnd.reset();
    ASSERT_EQ(fixtures::readFirstLine(readEnd.get(), std::chrono::seconds(60)), "written");
    ::kill(child, SIGKILL);
    // The child pauses forever after its line, so a normal exit means it failed earlier. Waiting
    // also makes sure the process is gone before its data folder is opened again.
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    fake().clearSwitches();
    // This has to be checked before any new round: it proves that the note below can only come
    // from the local vault.
    EXPECT_EQ(serviceIds("notes"), "");

    // The next launch, as far as the vault goes.
    std::optional<LocalVaultRecord> kept = LocalVaultStore(data.path()).load();
    ASSERT_TRUE(kept && kept->snapshot && kept->recordSync);
    EXPECT_TRUE(kept->needsPush);
    EXPECT_EQ(fixtures::rowIds(*kept->snapshot, "notes"), "note-killed");

    fixtures::SyncedDevice device;
    IdentityEndpoints endpoints = IdentityEndpoints::local();
    endpoints.origin = *url::Url::parse(fake().origin());
    fixtures::AppModelParts& parts = *device.parts;
    device.model =
        std::make_unique<AppModel>(parts.services(endpoints, std::make_unique<LocalVaultStore>(data.path())));
    AppModel& model = *device.model;
    model.identity->setSessionToken(crypto::SecretString(session));
    model.signedIn.set(true);
    // The child drew a random key of its own, so this one differs and the round must work without
    // the child's.
    model.dek.set(crypto::SymmetricKey::random());
    model.vaultConfig.set(kept->snapshot->resolvedVault());
    // Snapshot, sync state and push mark all come from the loaded record, so the round continues
    // from what the killed process left.
    model.remoteSnapshot.set(*kept->snapshot);
    model.recordSync.set(*kept->recordSync);
    model.needsPush.set(kept->needsPush);

    EXPECT_EQ(device.round(model.needsPush.get()).kind, RecordSyncOutcome::Kind::synced);
    EXPECT_FALSE(model.needsPush.get());
    EXPECT_EQ(serviceIds("notes"), "note-killed");
}

// The conflict wipe over the production store: the store's next save writes
// the service's vault whole in a folder of its own, and the vault this
// computer held still loads from where it was set aside.
TEST_F(VaultEditKillTest, AVaultSetAsideByAConflictStillLoadsAndTheNewOneIsWrittenWhole) {
    seedVault();
    noteFromAnotherDevice("note-web");
    fixtures::TempFolder data("vevu-wipe-store");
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
    // This first round brings in note-web without a push, so the vault set aside later holds it
    // beside the local note.
    ASSERT_EQ(device.round(false).kind, RecordSyncOutcome::Kind::synced);
    model.conflictWipesVault.set(true);
    // Only the first PUT is refused; with the count of 1, later ones get the service's normal
    // answer.
    fake().addSwitch(fixtures::FakeSwitchPlan("/v1/sync/records")
                         .method("PUT")
                         .count(1)
                         .status(409)
                         .json(JSONValue(JSONObject{{"code", "vault_exists"}})));

    // The write still returns its id although its push is refused, and the note lives on only in
    // the vault set aside.
    EXPECT_EQ(device.write(fixtures::addNote("note-here")), "note-here");
    ASSERT_EQ(model.errorMessage.get(), std::string(IdentityClientError::vaultExistsMessage));
    // Saves run on the store's background writer, so the store opened next could otherwise read an
    // older record.
    model.local->flush();

    const std::optional<LocalVaultRecord> now = LocalVaultStore(data.path()).load();
    ASSERT_TRUE(now && now->snapshot);
    EXPECT_EQ(now->damaged, std::vector<std::string>{});
    EXPECT_EQ(fixtures::rowIds(*now->snapshot, "notes"), "note-web");
    EXPECT_FALSE(now->needsPush);

    std::vector<std::filesystem::path> backups;
    for (const auto& entry : std::filesystem::directory_iterator(model.vaultBackupsFolder())) {
        backups.push_back(entry.path());
    }
    // A directory iterator promises no order, so taking the first entry is only sound with exactly
    // one backup.
    ASSERT_EQ(backups.size(), 1u);
    const std::optional<LocalVaultRecord> kept = LocalVaultStore(backups[0]).load();
    ASSERT_TRUE(kept && kept->snapshot);
    EXPECT_EQ(fixtures::rowIds(*kept->snapshot, "notes"), "note-web note-here");
    // The backup keeps its push mark, because note-here never reached the service; the current
    // vault above has none.
    EXPECT_TRUE(kept->needsPush);
}

}  // namespace
}  // namespace vevu
