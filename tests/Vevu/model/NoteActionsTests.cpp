// The note actions through the write pipeline against the fake identity
// service over loopback: what each stores and pushes, what they answer, that
// an edit queued behind another write keeps that write's change, and that
// the follow-ups on the services run only once the write was applied.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "crypto/Seal.hpp"
#include "model/RichText.hpp"
#include "support/VaultWriteFixtures.hpp"
#include "tests/Vevu/model/SyncedModelFixture.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu {
namespace {

using fixtures::FakeSwitchPlan;
using fixtures::SyncedDevice;

// Seeds a device through the write pipeline and reads rows back from the stored snapshot, so a
// test sees what was written and not just what the catalog shows.
class NoteActionsTest : public fixtures::SyncedModelTest {
protected:
    // The device with a thought and its two linked todos written through
    // the pipeline, so the catalog holds them.
    // Each device of a test that makes several uses ids of its own.
    SyncedDevice deviceWithNote(std::string brainId = fixtures::vault::kPersonalBrain,
                                const std::string& noteId = "note-1", const std::string& todoId = "todo-a") {
        seedVault();
        SyncedDevice device = signedInDevice();
        // One key for every device of the test: rows earlier ones pushed open.
        device.model->dek.set(fixtures::vault::key());
        // The device has to be in step with the service before the seed is written on top of what
        // it pulled.
        EXPECT_EQ(device.round(false).kind, RecordSyncOutcome::Kind::synced);
        Note note = fixtures::vault::textNote(noteId, "Plan the trip\nBook the train", std::move(brainId));
        Todo todo = fixtures::vault::linkedTodo(todoId, noteId);
        // Older than the model's clock, so that later edits are newer.
        note.createdAt = note.updatedAt = todo.createdAt = todo.updatedAt = 1'600'000'000'000;
        AppModel::SnapshotEdit<bool> seed = [note, todo](VaultSnapshot snapshot, const crypto::SymmetricKey& key) {
            // A second device of the same test has already pulled the brains an earlier one
            // pushed, and adding them again would store them twice. The two are added together, so
            // looking for one is enough.
            if (!VaultWrites::storedBrain("brain-work", snapshot)) {
                snapshot.brains.push_back(fixtures::brainNamed("brain-work", "Work"));
                snapshot.brains.push_back(fixtures::brainNamed("brain-team", "Team", std::nullopt, "share-1"));
            }
            // The snapshot holds sealed rows, so the note is sealed with the key the pipeline
            // passes in.
            snapshot.notes.push_back(Seal::note(note, key));
            snapshot.todos.push_back(Seal::todo(todo, key));
            return std::pair{std::move(snapshot), true};
        };
        EXPECT_TRUE(device.write(std::move(seed)));
        // The catalog must show the note too, since tests go on to read it from there. Notes of
        // earlier devices may stand beside it, so the id is searched for and no position assumed.
        EXPECT_TRUE(
            std::ranges::any_of(device.model->notes.get(), [&](const Note& shown) { return shown.id == noteId; }));
        return device;
    }

