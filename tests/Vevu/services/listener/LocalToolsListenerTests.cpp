// The loopback interface bound to a model, over real sockets: the answers
// local tools get while the vault is locked and once it is open, the
// captures the queue keeps, the listener's error text and the pair link.
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "inlets/ListenerState.hpp"
#include "inlets/LocalListener.hpp"
#include "inlets/LocalPairing.hpp"
#include "model/StarterBrains.hpp"
#include "platform/files/AtomicFile.hpp"
#include "tests/Vevu/services/listener/ListenedModelFixture.hpp"

namespace vevu {
namespace {

using fixtures::ListenedDevice;
using fixtures::LocalReply;

// Sends requests over a loopback connection to a listener bound to an app model, and checks each
// answer beside the places a capture can be: the store's queue, its file and the notes of the
// model's snapshot. A request passes the token check first, then the route and its body, and then
// reaches the model. A new capture is queued with 202 while the vault is locked and filed with 200
// and a note id once it is open. The queue entry stays after filing and carries the note id, so a
// repeated id leads to the same note.
class LocalToolsListenerTest : public fixtures::ListenedModelTest {
protected:
    // Gives the model's snapshot a note filed from the capture of this id.
    static void holdNoteOf(ListenedDevice& device, const std::string& noteId, const std::string& captureId) {
        AppModel& model = *device.model;
        // The last argument is raw JSON put into the note, so the capture id must need no
        // escaping.
        auto edit = fixtures::addNote(noteId, R"("externalId":")" + captureId + R"(")");
        // The edit needs the value in dek, so this has to run before a test clears it. Of the pair
        // the edit returns, only the changed snapshot is kept.
        model.remoteSnapshot.set(edit(model.remoteSnapshot.get(), *model.dek.get()).first);
    }
};

TEST_F(LocalToolsListenerTest, WhileLockedCapturesAreQueuedOnDiskBeforeTheAnswerAndTheCatalogIsLocked) {
    ListenedDevice device = listenedDevice(false);

    const LocalReply queued = device.post("cap-1", "call Ada #work");
    // 202 means accepted but not finished: the capture is kept, and no note exists yet.
    EXPECT_EQ(queued.status, 202);
    EXPECT_EQ(queued.field("id"), "cap-1");
    EXPECT_EQ(queued.field("status"), "queued");
    // Answered only once the file holds it.
    const ListenerState onDisk = ListenerState::fromJSON(JSONValue::parse(files::readFile(device.store->file())));
    ASSERT_EQ(onDisk.queue.size(), 1U);
    EXPECT_EQ(onDisk.queue[0].id, "cap-1");
    EXPECT_EQ(onDisk.queue[0].text, "call Ada #work");
    EXPECT_EQ(onDisk.queue[0].accountId, account().accountId);
    // An entry without a note id is one that still waits to be filed.
    EXPECT_EQ(onDisk.queue[0].noteId, std::nullopt);

    const LocalReply locked = device.catalog();
    // The token was accepted, so this is not 401: the catalog cannot be given until the vault is
    // open.
    EXPECT_EQ(locked.status, 423);
    EXPECT_EQ(locked.field("error"), "locked");

    unlock(device);
    const LocalReply open = device.catalog();
    EXPECT_EQ(open.status, 200);
    // Stops the test here if the member is missing, since the next line dereferences it.
    ASSERT_NE(open.json.find("defaultBrain"), nullptr);
    EXPECT_EQ(*open.json.find("defaultBrain")->find("id")->stringValue(), "brain-inbox");
}

TEST_F(LocalToolsListenerTest, RequestsThatTheRouteRefusesAreAnsweredAtOnce) {
    ListenedDevice device = listenedDevice(true);
    const std::string token = device.store->token();
    struct Case {
        const char* name;
        std::string request;
        int status;
        std::string error;
    };
    // The token is checked before the path: an unknown path without a token gives 401, and 404
    // comes only with the right one. A token one character too long is refused, so a matching
    // beginning is not enough. The body [1] is valid JSON but no object, so it fails as a whole,
    // while an object without an id gets the more exact message.
    const std::vector<Case> cases = {
        {"no token", device.request("GET", "/catalog", std::nullopt), 401, "unauthorized"},
        {"a wrong token", device.request("GET", "/catalog", token + "x"), 401, "unauthorized"},
        {"an unknown path without the token", device.request("GET", "/nothing", std::nullopt), 401, "unauthorized"},
        {"an unknown path", device.request("GET", "/nothing", token), 404, "not found"},
        {"an unreadable body", device.request("POST", "/capture", token, "[1]"), 400, "Expected { id, text }."},
        {"no id", device.request("POST", "/capture", token, R"({"text":"call Ada"})"), 400, "id is required"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LocalReply reply = fixtures::readLocalReply(device.exchange(c.request));
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.field("error"), c.error);
    }
    // The two bad captures came with the right token and an open vault, and still leave no entry.
    EXPECT_TRUE(device.store->captures().empty()) << "nothing refused is queued";
}

TEST_F(LocalToolsListenerTest, ACaptureTheVaultAlreadyHoldsAnswersItsNoteTrimmedAndIsMarkedFiled) {
    for (const bool unlocked : {true, false}) {
        SCOPED_TRACE(unlocked ? "unlocked" : "locked");
        // Open in both rounds, because placing the note needs the value in dek; the locked round
        // clears it afterwards.
        ListenedDevice device = listenedDevice(true);
        // Filed on another computer, from the ingest service.
        holdNoteOf(device, "note-elsewhere", "cap-9");
        // Only dek is cleared. The snapshot stays in the model, so a note can still be found by
        // its capture id while locked, and the answer is 200 instead of 202.
        if (!unlocked) device.model->dek.set(std::nullopt);

        // The spaces and the newline are cut before the lookup; otherwise the id would not match
        // cap-9 and the capture would count as new.
        const LocalReply reply = device.post("  cap-9\n", "call Ada");
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.field("id"), "cap-9");
        EXPECT_EQ(reply.field("status"), "filed");
        EXPECT_EQ(reply.field("noteId"), "note-elsewhere");
        // Nothing was posted under this id before, so this post itself made the entry and marked
        // it with the existing note.
        const std::optional<LocalCapture> entry = device.queued("cap-9");
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->noteId, "note-elsewhere");
        EXPECT_EQ(device.model->remoteSnapshot->notes.size(), 1U) << "no second note";
    }
}

