// The note actions' follow-ups on the services, against the fake identity and
// ingest service over loopback: the chase nudges an archive or a delete
// cancels, the share links a delete stops, and nothing of either when the
// write did not go through. Beside them the linked-todo list and the todo
// made from a note.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "crypto/Seal.hpp"
#include "model/JSONObjectReader.hpp"
#include "support/BrainFixtures.hpp"
#include "support/VaultWriteFixtures.hpp"
#include "tests/Vevu/model/IngestModelFixture.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu {
namespace note_follow_ups_tests {

using fixtures::SyncedDevice;

// A todo linked to the note; an active await when it has a chase id.
Todo linkedTo(std::string id, std::string noteId, std::optional<std::string> chaseId = std::nullopt) {
    Todo todo = fixtures::vault::linkedTodo(std::move(id), std::move(noteId));
    todo.createdAt = todo.updatedAt = 1'600'000'000'000;
    if (chaseId) {
        todo.kind = std::string(Todo::awaitKind);
        todo.status = TodoStatus::waiting();
        todo.chaseIngestId = std::move(chaseId);
    }
    return todo;
}

class NoteFollowUpsTest : public fixtures::IngestModelTest {
protected:
    // A device whose vault holds the notes (id, brain) and the todos.
    SyncedDevice deviceWith(const std::vector<std::pair<std::string, std::string>>& notes,
                            const std::vector<Todo>& todos) {
        SyncedDevice device = ingestDevice();
        AppModel::SnapshotEdit<bool> seed = [notes, todos](VaultSnapshot snapshot, const crypto::SymmetricKey& key) {
            // The share id makes this the shared brain: changes to a note in it fail, which gives
            // the tests a write that is refused with the vault unlocked.
            snapshot.brains.push_back(fixtures::brainNamed("brain-team", "Team", std::nullopt, "share-1"));
            for (const auto& [id, brainId] : notes) {
                Note note = fixtures::vault::textNote(id, "Plan the trip\nBook the train", brainId);
                note.createdAt = note.updatedAt = 1'600'000'000'000;
                snapshot.notes.push_back(Seal::note(note, key));
            }
            for (const Todo& todo : todos) snapshot.todos.push_back(Seal::todo(todo, key));
            return std::pair{std::move(snapshot), true};
        };
        EXPECT_TRUE(device.write(std::move(seed)));
        // The vault holds no other notes, so tests may count them and go by their position.
        EXPECT_EQ(device.model->notes->size(), notes.size());
        return device;
    }

    // The ids the fake was asked to cancel after `after`, in order.
    [[nodiscard]] std::vector<std::string> cancelled(std::uint64_t after) const {
        std::vector<std::string> ids;
        for (const fixtures::CapturedRequest& request : fake().requests(after)) {
            if (request.path != "/v1/nudge") continue;
            const JSONValue body = JSONValue::parse(request.body);
            // Only a nudge with cancel set to true counts. One without the field is taken as not
            // cancelling.
            if (JSONObjectReader(body).optional<bool>("cancel").value_or(false))
                ids.push_back(JSONObjectReader(body).required<std::string>("ingestId"));
        }
        return ids;
    }

