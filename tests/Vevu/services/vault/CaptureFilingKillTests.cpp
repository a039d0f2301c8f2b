// A capture survives the app being killed the moment its filing answered,
// with the service up and with it down: the next launch finds it in the
// local vault, sealed, and a push that did not happen is made by the next
// round.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "crypto/Seal.hpp"
#include "support/ChildProcess.hpp"
#include "support/KeyFixtures.hpp"
#include "support/TempFolder.hpp"
#include "tests/Vevu/model/SyncedModelFixture.hpp"

namespace vevu {
namespace capture_filing_kill_tests {

class CaptureFilingKillTest : public fixtures::SyncedModelTest {};

TEST_F(CaptureFilingKillTest, ACaptureFiledJustBeforeAKillIsThereAtTheNextLaunch) {
    seedVault();
    for (const bool serviceDown : {true, false}) {
        SCOPED_TRACE(serviceDown ? "service down" : "service up");
        fixtures::TempFolder data("vevu-capture-kill");
        const std::string session = fake().openSession(account().accountId);
        const std::string externalId = serviceDown ? "ext-down" : "ext-up";
        if (serviceDown) {
            fake().addSwitch(fixtures::FakeSwitchPlan("/v1/sync/records").method("PUT").count(1000).dropBefore());
        }

        fixtures::Descriptor readEnd;
        fixtures::Descriptor writeEnd;
        fixtures::openPipe(readEnd, writeEnd);
        const pid_t child = fixtures::spawnChild(
            {VEVU_CHILD_CaptureFiler, data.path().string(), fake().origin(), session, externalId}, writeEnd.get());
        writeEnd.reset();
        const std::string noteId = fixtures::readFirstLine(readEnd.get(), std::chrono::seconds(60));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        fake().clearSwitches();
        ASSERT_EQ(noteId.rfind("note-", 0), 0u) << noteId;

        const std::optional<LocalVaultRecord> kept = LocalVaultStore(data.path()).load();
        ASSERT_TRUE(kept && kept->snapshot && kept->recordSync);
        ASSERT_FALSE(kept->snapshot->notes.empty());
        const StoredNote& stored = kept->snapshot->notes[0];
        EXPECT_EQ(stored.id, noteId);
        EXPECT_EQ(stored.externalId, externalId);
        EXPECT_EQ(Seal::openNote(stored, fixtures::keyOf(3)).note.plainText, "call the plumber #home");
        // With the service up the save after the push may not have reached
        // the disk yet: the next round then pushes the same rows again.
        if (serviceDown) {
            EXPECT_TRUE(kept->needsPush);
        } else {
            EXPECT_NE(serviceIds("notes").find(noteId), std::string::npos);
            continue;
        }
        EXPECT_EQ(serviceIds("notes").find(noteId), std::string::npos);

        // The next launch, as far as the vault goes: its round pushes it.
        fixtures::SyncedDevice device;
        IdentityEndpoints endpoints = IdentityEndpoints::local();
        endpoints.origin = *url::Url::parse(fake().origin());
        fixtures::AppModelParts& parts = *device.parts;
        device.model =
            std::make_unique<AppModel>(parts.services(endpoints, std::make_unique<LocalVaultStore>(data.path())));
        AppModel& model = *device.model;
        model.identity->setSessionToken(crypto::SecretString(session));
        model.signedIn.set(true);
        model.dek.set(fixtures::keyOf(3));
        model.vaultConfig.set(kept->snapshot->resolvedVault());
        model.remoteSnapshot.set(*kept->snapshot);
        model.recordSync.set(*kept->recordSync);
        model.needsPush.set(kept->needsPush);
        EXPECT_EQ(device.round(model.needsPush.get()).kind, RecordSyncOutcome::Kind::synced);
        EXPECT_FALSE(model.needsPush.get());
        EXPECT_NE(serviceIds("notes").find(noteId), std::string::npos);
    }
}

}  // namespace capture_filing_kill_tests
}  // namespace vevu