TEST_F(LocalToolsListenerTest, AnIdWithSpacesIsQueuedAndAnsweredTrimmedAndARepeatAddsNothing) {
    ListenedDevice device = listenedDevice(false);

    EXPECT_EQ(device.post(" cap-2 \n", "call Ada").field("id"), "cap-2");
    // The same id with another text. The id alone decides what a repeat is, so this text is
    // dropped without an error.
    const LocalReply again = device.post("cap-2", "call Bea");
    EXPECT_EQ(again.status, 202);
    EXPECT_EQ(again.field("id"), "cap-2");

    ASSERT_EQ(device.store->captures().size(), 1U);
    EXPECT_EQ(device.store->captures()[0].id, "cap-2");
    EXPECT_EQ(device.store->captures()[0].text, "call Ada") << "the first text stays";
}

TEST_F(LocalToolsListenerTest, AnOpenVaultFilesACaptureAtOnceAndARepeatAnswersTheSameNote) {
    ListenedDevice device = listenedDevice(true);
    AppModel& model = *device.model;

    const LocalReply filed = device.post("cap-1", "call Ada about the report");
    EXPECT_EQ(filed.status, 200);
    EXPECT_EQ(filed.field("status"), "filed");
    const std::optional<std::string> noteId = filed.field("noteId");
    ASSERT_TRUE(noteId);
    ASSERT_EQ(model.remoteSnapshot->notes.size(), 1U);
    EXPECT_EQ(model.remoteSnapshot->notes[0].id, *noteId);
    // The capture's id is stored in the note itself, which lets a repeat be recognised from the
    // vault as well as from the queue.
    EXPECT_EQ(model.remoteSnapshot->notes[0].externalId, "cap-1");
    // Filing does not remove the entry; it records the note there.
    EXPECT_EQ(device.queued("cap-1")->noteId, noteId);

    const LocalReply again = device.post("cap-1", "call Ada about the report");
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.field("noteId"), noteId);
    EXPECT_EQ(model.remoteSnapshot->notes.size(), 1U) << "no second note";
    // The service holds this one note too, so filing went further than the model's own snapshot.
    EXPECT_EQ(serviceIds("notes"), *noteId);
}