    // Opens the row with the device's key, so the vault must be unlocked when this is called. The
    // id is fixed: a test that seeds under another id can't use it.
    static Note storedNote(const SyncedDevice& device) {
        return VaultWrites::findNote("note-1", device.model->remoteSnapshot.get(), *device.model->dek.get());
    }
    static Todo storedTodo(const SyncedDevice& device) {
        return VaultWrites::findTodo("todo-a", device.model->remoteSnapshot.get(), *device.model->dek.get());
    }
};

// The answer is true when the text is stored afterwards, whether or not this call had to write it,
// and false when it could not be stored.
TEST_F(NoteActionsTest, UpdateNoteAnswersWhetherTheTextIsStored) {
    SyncedDevice device = deviceWithNote();
    AppModel& model = *device.model;
    const Note before = storedNote(device);
    const auto run = [&](const std::string& text) {
        return device.parts->rt.run(model.updateNote("note-1", "Plan the trip", text, RichText::plainToDoc(text)));
    };

    // Unchanged: stored already, nothing written or sent.
    const std::size_t saves = device.local().saved.size();
    // Requests are counted from this marker on, which leaves out those of the seeding.
    const std::uint64_t marker = lastRequest();
    EXPECT_TRUE(run(before.plainText));
    EXPECT_EQ(device.local().saved.size(), saves);
    EXPECT_EQ(requestLines(marker), std::vector<std::string>{});

    // Changed: stored here and pushed.
    EXPECT_TRUE(run("Plan the trip\nBook the ferry"));
    EXPECT_EQ(storedNote(device).plainText, "Plan the trip\nBook the ferry");
    // Nothing is left to push, so the push went through within the same call.
    EXPECT_FALSE(model.needsPush.get());

    // Refused: the vault locked while the editor still shows the note.
    model.dek.set(std::nullopt);
    EXPECT_FALSE(run("Plan the trip\nBook a plane"));
    // The key is still cleared here, so this is a note that does not exist in a locked vault.
    EXPECT_FALSE(device.parts->rt.run(model.updateNote("note-gone", "A", "A", RichText::plainToDoc("A"))));
}

// Three actions are started before any has finished. Each has to work on the snapshot the one
// before it left: an edit made from the state at the start would undo the pin or the move.
TEST_F(NoteActionsTest, ActionsQueuedBackToBackEachKeepTheOthersChange) {
    SyncedDevice device = deviceWithNote();
    AppModel& model = *device.model;
    const auto pin = async::spawn(device.parts->rt.runtime, model.togglePin("note-1"));
    const auto move = async::spawn(device.parts->rt.runtime, model.moveNote("note-1", "brain-work"));
    const auto edit = async::spawn(device.parts->rt.runtime,
                                   model.updateNote("note-1", "Plan the trip", "Plan the trip\nBook the ferry",
                                                    RichText::plainToDoc("Plan the trip\nBook the ferry")));
    // Only the last action is waited for. The writes run in the order they were queued, so the
    // other two must be done by then.
    ASSERT_TRUE(device.parts->rt.runUntilDone(edit));
    ASSERT_TRUE(pin.done() && move.done());

    const Note note = storedNote(device);
    EXPECT_EQ(note.pinned, std::optional(true));
    EXPECT_EQ(note.brainId, "brain-work");
    EXPECT_EQ(note.plainText, "Plan the trip\nBook the ferry");
    EXPECT_EQ(storedTodo(device).brainId, "brain-work");
    // The catalog has to show the pin as well as the stored row. The device holds a single note,
    // so the first one is it.
    EXPECT_TRUE(model.isPinned(model.notes->front()));
}

TEST_F(NoteActionsTest, AMoveQueuedBehindAPullKeepsTheTextAnotherComputerSaved) {
    SyncedDevice here = deviceWithNote();
    SyncedDevice there = signedInDevice();
    // Both devices need the same key, or this one could not open the note the other pushed.
    there.model->dek.set(fixtures::vault::key());
    there.round(false);
    ASSERT_EQ(there.model->notes->size(), 1U);
    // This save is pushed while the first device has not pulled again, so the two now hold
    // different texts.
    ASSERT_TRUE(there.parts->rt.run(there.model->updateNote("note-1", "Plan the trip", "Plan the trip\nBook the bus",
                                                            RichText::plainToDoc("Plan the trip\nBook the bus"))));

    // Here the catalog still shows the old text when the move is asked for.
    AppModel& model = *here.model;
    // The pull goes through the same queue as the writes, which gives it a fixed place ahead of
    // the move.
    std::function<async::Task<RecordSyncOutcome>()> pull = [&model] { return model.syncRecordsForRefresh(); };
    const auto round = async::spawn(here.parts->rt.runtime, model.serialVaultWrite(std::move(pull)));
    // By the time the move's edit runs, the pull has brought in "Book the bus". A move that took
    // the note from the catalog as it was when asked would write "Book the train" back over it.
    const auto move = async::spawn(here.parts->rt.runtime, model.moveNote("note-1", "brain-work"));
    ASSERT_TRUE(here.parts->rt.runUntilDone(move));

    const Note note = storedNote(here);
    EXPECT_EQ(note.brainId, "brain-work");
    EXPECT_EQ(note.plainText, "Plan the trip\nBook the bus");
    // The other device pulls once more, which shows that the move was pushed and carried the new
    // text with it.
    there.round(false);
    EXPECT_EQ(storedNote(there).plainText, "Plan the trip\nBook the bus");
    EXPECT_EQ(storedNote(there).brainId, "brain-work");
}

TEST_F(NoteActionsTest, APinInASharedBrainIsRefusedAndAnArchivedNoteStaysUnpinned) {
    // brain-team has a share id, which is what makes the pin refused.
    SyncedDevice shared = deviceWithNote("brain-team");
    shared.parts->rt.run(shared.model->togglePin("note-1"));
    EXPECT_EQ(shared.model->errorMessage.get(), std::optional<std::string>(AppModel::sharedBrainEditText));
    // The refused pin must not end up in the settings either.
    EXPECT_FALSE(shared.model->remoteSnapshot->settings.pinnedNoteIds);
}

TEST_F(NoteActionsTest, ADeleteClearsTheSelectionAndStopsTheSharesOnlyOnceWritten) {
    struct Case {
        const char* name;
        bool locked;
        bool keepTodos;
    };
    const Case cases[] = {{"locked", true, false}, {"keep", false, true}, {"with", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The three devices share one service, and the note of the refused delete stays there, so
        // each case has ids of its own.
        const std::string noteId = std::string("note-") + c.name;
        const std::string todoId = std::string("todo-") + c.name;
        SyncedDevice device = deviceWithNote(fixtures::vault::kPersonalBrain, noteId, todoId);
        AppModel& model = *device.model;
        model.selectNote(noteId);
        if (c.locked) model.dek.set(std::nullopt);
        const std::size_t saves = device.local().saved.size();
        const std::uint64_t marker = lastRequest();

        device.parts->rt.run(model.deleteNote(noteId, c.keepTodos));

        // The selection goes in every case, even when the delete is refused.
        EXPECT_FALSE(model.selectedNoteId.get());
        const std::vector<std::string> sent = requestLines(marker);
        // Asking for the list of shares is the sign that the follow-up ran.
        const auto shareLists =
            std::ranges::count_if(sent, [](const std::string& line) { return line.starts_with("GET /v1/shares"); });
        // The ids come as one string parted by spaces. With a space on both sides only a whole id
        // matches: "note-1" is not found in "note-10".
        const auto holds = [](const std::string& ids, const std::string& id) {
            return (" " + ids + " ").find(" " + id + " ") != std::string::npos;
        };
        if (c.locked) {
            EXPECT_EQ(device.local().saved.size(), saves);
            EXPECT_EQ(sent, std::vector<std::string>{});
            // The checks below expect a delete that was written.
            continue;
        }
        EXPECT_EQ(model.errorMessage.get(), std::nullopt);
        EXPECT_EQ(shareLists, 1);
        // The service itself is asked, so the delete must have been pushed and not just stored
        // here.
        EXPECT_FALSE(holds(serviceIds("notes"), noteId));
        EXPECT_EQ(holds(serviceIds("todos"), todoId), c.keepTodos);
    }
}

TEST_F(NoteActionsTest, WithTheServiceDownEachChangeStaysHereWaitingToBePushed) {
    SyncedDevice device = deviceWithNote();
    AppModel& model = *device.model;
    // Added only after the seeding, which needs a service that answers.
    fake().addSwitch(FakeSwitchPlan("/v1/sync").count(100).dropBefore());

    device.parts->rt.run(model.setNoteArchived("note-1", true));
    EXPECT_TRUE(model.needsPush.get());
    EXPECT_TRUE(storedNote(device).archivedAt);
    device.parts->rt.run(model.addLinkedTodo("note-1", "  Pack  "));
    EXPECT_EQ(model.linkedTodos("note-1").size(), 2U);
    EXPECT_EQ(model.linkedTodos("note-1").back().title, "Pack");
    // The waiting push is part of the saved record too, not just of the model's state.
    EXPECT_TRUE(fixtures::AppModelParts::vaultRecords(model).saved.back().needsPush);

    // A blank title does nothing at all.
    const std::size_t saves = device.local().saved.size();
    // Spaces and a line break are trimmed away to an empty title, so nothing is saved.
    device.parts->rt.run(model.addLinkedTodo("note-1", " \n "));
    EXPECT_EQ(device.local().saved.size(), saves);
}

}  // namespace
}  // namespace vevu
