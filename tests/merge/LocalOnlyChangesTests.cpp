#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "merge/LocalOnlyChanges.hpp"

namespace vevu {
namespace {

template <class Row>
std::vector<Row> withIds(std::initializer_list<const char*> ids) {
    std::vector<Row> rows;
    // emplace_back returns the new row, so everything except the id keeps its default.
    for (const char* id : ids) rows.emplace_back().id = id;
    return rows;
}

StoredAttachment attachmentWithId(const char* id) {
    StoredAttachment row;
    row.id = id;
    return row;
}

TEST(LocalOnlyChanges, OnlyNotesBrainsAndTodosTheRemoteLacksCount) {
    VaultSnapshot remote;
    remote.notes = withIds<StoredNote>({"n1", "n2"});
    remote.brains = withIds<Brain>({"b1"});
    remote.todos = withIds<StoredTodo>({"t1"});

    VaultSnapshot same = remote;
    same.notes = withIds<StoredNote>({"n2"});  // fewer rows are no change of its own
    same.tags = withIds<StoredTag>({"g-local"});
    same.attachments = std::vector{attachmentWithId("att-local")};
    same.deletedNotes = std::vector{Tombstone("n9", 1)};
    same.people = JSONArray{JSONValue(JSONObject{{"id", "p-local"}})};
    EXPECT_FALSE(VaultMerge::localOnlyChanges(same, remote));
    EXPECT_FALSE(VaultMerge::localOnlyChanges(VaultSnapshot{}, remote));

    // Each copy adds a single id to one list, so a true answer can only come from that list.
    VaultSnapshot newNote = remote;
    newNote.notes.emplace_back().id = "n3";
    VaultSnapshot newBrain = remote;
    newBrain.brains.emplace_back().id = "b2";
    VaultSnapshot newTodo = remote;
    newTodo.todos.emplace_back().id = "t2";
    for (const VaultSnapshot* local : {&newNote, &newBrain, &newTodo}) {
        EXPECT_TRUE(VaultMerge::localOnlyChanges(*local, remote));
    }

    // An id is looked up in the list of its own kind only.
    VaultSnapshot todoNamedLikeANote;
    todoNamedLikeANote.todos = withIds<StoredTodo>({"n1"});
    EXPECT_TRUE(VaultMerge::localOnlyChanges(todoNamedLikeANote, remote));
}

TEST(LocalOnlyChanges, AnEmptyRemoteListLacksEveryId) {
    VaultSnapshot local;
    local.todos = withIds<StoredTodo>({"t1"});
    EXPECT_TRUE(VaultMerge::localOnlyChanges(local, VaultSnapshot{}));
}

}  // namespace
}  // namespace vevu