TEST_F(LocalToolsListenerTest, ATextWithNothingToFileIsRejectedAndLeavesTheQueueInMemoryAndOnDisk) {
    ListenedDevice device = listenedDevice(true);

    // The request is well formed and has an id; it is the text that leaves nothing to file.
    const LocalReply rejected = device.post("cap-1", "/work");
    EXPECT_EQ(rejected.status, 400);
    EXPECT_EQ(rejected.field("error"), "Nothing to vevu");
    // The entry has to go, or a capture that can never become a note would stay in the queue.
    EXPECT_EQ(device.queued("cap-1"), std::nullopt);
    // The removal may still be on its way to the disk, so the file is read only after it is
    // written.
    device.store->flush();
    const ListenerState onDisk = ListenerState::fromJSON(JSONValue::parse(files::readFile(device.store->file())));
    EXPECT_TRUE(onDisk.queue.empty());
    EXPECT_TRUE(device.model->remoteSnapshot->notes.empty());
}

TEST_F(LocalToolsListenerTest, CapturesPostedWhileLockedAreFiledInPostingOrderAfterTheUnlock) {
    ListenedDevice device = listenedDevice(false);
    AppModel& model = *device.model;
    // Each post returns with its answer before the next begins, so the posting order is certain.
    EXPECT_EQ(device.post("cap-a", "first thought").status, 202);
    EXPECT_EQ(device.post("cap-b", "second thought").status, 202);

    unlock(device);
    // Runs the drain to its end, so both captures are filed before the notes are read. cap-a is
    // filed first and cap-b is then put in front of it, which is why the notes appear in reverse.
    device.parts->rt.run(model.drainListenerQueue());

    // Each filed note goes in front.
    ASSERT_EQ(model.remoteSnapshot->notes.size(), 2U);
    EXPECT_EQ(model.remoteSnapshot->notes[0].externalId, "cap-b");
    EXPECT_EQ(model.remoteSnapshot->notes[1].externalId, "cap-a");
    for (const char* id : {"cap-a", "cap-b"}) {
        SCOPED_TRACE(id);
        // Other text under a filed id neither changes the note nor adds one.
        const LocalReply again = device.post(id, "changed text");
        EXPECT_EQ(again.status, 200);
        EXPECT_EQ(again.field("noteId"), device.queued(id)->noteId);
    }
    EXPECT_EQ(model.remoteSnapshot->notes.size(), 2U);
}

TEST_F(LocalToolsListenerTest, ThePortInUseSetsTheListenerErrorAndAListenerThatStartsClearsIt) {
    ListenedDevice device = listenedDevice(false);
    AppModel& model = *device.model;
    ASSERT_TRUE(device.listener->isListening());
    EXPECT_EQ(model.listenerError.get(), std::nullopt);

    LoopbackServerOptions taken = portZero();
    // The first listener holds this port until the test ends, so the second one cannot have it.
    taken.port = device.listener->port();
    LocalToolsListener second(model, device.parts->rt.runtime, taken);
    second.start();
    // Lets the outcome of the start reach the model before the error is read.
    device.parts->rt.drain();
    ASSERT_TRUE(model.listenerError->has_value());
    // Finding the prefix at position 0 is a starts-with test. What follows the prefix is left
    // open.
    EXPECT_EQ(model.listenerError->value().rfind(std::string(LoopbackServer::kDidNotStart), 0), 0U);

    int notified = 0;
    // Counts changes from here on. Registering does not call the observer with the current value,
    // or the count below would be 2.
    const auto observation = model.listenerError.observe([&](const auto&) { ++notified; });
    LocalToolsListener third(model, device.parts->rt.runtime, portZero());
    third.start();
    device.parts->rt.drain();
    EXPECT_EQ(model.listenerError.get(), std::nullopt);
    EXPECT_EQ(notified, 1);
    LocalToolsListener fourth(model, device.parts->rt.runtime, portZero());
    // The error is already empty, and setting an equal value notifies nobody.
    fourth.start();
    device.parts->rt.drain();
    EXPECT_EQ(notified, 1) << "a listener that is up again changes nothing";
    // The observer holds notified by reference, and the model outlives that local, so it is taken
    // off before the scope ends.
    model.listenerError.unobserve(observation);
}

TEST_F(LocalToolsListenerTest, ThePairLinkCarriesTheFixedPortAndTheStoresToken) {
    ListenedDevice device = listenedDevice(false);

    device.model->copyPairLink();

    // The link contains the token, so it goes to the clipboard as a secret.
    ASSERT_EQ(device.clipboard->secrets.size(), 1U);
    // The port in the link is the fixed one, not read from the running listener.
    EXPECT_EQ(device.clipboard->secrets[0], LocalPairing::url(device.store->token(), 47221));
    EXPECT_EQ(device.model->notice.get(), std::string(AppModel::pairLinkCopiedText));
}

}  // namespace
}  // namespace vevu