    [[nodiscard]] static std::string todoIds(const AppModel& model) {
        std::string ids;
        for (const Todo& todo : model.todos.get()) ids += (ids.empty() ? "" : " ") + todo.id;
        return ids;
    }
};

TEST_F(NoteFollowUpsTest, ArchivingCancelsTheChasesOfTheLinkedActiveAwaitsAndUnarchivingNone) {
    // It has a chase id but is done, so its chase must be left alone.
    Todo ended = linkedTo("todo-ended", "note-1", "chase-ended");
    ended.status = TodoStatus::done();
    SyncedDevice device =
        deviceWith({{"note-1", "brain-inbox"}, {"note-2", "brain-inbox"}},
                   {linkedTo("todo-a", "note-1", "chase-a"), ended, linkedTo("todo-open", "note-1"),
                    linkedTo("todo-b", "note-1", "chase-b"), linkedTo("todo-x", "note-2", "chase-x")});
    AppModel& model = *device.model;
    auto& rt = device.parts->rt;

    std::uint64_t marker = lastRequest();
    rt.run(model.setNoteArchived("note-1", true));
    EXPECT_TRUE(model.notes->front().archivedAt);
    EXPECT_EQ(cancelled(marker), (std::vector<std::string>{"chase-a", "chase-b"}));

    // A new marker, so the cancels of the archive are not counted again.
    marker = lastRequest();
    rt.run(model.setNoteArchived("note-1", false));
    EXPECT_FALSE(model.notes->front().archivedAt);
    EXPECT_EQ(serviceIds("notes"), "note-1 note-2");
    // The way back is written and pushed like the archive. Only the cancelling is left out.
    EXPECT_FALSE(model.needsPush.get());
    EXPECT_EQ(cancelled(marker), std::vector<std::string>{});
}

TEST_F(NoteFollowUpsTest, ADeleteCancelsTheChasesOfTheAwaitsItDeletesAndStopsTheSharesEitherWay) {
    SyncedDevice device =
        deviceWith({{"note-1", "brain-inbox"}, {"note-2", "brain-inbox"}},
                   {linkedTo("todo-a", "note-1", "chase-a"), linkedTo("todo-b", "note-2", "chase-b")});
    AppModel& model = *device.model;
    auto& rt = device.parts->rt;

    model.selectNote("note-1");
    std::uint64_t marker = lastRequest();
    rt.run(model.deleteNote("note-1", false));
    EXPECT_EQ(model.selectedNoteId.get(), std::nullopt);
    EXPECT_EQ(todoIds(model), "todo-b");
    EXPECT_EQ(cancelled(marker), std::vector<std::string>{"chase-a"});
    EXPECT_EQ(requestsTo("GET /v1/shares", marker), 1U);

    marker = lastRequest();
    rt.run(model.deleteNote("note-2", true));
    ASSERT_EQ(todoIds(model), "todo-b");
    EXPECT_EQ(model.todos->front().noteId, std::nullopt);
    // The await lives on, and so does its chase.
    EXPECT_EQ(cancelled(marker), std::vector<std::string>{});
    EXPECT_EQ(requestsTo("GET /v1/shares", marker), 1U);
    EXPECT_EQ(serviceIds("notes"), "");
}

// Both actions are tried against both obstacles, a locked vault and a shared brain. The follow-ups
// must wait for the write, or a chase would be cancelled for a note that is still there.
TEST_F(NoteFollowUpsTest, ARefusedDeleteOrArchiveRunsNoFollowUp) {
    struct Case {
        const char* name;
        bool locked;   // else the note lies in a shared brain, whose edit fails
        bool archive;  // else a delete
    };
    const std::vector<Case> cases = {
        {"locked archive", true, true},
        {"locked delete", true, false},
        {"failed archive", false, true},
        {"failed delete", false, false},
    };
    // Each note has an active await with a chase, so a follow-up run by mistake would show up as a
    // request.
    SyncedDevice device =
        deviceWith({{"note-own", "brain-inbox"}, {"note-team", "brain-team"}},
                   {linkedTo("todo-a", "note-own", "chase-a"), linkedTo("todo-t", "note-team", "chase-t")});
    AppModel& model = *device.model;
    auto& rt = device.parts->rt;
    // A copy of the key, since the locked cases clear the model's own and the others need it back.
    const std::optional<crypto::SymmetricKey> key = model.dek.get();
    for (const Case& c : cases) {
        const std::string noteId = c.locked ? "note-own" : "note-team";
        model.dek.set(c.locked ? std::nullopt : key);
        // Both failing cases expect the same text, so a message left by the first would hide a
        // missing one in the second.
        model.errorMessage.set(std::nullopt);
        const std::uint64_t marker = lastRequest();
        if (c.archive) {
            rt.run(model.setNoteArchived(noteId, true));
        } else {
            rt.run(model.deleteNote(noteId, false));
        }
        // No request of any kind: no push, no cancelled chase and no look at the shares.
        EXPECT_EQ(requestLines(marker), std::vector<std::string>{}) << c.name;
        if (!c.locked) {
            EXPECT_EQ(model.errorMessage.get(), std::optional<std::string>(AppModel::sharedBrainEditText)) << c.name;
        }
    }
    model.dek.set(key);
    EXPECT_EQ(model.notes->size(), 2U);
    EXPECT_EQ(todoIds(model), "todo-a todo-t");
}

TEST_F(NoteFollowUpsTest, LinkedTodosLeaveOutDismissedOnesAndKeepDoneOnesOldestFirst) {
    SyncedDevice device = ingestDevice();
    AppModel& model = *device.model;
    // Sets the creation time and the status, the two values the list goes by besides the note.
    const auto made = [](std::string id, std::string noteId, double at, TodoStatus status) {
        Todo todo = linkedTo(std::move(id), std::move(noteId));
        todo.createdAt = at;
        todo.status = std::move(status);
        return todo;
    };
    // Set straight on the model, with no vault behind it, and out of order, so a list that was not
    // sorted would be noticed.
    model.todos.set({made("late", "note-1", 30, TodoStatus::open()), made("gone", "note-1", 5, TodoStatus::dismissed()),
                     made("done", "note-1", 10, TodoStatus::done()), made("other", "note-2", 1, TodoStatus::open()),
                     made("late-too", "note-1", 30, TodoStatus::open()),
                     made("mid", "note-1", 20, TodoStatus::open())});
    std::string ids;
    for (const Todo& todo : model.linkedTodos("note-1")) ids += (ids.empty() ? "" : " ") + todo.id;
    // gone is dismissed and other hangs on note-2, which leaves the times 10, 20, 30 and 30. The
    // two at 30 keep the order they have in the model.
    EXPECT_EQ(ids, "done mid late late-too");
    EXPECT_TRUE(model.linkedTodos("note-3").empty());
}

TEST_F(NoteFollowUpsTest, AToDoMadeFromANoteTakesItsTitleAndIsPushed) {
    SyncedDevice device = deviceWith({{"note-1", "brain-inbox"}}, {});
    AppModel& model = *device.model;
    device.parts->rt.run(model.makeTodo("note-1"));
    ASSERT_EQ(model.todos->size(), 1U);
    // This refers into the model's list, so it is read before the next makeTodo runs.
    const Todo& todo = model.todos->front();
    EXPECT_EQ(todo.title, "Plan the trip");
    EXPECT_EQ(todo.noteId, std::optional<std::string>("note-1"));
    EXPECT_EQ(serviceIds("todos"), todo.id);

    // A note that is gone: the pipeline says so and nothing is written.
    device.parts->rt.run(model.makeTodo("note-gone"));
    EXPECT_EQ(model.errorMessage.get(),
              std::optional<std::string>("That is gone. It may have been deleted on another device."));
    EXPECT_EQ(model.todos->size(), 1U);
}

}  // namespace note_follow_ups_tests
}  // namespace vevu
