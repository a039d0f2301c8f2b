// A small vault for the write tests: sealed with a fixed key, its rows
// received with keys this build does not know and beside rows it cannot
// read, and helpers that check what a write left after the snapshot was
// written as JSON and read back.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "crypto/Seal.hpp"
#include "model/JSONValue.hpp"
#include "model/RichText.hpp"
#include "model/VaultSnapshot.hpp"
#include "support/BrainFixtures.hpp"
#include "support/KeyFixtures.hpp"
#include "support/NoteFixtures.hpp"
#include "support/TimeFixtures.hpp"
#include "support/TodoFixtures.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu::fixtures::vault {

inline const SymmetricKey& key() {
    static const SymmetricKey k = keyOf(7);
    return k;
}

// Tuesday 10 June 2025, 09:00 in New York, with a fraction of a millisecond.
inline constexpr double kNow = localMs(2025, 6, 10, 9, 0, -4) + 0.75;
inline constexpr double kNowMs = localMs(2025, 6, 10, 9, 0, -4);
inline constexpr double kBefore = localMs(2025, 6, 1, 8, 0, -4);

inline const std::string kPersonalBrain = "brain-inbox";
inline const std::string kSharedBrain = "brain-team";

// A thought that is nothing but its title.
inline Note titleOnlyNote(std::string id, std::string title, std::string brainId = kPersonalBrain) {
    Note note = blankNote(std::move(id));
    note.title = title;
    note.plainText = title;
    note.body = RichText::plainToDoc(title);
    note.brainId = std::move(brainId);
    note.createdAt = kBefore;
    note.updatedAt = kBefore;
    return note;
}

// A thought of the text: its first line as title, the text as plain text
// and as body.
inline Note textNote(std::string id, const std::string& text, std::string brainId = kPersonalBrain) {
    Note note = titleOnlyNote(std::move(id), "", std::move(brainId));
    note.title = text.substr(0, text.find('\n'));
    note.plainText = text;
    note.body = RichText::plainToDoc(text);
    return note;
}

inline Todo linkedTodo(std::string id, std::string noteId, std::string title = "Call Bob") {
    Todo todo = openTodoMadeAt(kBefore, std::move(id), std::move(title));
    todo.noteId = std::move(noteId);
    todo.tagIds = std::vector<std::string>{};
    return todo;
}

// The member every received row carries that no row type reads.
inline constexpr std::string_view kFutureKey = "futureField";

inline JSONValue futureValue() { return JSONValue::parse(R"({"from":"a newer app","n":[1,2]})"); }

// Rows of each typed list that this build cannot read.
inline JSONValue unreadableRow(std::string_view list) {
    return JSONValue::parse(R"({"id":")" + std::string(list) + R"(-odd","title":42,"shape":"unknown"})");
}

// The snapshot as it would be received: every note, todo and attachment row
// with an unknown member, and one unreadable row in each of those lists.
inline VaultSnapshot received(const std::vector<Note>& notes, const std::vector<Todo>& todos,
                              const std::vector<StoredAttachment>& attachments = {}) {
    VaultSnapshot snapshot;
    snapshot.brains = {brainNamed(kPersonalBrain, "Inbox"), brainNamed(kSharedBrain, "Team", std::nullopt, "share-1")};
    for (const Note& note : notes) snapshot.notes.push_back(Seal::note(note, key()));
    for (const Todo& todo : todos) snapshot.todos.push_back(Seal::todo(todo, key()));
    snapshot.attachments = attachments;
    JSONValue document = snapshot.toJSON();
    for (std::string_view list : {"notes", "todos", "attachments"}) {
        JSONValue* rows = document.objectValue()->find(list);
        if (!rows) rows = &document.objectValue()->set(std::string(list), JSONArray{});
        for (JSONValue& row : *rows->arrayValue()) row.objectValue()->set(std::string(kFutureKey), futureValue());
        rows->arrayValue()->push_back(unreadableRow(list));
    }
    return VaultSnapshot::fromJSON(document);
}

// The id and deletion time of each tombstone of a list, in order.
inline std::vector<std::pair<std::string, double>> tombstones(const std::optional<std::vector<Tombstone>>& list) {
    std::vector<std::pair<std::string, double>> out;
    for (const Tombstone& t : list.value_or(std::vector<Tombstone>{})) out.emplace_back(t.id, t.deletedAt);
    return out;
}

// Written as JSON text and read back, as the on-disk vault and a sync do.
inline VaultSnapshot roundTrip(const VaultSnapshot& snapshot) {
    return VaultSnapshot::fromJSONText(snapshot.toJSONText());
}

inline Todo todoIn(const VaultSnapshot& snapshot, std::string_view id) {
    return VaultWrites::findTodo(id, snapshot, key());
}

inline Note noteIn(const VaultSnapshot& snapshot, std::string_view id) {
    return VaultWrites::findNote(id, snapshot, key());
}

// The document's rows of one list, as written.
inline JSONArray writtenRows(const VaultSnapshot& snapshot, std::string_view list) {
    const JSONValue document = snapshot.toJSON();
    const JSONValue* rows = document.find(list);
    return rows && rows->isArray() ? *rows->arrayValue() : JSONArray{};
}

// The written row of the id; null when the list has none.
inline JSONValue writtenRow(const VaultSnapshot& snapshot, std::string_view list, std::string_view id) {
    for (const JSONValue& row : writtenRows(snapshot, list)) {
        const JSONValue* rowId = row.find("id");
        if (rowId && rowId->stringValue() && *rowId->stringValue() == id) return row;
    }
    return JSONValue();
}

// The written rows of the ids (received with the unknown member) still
// carry it, and the list's unreadable row is still there, unchanged.
inline void expectUnknownsKept(const VaultSnapshot& snapshot, std::string_view list,
                               const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        const JSONValue row = writtenRow(snapshot, list, id);
        const JSONValue* future = row.find(kFutureKey);
        EXPECT_TRUE(future && *future == futureValue()) << list << " " << id;
    }
    bool sawUnreadable = false;
    for (const JSONValue& row : writtenRows(snapshot, list))
        sawUnreadable = sawUnreadable || row == unreadableRow(list);
    EXPECT_TRUE(sawUnreadable) << list;
}

}  // namespace vevu::fixtures::vault
