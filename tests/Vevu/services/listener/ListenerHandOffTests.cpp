// The hand-off of the listener's queue to the fake ingest service: what is
// sent, what is skipped, where it stops, and how it meets the drain.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "Vevu/model/runtime/TaskHandle.hpp"
#include "inlets/ListenerState.hpp"
#include "platform/files/AtomicFile.hpp"
#include "support/LogCapture.hpp"
#include "tests/Vevu/services/listener/ListenedModelFixture.hpp"

namespace vevu {
namespace {

using fixtures::ListenedDevice;

// Captures are posted while the vault is locked, so they queue up; then flushListenerQueue runs
// and the tests compare what the fake ingest service holds with the marks on the queue entries. An
// entry is flushedToIngest once sent, has a noteId once the vault holds it, and has neither while
// it waits. After unlock, drainListenerQueue files waiting entries as notes. Flush and drain may
// also be spawned as tasks, which the test then moves along by running the main loop, so it can
// step in halfway or let both compete.
class ListenerHandOffTest : public fixtures::ListenedModelTest {
protected:
    // Posts the captures while the vault is locked; each is queued.
    static void postLocked(ListenedDevice& device, const std::vector<std::string>& ids) {
        // The text contains the word "thought", which the first test looks for in the log to show
        // that no capture text ends up there.
        for (const std::string& id : ids) EXPECT_EQ(device.post(id, "thought " + id).status, 202) << id;
    }

    // The id as the ingest service lists it: cap-1 posted to the listener shows up in the mailbox
    // as client:cap-1.
    static std::string client(const std::string& id) { return "client:" + id; }

