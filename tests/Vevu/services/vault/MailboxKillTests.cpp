// A mailed capture survives the app being killed after it was filed and
// before the service heard it was: the next launch acknowledges the message
// as already filed instead of filing it twice.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/JSONWriter.hpp"
#include "support/ChildProcess.hpp"
#include "support/TempFolder.hpp"
#include "tests/Vevu/model/IngestModelFixture.hpp"

namespace vevu {
namespace mailbox_kill_tests {

// A child process and then this one act as the same device, sharing a data folder, a session and
// the fake service. The child files the mail and is killed once its POST /v1/ack has reached the
// service, which holds the request and drops it. The test then builds an AppModel on the folder
// left behind and pulls the mailbox again. The service's request log shows what was asked of it,
// and notesFiledAs counts the notes made from the message.
class MailboxKillTest : public fixtures::IngestModelTest {};

TEST_F(MailboxKillTest, ACaptureFiledBeforeItsAcknowledgementIsAcknowledgedAfterARestartNotFiledAgain) {
    fillMailbox({fixtures::mailItem("mail-1", "call the bank")});
    fixtures::TempFolder data("vevu-mailbox-kill");
    const std::string session = fake().openSession(account().accountId);
    // The acknowledgement never arrives: held, then dropped.
    fake().addSwitch(fixtures::FakeSwitchPlan("/v1/ack").count(1).delay(3).dropBefore());

    fixtures::Descriptor readEnd;
    fixtures::Descriptor writeEnd;
    fixtures::openPipe(readEnd, writeEnd);
    const pid_t child = fixtures::spawnChild({VEVU_CHILD_MailboxFiler, data.path().string(), fake().origin(), session,
                                              toJSONText(account().account), ingestToken()},
                                             writeEnd.get());
    // With this copy closed the child holds the write end, so its early death ends the pipe
    // instead of leaving the reader to wait for a line.
    writeEnd.reset();
    ASSERT_EQ(fixtures::readFirstLine(readEnd.get(), std::chrono::seconds(60)), "pulling");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The loop also ends at the deadline, so the request count is asserted again after the kill.
    while (requestsTo("POST /v1/ack") == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Proves that the child was killed and did not finish by itself.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(requestsTo("POST /v1/ack"), 1u) << "the child reached the acknowledgement";
    // The service still lists the message, so a second filing is possible from here on.
    EXPECT_EQ(waitingIds(), "mail-1");

    // The next launch, as far as the vault and the mailbox go.
    const std::optional<LocalVaultRecord> kept = LocalVaultStore(data.path()).load();
    ASSERT_TRUE(kept && kept->snapshot && kept->recordSync);
    fixtures::SyncedDevice device;
    fixtures::AppModelParts& parts = *device.parts;
    device.model = std::make_unique<AppModel>(
        AppServices{parts.rt.runtime, parts.settings, makeIdentityClient(fakeEndpoints(), parts.transport),
                    std::make_unique<fixtures::FakeKeyStore>(), std::make_unique<LocalVaultStore>(data.path()),
                    parts.scheduler, parts.reminders});
    AppModel& model = *device.model;
    // Bootstrap is not run; the signed-in state is set by hand, and the vault, sync state and push
    // flag come from the record on disk.
    model.identity->setSessionToken(crypto::SecretString(session));
    VevuAccount held = VevuAccount::fromJSON(account().account);
    held.ingestToken = ingestToken();
    model.account.set(held);
    model.signedIn.set(true);
    model.dek.set(crypto::SymmetricKey::random());
    model.vaultConfig.set(kept->snapshot->resolvedVault());
    model.remoteSnapshot.set(*kept->snapshot);
    model.recordSync.set(*kept->recordSync);
    model.needsPush.set(kept->needsPush);
    // The note is there before the pull, so it can only have come from the child's save.
    ASSERT_EQ(notesFiledAs(model, "mail-1"), 1u);

    // Marks the log here so that claims made by the child are not counted below.
    const std::uint64_t before = lastRequest();
    parts.rt.run(model.pullMailbox(true));
    EXPECT_EQ(waitingIds(), "");
    EXPECT_EQ(requestsTo("POST /v1/claim", before), 0u);
    EXPECT_EQ(notesFiledAs(model, "mail-1"), 1u);
    EXPECT_EQ(device.round(model.needsPush.get()).kind, RecordSyncOutcome::Kind::synced);
    // Counted again because the sync round could have brought in a second copy.
    EXPECT_EQ(notesFiledAs(model, "mail-1"), 1u);
}

}  // namespace mailbox_kill_tests
}  // namespace vevu
