// A capture survives the app being killed the moment its filing or the
// composer's submit answered, with the service up and with it down: the
// next launch finds it in the local vault, sealed, and a push that did not
// happen is made by the next round.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "crypto/Seal.hpp"
#include "support/ChildProcess.hpp"
#include "support/KeyFixtures.hpp"
#include "support/TempFolder.hpp"
#include "tests/Vevu/model/SyncedModelFixture.hpp"

namespace vevu {
namespace capture_filing_kill_tests {

class CaptureFilingKillTest : public fixtures::SyncedModelTest {
protected:
    // Starts the child, reads the note id it prints once its capture is in,
    // and kills it; with the service down every record push is dropped
    // meanwhile.
    std::string fileAndKill(const std::vector<std::string>& arguments, bool serviceDown) {
        if (serviceDown) {
            fake().addSwitch(fixtures::FakeSwitchPlan("/v1/sync/records").method("PUT").count(1000).dropBefore());
        }
        fixtures::Descriptor readEnd;
        fixtures::Descriptor writeEnd;
        fixtures::openPipe(readEnd, writeEnd);
        const pid_t child = fixtures::spawnChild(arguments, writeEnd.get());
        writeEnd.reset();
        const std::string noteId = fixtures::readFirstLine(readEnd.get(), std::chrono::seconds(60));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status));
        fake().clearSwitches();
        EXPECT_EQ(noteId.rfind("note-", 0), 0u) << noteId;
        return noteId;
    }

    // What the killed app left on disk: its first note is `noteId`, reading
    // `text`. Gives the record.
    static LocalVaultRecord keptCapture(const fixtures::TempFolder& data, const std::string& noteId,
                                        const std::string& text) {
        const std::optional<LocalVaultRecord> kept = LocalVaultStore(data.path()).load();
        EXPECT_TRUE(kept && kept->snapshot && kept->recordSync && !kept->snapshot->notes.empty());
        if (!kept || !kept->snapshot || !kept->recordSync || kept->snapshot->notes.empty()) return {};
        const StoredNote& stored = kept->snapshot->notes[0];
        EXPECT_EQ(stored.id, noteId);
        EXPECT_EQ(Seal::openNote(stored, fixtures::keyOf(3)).note.plainText, text);
        return *kept;
    }

    // The next launch, as far as the vault goes: its round pushes what the
    // killed app left unpushed.
    void pushAtNextLaunch(const fixtures::TempFolder& data, const std::string& session, const LocalVaultRecord& kept,
                          const std::string& noteId) {
        EXPECT_TRUE(kept.needsPush);
        EXPECT_EQ(serviceIds("notes").find(noteId), std::string::npos);
        fixtures::SyncedDevice device;
        IdentityEndpoints endpoints = IdentityEndpoints::local();
        endpoints.origin = *url::Url::parse(fake().origin());
        device.model = std::make_unique<AppModel>(
            device.parts->services(endpoints, std::make_unique<LocalVaultStore>(data.path())));
        AppModel& model = *device.model;
        model.identity->setSessionToken(crypto::SecretString(session));
        model.signedIn.set(true);
        model.dek.set(fixtures::keyOf(3));
        model.vaultConfig.set(kept.snapshot->resolvedVault());
        model.remoteSnapshot.set(*kept.snapshot);
        model.recordSync.set(*kept.recordSync);
        model.needsPush.set(kept.needsPush);
        EXPECT_EQ(device.round(model.needsPush.get()).kind, RecordSyncOutcome::Kind::synced);
        EXPECT_FALSE(model.needsPush.get());
        EXPECT_NE(serviceIds("notes").find(noteId), std::string::npos);
    }
};

TEST_F(CaptureFilingKillTest, ACaptureFiledJustBeforeAKillIsThereAtTheNextLaunch) {
    seedVault();
    for (const bool serviceDown : {true, false}) {
        SCOPED_TRACE(serviceDown ? "service down" : "service up");
        fixtures::TempFolder data("vevu-capture-kill");
        const std::string session = fake().openSession(account().accountId);
        const std::string externalId = serviceDown ? "ext-down" : "ext-up";
        const std::string noteId = fileAndKill(
            {VEVU_CHILD_CaptureFiler, data.path().string(), fake().origin(), session, externalId}, serviceDown);
        const LocalVaultRecord kept = keptCapture(data, noteId, "call the plumber #home");
        if (!kept.snapshot) continue;
        EXPECT_EQ(kept.snapshot->notes[0].externalId, externalId);
        // With the service up the save after the push may not have reached
        // the disk yet: the next round then pushes the same rows again.
        if (serviceDown) {
            pushAtNextLaunch(data, session, kept, noteId);
        } else {
            EXPECT_NE(serviceIds("notes").find(noteId), std::string::npos);
        }
    }
}

TEST_F(CaptureFilingKillTest, ACaptureSubmittedFromTheComposerJustBeforeAKillIsThereWithItsFile) {
    seedVault();
    for (const bool serviceDown : {true, false}) {
        SCOPED_TRACE(serviceDown ? "service down" : "service up");
        fixtures::TempFolder data("vevu-submit-kill");
        const std::string session = fake().openSession(account().accountId);
        const std::string draft = serviceDown ? "call the plumber, offline" : "call the plumber, online";
        const std::string noteId = fileAndKill(
            {VEVU_CHILD_ComposerSubmitter, data.path().string(), fake().origin(), session, draft}, serviceDown);
        const LocalVaultRecord kept = keptCapture(data, noteId, draft);
        if (!kept.snapshot) continue;
        ASSERT_TRUE(kept.snapshot->attachments && !kept.snapshot->attachments->empty());
        EXPECT_EQ(kept.snapshot->attachments->front().noteId, noteId);
        if (serviceDown) {
            pushAtNextLaunch(data, session, kept, noteId);
        } else {
            EXPECT_NE(serviceIds("notes").find(noteId), std::string::npos);
        }
    }
}

}  // namespace capture_filing_kill_tests
}  // namespace vevu
