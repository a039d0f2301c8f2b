// Finding, guarding, storing and removing rows: the steps every write is
// made of.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "crypto/VevuCryptoError.hpp"
#include "model/JSONErrors.hpp"
#include "model/VaultWriteError.hpp"
#include "support/ErrorFixtures.hpp"
#include "support/VaultWriteFixtures.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu {
namespace {

using namespace fixtures::vault;
using fixtures::errorOf;

// Ids are read from the stored rows without a key, so this also works on rows that do not open.
// Order and duplicates are kept, which lets tests check positions.
std::vector<std::string> todoIds(const VaultSnapshot& snapshot) {
    std::vector<std::string> ids;
    for (const StoredTodo& row : snapshot.todos) ids.push_back(row.id);
    return ids;
}

TEST(WritePrimitives, ErrorsCarryTheSentencesTheAppShows) {
    EXPECT_EQ(VaultWriteError::missing().errorDescription(),
              "That is gone. It may have been deleted on another device.");
    EXPECT_EQ(VaultWriteError::sharedBrain().errorDescription(), "Edit thoughts in a shared brain on the web.");
    EXPECT_EQ(VaultWriteError::emptyTitle().errorDescription(), "Nothing to track.");
    // The only one of the four whose sentence comes from the caller.
    EXPECT_EQ(VaultWriteError::noFiles("Nothing to attach.").errorDescription(), "Nothing to attach.");
}

TEST(WritePrimitives, PutReplacesTheFirstRowInPlaceOrAppendsWithoutARawRow) {
    const VaultSnapshot vault = received({}, {linkedTodo("todo-a", "n"), linkedTodo("todo-b", "n")});
    // Taken before either write, to tell a raw row that was rewritten from a list that was left
    // alone.
    const JSONArray rawBefore = vault.rawTodos;

    Todo renamed = todoIn(vault, "todo-a");
    renamed.title = "Renamed";
    const VaultSnapshot replaced = VaultWrites::put(renamed, vault, key());
    EXPECT_EQ(todoIds(replaced), todoIds(vault));
    EXPECT_EQ(todoIn(replaced, "todo-a").title, "Renamed");
    EXPECT_NE(replaced.rawTodos, rawBefore);  // the raw row follows the row

    const VaultSnapshot appended = VaultWrites::put(linkedTodo("todo-new", "n"), vault, key());
    EXPECT_EQ(todoIds(appended), (std::vector<std::string>{"todo-a", "todo-b", "todo-new"}));
    // After an append there are three rows but the raw list is as it was, so the two lists cannot
    // be matched by index.
    EXPECT_EQ(appended.rawTodos, rawBefore);
}

TEST(WritePrimitives, WithTwoRowsOfOneIdOnlyTheFirstIsFoundAndReplaced) {
    VaultSnapshot vault = received({}, {linkedTodo("todo-a", "n", "first")});
    // Pushed onto the list directly, because put would replace the first row of this id and never
    // make a second.
    vault.todos.push_back(Seal::todo(linkedTodo("todo-a", "n", "second"), key()));
    EXPECT_EQ(todoIn(vault, "todo-a").title, "first");

    Todo changed = todoIn(vault, "todo-a");
    changed.title = "changed";
    const VaultSnapshot written = VaultWrites::put(changed, vault, key());
    ASSERT_EQ(written.todos.size(), 2U);
    EXPECT_EQ(Seal::openTodo(written.todos[0], key()).title, "changed");
    // The later duplicate keeps its own title: put neither updates nor drops it.
    EXPECT_EQ(Seal::openTodo(written.todos[1], key()).title, "second");
}

TEST(WritePrimitives, ATodoIsGuardedByTheBrainOfItsThoughtWhenTheThoughtIsThere) {
    const VaultSnapshot vault = received({titleOnlyNote("note-team", "Plan", kSharedBrain)}, {});
    struct Case {
        const char* name;
        std::optional<std::string> noteId;
        std::string brainId;
        bool refused;
    };
    const Case cases[] = {
        {"personal todo of a shared thought", "note-team", kPersonalBrain, true},
        {"shared todo whose thought is gone", "note-gone", kSharedBrain, true},
        {"personal todo whose thought is gone", "note-gone", kPersonalBrain, false},
        {"todo of a brain that is not there", std::nullopt, "brain-unknown", false},
    };
    for (const Case& c : cases) {
        // The link given here is replaced by the one of the case right below.
        Todo todo = linkedTodo("todo-x", "");
        todo.noteId = c.noteId;
        todo.brainId = c.brainId;
        if (c.refused) {
            EXPECT_EQ(errorOf<VaultWriteError>([&] { (void)VaultWrites::put(todo, vault, key()); }),
                      VaultWriteError::sharedBrain())
                << c.name;
        } else {
            EXPECT_NO_THROW((void)VaultWrites::put(todo, vault, key())) << c.name;
        }
    }
    // A thought is guarded by its own brain and refused with the same error.
    Note moved = noteIn(vault, "note-team");
    moved.title = "Changed";
    EXPECT_EQ(errorOf<VaultWriteError>([&] { (void)VaultWrites::put(moved, vault, key()); }),
              VaultWriteError::sharedBrain());
}

TEST(WritePrimitives, FindersTellAMissingRowFromOneThatDoesNotOpen) {
    const VaultSnapshot vault = received({titleOnlyNote("note-1", "Plan")}, {linkedTodo("todo-1", "note-1")});
    // No row has this id, so the error is about the vault and not about the key.
    EXPECT_EQ(errorOf<VaultWriteError>([&] { (void)VaultWrites::findTodo("todo-2", vault, key()); }),
              VaultWriteError::missing());
    EXPECT_EQ(errorOf<VaultWriteError>([&] { (void)VaultWrites::findNote("note-2", vault, key()); }),
              VaultWriteError::missing());
    // The vault is the same as above and only the key changes. The ids are still found, as they
    // are not sealed, and the failure comes from opening the row.
    const SymmetricKey otherKey = fixtures::keyOf(9);
    EXPECT_EQ(errorOf<VevuCryptoError>([&] { (void)VaultWrites::findTodo("todo-1", vault, otherKey); })->kind(),
              VevuCryptoError::Kind::decryptFailed);
    EXPECT_EQ(errorOf<VevuCryptoError>([&] { (void)VaultWrites::findNote("note-1", vault, otherKey); })->kind(),
              VevuCryptoError::Kind::decryptFailed);
}

TEST(WritePrimitives, AThoughtWhoseBodyIsNoDocumentIsNotOpenedForWriting) {
    VaultSnapshot vault = received({titleOnlyNote("note-1", "Plan")}, {});
    // Encrypted under the right key and valid JSON, but an array where a document is expected. The
    // error is therefore one of decoding, not of decryption, and a write cannot go on with a body
    // it did not understand.
    vault.notes[0].body = Vault::encrypt(std::string_view("[1,2]"), key());
    EXPECT_EQ(errorOf<JSONDecodeError>([&] { (void)VaultWrites::findNote("note-1", vault, key()); })->kind(),
              JSONDecodeError::Kind::dataCorrupted);
}

TEST(WritePrimitives, RemovingTodosLeavesOneTombstonePerIdAtTheEnd) {
    VaultSnapshot vault = received({}, {linkedTodo("todo-a", "n"), linkedTodo("todo-b", "n")});
    vault.deletedTodos = std::vector<Tombstone>{Tombstone("todo-a", 5), Tombstone("todo-old", 6)};

    // With no ids the vault comes back equal, its list of tombstones included.
    EXPECT_EQ(VaultWrites::removingTodos({}, vault, kNowMs), vault);

    const VaultSnapshot removed = VaultWrites::removingTodos({"todo-a", "todo-never"}, vault, 7);
    EXPECT_EQ(todoIds(removed), (std::vector<std::string>{"todo-b"}));
    EXPECT_EQ(tombstones(removed.deletedTodos),
              (std::vector<std::pair<std::string, double>>{{"todo-old", 6}, {"todo-a", 7}, {"todo-never", 7}}));
    EXPECT_TRUE(writtenRow(removed, "todos", "todo-a").isNull());
    expectUnknownsKept(removed, "todos", {"todo-b"});
}

TEST(WritePrimitives, AddingTombstonesToNoListGivesTheNewOnes) {
    // A vault that has never deleted anything has no list at all, which must count as an empty
    // one.
    const std::vector<Tombstone> added = {Tombstone("a", 1), Tombstone("b", 2)};
    EXPECT_EQ(VaultWrites::addingTombstones(added, std::nullopt), added);
}

TEST(WritePrimitives, AWriteTimeIsWholeMillisecondsAndNeverNotANumber) {
    // Rounding would give 1749560400001 here, so the fraction must be cut off.
    EXPECT_EQ(VaultWrites::writeTime(1749560400000.9), 1749560400000.0);
    // The cut goes toward zero: rounding down would give -2.
    EXPECT_EQ(VaultWrites::writeTime(-1.5), -1.0);
    // Infinity is refused along with NaN, since JSON can hold neither.
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(errorOf<JSONEncodeError>([&] { (void)VaultWrites::writeTime(bad); })->kind(),
                  JSONEncodeError::Kind::nonFiniteNumber);
    }
}

}  // namespace
}  // namespace vevu
