// An edit survives the app being killed the moment its write returned, with
// the service down: the next launch finds it in the local vault, marked to
// be pushed, and the next round pushes it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "support/ChildProcess.hpp"
#include "support/TempFolder.hpp"
#include "tests/Vevu/model/SyncedModelFixture.hpp"

namespace vevu {
namespace {

class VaultEditKillTest : public fixtures::SyncedModelTest {};

TEST_F(VaultEditKillTest, AnEditWrittenJustBeforeAKillIsKeptMarkedAndPushedByTheNextRound) {
    seedVault();
    fixtures::TempFolder data("vevu-edit-kill");
    const std::string session = fake().openSession(account().accountId);
    fake().addSwitch(fixtures::FakeSwitchPlan("/v1/sync/records").method("PUT").count(1000).dropBefore());

    fixtures::Descriptor readEnd;
    fixtures::Descriptor writeEnd;
    fixtures::openPipe(readEnd, writeEnd);
    const pid_t child = fixtures::spawnChild(
        {VEVU_CHILD_VaultEditor, data.path().string(), fake().origin(), session, "note-killed"}, writeEnd.get());
    writeEnd.reset();
    ASSERT_EQ(fixtures::readFirstLine(readEnd.get(), std::chrono::seconds(60)), "written");
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    fake().clearSwitches();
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
    device.model = std::make_unique<AppModel>(
        AppServices{parts.rt.runtime, parts.settings, makeIdentityClient(endpoints, parts.transport),
                    std::make_unique<fixtures::FakeKeyStore>(), std::make_unique<LocalVaultStore>(data.path()),
                    parts.scheduler, parts.reminders});
    AppModel& model = *device.model;
    model.identity->setSessionToken(crypto::SecretString(session));
    model.signedIn.set(true);
    model.dek.set(crypto::SymmetricKey::random());
    model.vaultConfig.set(kept->snapshot->resolvedVault());
    model.remoteSnapshot.set(*kept->snapshot);
    model.recordSync.set(*kept->recordSync);
    model.needsPush.set(kept->needsPush);

    EXPECT_EQ(device.round(model.needsPush.get()).kind, RecordSyncOutcome::Kind::synced);
    EXPECT_FALSE(model.needsPush.get());
    EXPECT_EQ(serviceIds("notes"), "note-killed");
}

}  // namespace
}  // namespace vevu
