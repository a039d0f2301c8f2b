// A model signed in to the fake identity service whose catalog holds a
// thought and todos of every state the todo and await actions tell apart,
// written through the pipeline and pushed.
//
//     class MyTest : public fixtures::TodoActionsTest {};
//     TEST_F(MyTest, ...) {
//         SyncedDevice device = todoDevice();
//         run(device, device.model->setTodoDone("todo-a", true));
//         EXPECT_EQ(stored(device, "todo-a").status, TodoStatus::done());
//     }
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "crypto/Seal.hpp"
#include "support/VaultWriteFixtures.hpp"
#include "tests/Vevu/model/SyncedModelFixture.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu::fixtures {

// The todos of the tests, as the catalog shows them after the seed: an
// open todo of a thought, an active await with a chase nudge, a proposed
// todo, a done todo and a done await.
inline std::vector<Todo> todoActionsRows() {
    const auto row = [](std::string id, TodoStatus status) {
        Todo todo = vault::linkedTodo(std::move(id), "note-1");
        todo.status = std::move(status);
        // Older than the model's clock, so that later edits are newer.
        todo.createdAt = todo.updatedAt = 1'600'000'000'000;
        return todo;
    };
    Todo await = row("todo-wait", TodoStatus::waiting());
    await.kind = std::string(Todo::awaitKind);
    await.waitingSince = 1'600'000'000'000;
    await.chaseIngestId = "chase-1";
    Todo done = row("todo-done", TodoStatus::done());
    done.completedAt = 1'600'000'000'000;
    Todo gotIt = row("todo-got", TodoStatus::done());
    gotIt.kind = std::string(Todo::awaitKind);
    gotIt.completedAt = 1'600'000'000'000;
    return {row("todo-a", TodoStatus::open()), await, row("todo-proposed", TodoStatus::proposed()), done, gotIt};
}

class TodoActionsTest : public SyncedModelTest {
protected:
    // A device whose catalog holds a thought and todoActionsRows(), written
    // through the pipeline and pushed.
    SyncedDevice todoDevice() {
        seedVault();
        SyncedDevice device = signedInDevice();
        // One key for every device of the test: rows earlier ones pushed open.
        device.model->dek.set(vault::key());
        EXPECT_EQ(device.round(false).kind, RecordSyncOutcome::Kind::synced);
        AppModel::SnapshotEdit<bool> seed = [](VaultSnapshot snapshot, const crypto::SymmetricKey& key) {
            if (!VaultWrites::storedBrain("brain-work", snapshot)) {
                snapshot.brains.push_back(brainNamed("brain-work", "Work"));
                snapshot.brains.push_back(brainNamed("brain-team", "Team", std::nullopt, "share-1"));
                Note note = vault::textNote("note-1", "Plan the trip");
                note.createdAt = note.updatedAt = 1'600'000'000'000;
                snapshot.notes.push_back(Seal::note(note, key));
                for (const Todo& todo : todoActionsRows()) snapshot.todos.push_back(Seal::todo(todo, key));
            }
            return std::pair{std::move(snapshot), true};
        };
        EXPECT_TRUE(device.write(std::move(seed)));
        EXPECT_EQ(device.model->todos->size(), todoActionsRows().size());
        return device;
    }

    static Todo stored(const SyncedDevice& device, const std::string& id) {
        return VaultWrites::findTodo(id, device.model->remoteSnapshot.get(), vault::key());
    }
    template <class T>
    static T run(SyncedDevice& device, async::Task<T> task) {
        return device.parts->rt.run(std::move(task));
    }
};

}  // namespace vevu::fixtures