    static void flush(ListenedDevice& device) { device.parts->rt.run(device.model->flushListenerQueue(false)); }
};

TEST_F(ListenerHandOffTest, PendingCapturesAreSentOnceAndWhatTheVaultHoldsOrTheServiceRefusesIsNot) {
    ListenedDevice device = listenedDevice(false);
    AppModel& model = *device.model;
    // Made of a letter that is fine in an id, so only the length can be refused; cap.4 is short
    // and is refused for its characters.
    const std::string longId(150, 'x');
    postLocked(device, {"cap-1", "cap-2", "cap-3", "cap.4", longId});
    // The service's copy of cap-2 already came back as a note.
    auto edit = fixtures::addNote("note-2", R"("externalId":"cap-2")");
    // The note's externalId equals the capture's id, and by that match the flush marks the entry
    // with note-2 instead of sending it.
    model.remoteSnapshot.set(edit(model.remoteSnapshot.get(), crypto::SymmetricKey::random()).first);
    EXPECT_TRUE(model.hasPendingListenerCaptures());
    fixtures::LogCapture log;

    flush(device);

    // The comparison includes the order: captures are sent in the order they were posted.
    EXPECT_EQ(handedOffIds(), (std::vector<std::string>{client("cap-1"), client("cap-3")}));
    EXPECT_TRUE(device.queued("cap-1")->flushedToIngest);
    EXPECT_TRUE(device.queued("cap-3")->flushedToIngest);
    EXPECT_EQ(device.queued("cap-2")->noteId, "note-2");
    EXPECT_FALSE(device.queued("cap-2")->flushedToIngest);
    // Ids the ingest service refuses stay queued for the next unlock, and a
    // quit does not wait for them.
    for (const std::string& refused : {std::string("cap.4"), longId}) {
        EXPECT_FALSE(device.queued(refused)->flushedToIngest);
        EXPECT_EQ(device.queued(refused)->noteId, std::nullopt);
    }
    EXPECT_FALSE(model.hasPendingListenerCaptures());
    EXPECT_TRUE(log.contains("A capture id too long for the ingest service")) << log.text();
    EXPECT_TRUE(log.contains("A capture id the ingest service does not accept")) << log.text();
    // A refusal is logged by its reason alone, without the id or the text of the capture.
    EXPECT_FALSE(log.contains("cap.4") || log.contains(longId) || log.contains("thought")) << log.text();

    // Taken between the two flushes, so the lines checked belong to the second one. The count of
    // ids alone would miss a repeated post if the service folded duplicates into one.
    const std::uint64_t before = lastRequest();
    flush(device);
    EXPECT_EQ(handedOffIds().size(), 2U) << "nothing is sent twice";
    for (const std::string& line : requestLines(before)) EXPECT_NE(line, "POST /v1/messages");
    // The refused ones still file once the vault opens.
    unlock(device);
    device.parts->rt.run(model.drainListenerQueue());
    EXPECT_TRUE(device.queued("cap.4")->noteId.has_value());
    EXPECT_TRUE(device.queued(longId)->noteId.has_value());
}

TEST_F(ListenerHandOffTest, WithoutAnIngestTokenOrAccountOnlyTheSealedCapturesAreMarked) {
    for (const bool signedOut : {false, true}) {
        SCOPED_TRACE(signedOut ? "signed out" : "no ingest token");
        ListenedDevice device = listenedDevice(false);
        AppModel& model = *device.model;
        postLocked(device, {"cap-1", "cap-2"});
        auto edit = fixtures::addNote("note-2", R"("externalId":"cap-2")");
        model.remoteSnapshot.set(edit(model.remoteSnapshot.get(), crypto::SymmetricKey::random()).first);
        if (signedOut) {
            model.account.set(std::nullopt);
        } else {
            VevuAccount withoutToken = *model.account.get();
            withoutToken.ingestToken = "";
            model.account.set(withoutToken);
        }
        // cap-1 is neither sent nor filed, yet nothing counts as pending, since without a token or
        // an account it cannot be handed off.
        EXPECT_FALSE(model.hasPendingListenerCaptures());

        flush(device);

        EXPECT_TRUE(handedOffIds().empty());
        // Matching a capture with a note needs no ingest service, so cap-2 is marked here while
        // cap-1 stays as it was.
        EXPECT_EQ(device.queued("cap-2")->noteId, "note-2");
        EXPECT_FALSE(device.queued("cap-1")->flushedToIngest);
    }
}

TEST_F(ListenerHandOffTest, AnAccountChangeDuringAHandOffStopsItBeforeTheNextCapture) {
    for (const bool signedOut : {true, false}) {
        SCOPED_TRACE(signedOut ? "signed out" : "another account");
        // The fake serves both passes, so switches left from the first are removed before the
        // second adds its own.
        fake().clearSwitches();
        ListenedDevice device = listenedDevice(false);
        AppModel& model = *device.model;
        postLocked(device, {"cap-1", "cap-2", "cap-3"});
        // Only the first post is held, for 1.5 s. The test lets 0.4 s go by, so the account
        // changes about 1.1 s before that delay is over.
        fake().addSwitch(fixtures::FakeSwitchPlan("/v1/messages").method("POST").count(1).delay(1.5));

        // Spawned and not run through flush(), which returns only when the hand-off is over and
        // would leave no moment to change the account.
        const async::TaskHandle<> flushing = async::spawn(device.parts->rt.runtime, model.flushListenerQueue(false));
        device.parts->rt.main.runFor(std::chrono::milliseconds(400));  // cap-1 is on its way
        if (signedOut) {
            model.resetLocalState();  // what a sign-out does once its own flush is over
            model.account.set(std::nullopt);
        } else {
            VevuAccount other = *model.account.get();
            // The ingest token stays as it was, so the new id is all that tells the hand-off that
            // the account is another one.
            other.id = "acct-other";
            model.account.set(other);
        }
        ASSERT_TRUE(device.parts->rt.runUntilDone(flushing));

        EXPECT_EQ(handedOffIds(), std::vector<std::string>{client("cap-1")});
        EXPECT_TRUE(device.queued("cap-1")->flushedToIngest) << "it was sent";
        EXPECT_FALSE(device.queued("cap-2")->flushedToIngest);
        EXPECT_FALSE(device.queued("cap-3")->flushedToIngest);
    }
}

TEST_F(ListenerHandOffTest, ADrainAndAHandOffTogetherFileOrSendEachCaptureExactlyOnce) {
    const std::vector<std::string> ids = {"cap-1", "cap-2", "cap-3", "cap-4", "cap-5", "cap-6"};
    ListenedDevice device = listenedDevice(false);
    AppModel& model = *device.model;
    postLocked(device, ids);
    // Unlocked only after the posts, so all six captures are still queued when the two tasks
    // start.
    unlock(device);
    // Without a count the delay is not limited to one post; 0.3 s for a send leaves the drain room
    // to file captures in between.
    fake().addSwitch(fixtures::FakeSwitchPlan("/v1/messages").method("POST").delay(0.3));

    const async::TaskHandle<> draining = async::spawn(device.parts->rt.runtime, model.drainListenerQueue());
    // Both tasks are started before either is waited for, so they compete for the same entries.
    const async::TaskHandle<> handing = async::spawn(device.parts->rt.runtime, model.flushListenerQueue(false));
    ASSERT_TRUE(device.parts->rt.runUntilDone(draining));
    ASSERT_TRUE(device.parts->rt.runUntilDone(handing));

    const std::vector<std::string> sent = handedOffIds();
    // A multiset, so a capture filed twice counts as two and breaks the sum below; a set would
    // hide it.
    std::multiset<std::string> filed;
    for (const StoredNote& note : model.remoteSnapshot->notes) filed.insert(note.externalId.value_or(""));
    std::size_t sentCount = 0;
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        const auto timesSent = std::count(sent.begin(), sent.end(), client(id));
        // Sent plus filed has to be 1: a 0 is a lost capture, a 2 is one that went both ways or
        // the same way twice.
        EXPECT_EQ(timesSent + static_cast<long>(filed.count(id)), 1);
        const std::optional<LocalCapture> entry = device.queued(id);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->flushedToIngest, timesSent == 1);
        EXPECT_EQ(entry->noteId.has_value(), filed.count(id) == 1);
        sentCount += static_cast<std::size_t>(timesSent);
    }
    // These two bounds fail when the tasks did not really overlap: 0 sent means the drain took all
    // six, and 6 sent means the hand-off did.
    EXPECT_GT(sentCount, 0U) << "the hand-off ran while the drain did";
    EXPECT_LT(sentCount, ids.size()) << "the drain ran while the hand-off did";
    // The file and the memory agree.
    device.store->flush();
    // Read after the store's flush, so that a write still under way cannot make the file differ
    // from the memory.
    const ListenerState onDisk = ListenerState::fromJSON(JSONValue::parse(files::readFile(device.store->file())));
    EXPECT_EQ(onDisk.queue, device.store->captures());
}

}  // namespace
}  // namespace vevu
