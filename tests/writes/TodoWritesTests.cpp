// The todo writes, each checked on the snapshot as it reads back after being
// written as JSON: the on-disk vault and a sync see nothing else, and a
// cleared field that only the typed row forgot would come back there.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "crypto/Seal.hpp"
#include "crypto/VevuCryptoError.hpp"
#include "model/JSONErrors.hpp"
#include "model/VaultWriteError.hpp"
#include "support/ErrorFixtures.hpp"
#include "support/VaultWriteFixtures.hpp"
#include "writes/TodoWrites.hpp"

namespace vevu {
namespace {

using namespace fixtures::vault;
using fixtures::errorOf;
using fixtures::localMs;
using fixtures::newYork;

constexpr double kHourLater = kNowMs + 3'600'000.25;
constexpr double kHourLaterMs = kNowMs + 3'600'000;

Todo callBob() {
    Todo todo = linkedTodo("todo-1", "note-1", "Call Bob");
    todo.dueAt = localMs(2025, 6, 12, 15, 0, -4);
    todo.dateOnly = false;
    return todo;
}

// A thought that is only its title, with its one todo.
VaultSnapshot callBobVault(Todo todo = callBob()) { return received({titleOnlyNote("note-1", "Call Bob")}, {todo}); }

// A thrown error passes straight through. Tests that want the exact snapshot a write returns call
// VaultWrites themselves, since this one hands back the reread copy.
VaultSnapshot complete(const VaultSnapshot& vault, double now = kNow) {
    return roundTrip(VaultWrites::completeTodo("todo-1", vault, key(), now, newYork()));
}

// Runs an hour after complete() by default, so a stamp left over from completing cannot pass for
// one made by reopening.
VaultSnapshot reopen(const VaultSnapshot& vault, double now = kHourLater) {
    return roundTrip(VaultWrites::reopenTodo("todo-1", vault, key(), now));
}

// Opens with key(), so it only suits a checklist sealed under that key.
std::vector<TodoItem> checklist(const Todo& todo) { return Seal::openTodoItems(todo.items, key()).items; }

TodoItem namedItem(std::string id, std::string title, bool done = false) {
    TodoItem i;
    i.id = std::move(id);
    i.title = std::move(title);
    i.done = done;
    return i;
}

TEST(TodoWrites, ClearingTheDueTimeSticksAndStampsTheThought) {
    const VaultSnapshot vault = callBobVault();

    const VaultSnapshot written =
        roundTrip(VaultWrites::rescheduleTodo("todo-1", TodoChange::Due::clear(), vault, key(), kNow, newYork()));

    const Todo todo = todoIn(written, "todo-1");
    EXPECT_FALSE(todo.dueAt.has_value());
    EXPECT_EQ(todo.updatedAt, kNowMs);
    EXPECT_EQ(noteIn(written, "note-1").updatedAt, kNowMs);
    expectUnknownsKept(written, "todos", {"todo-1"});
    expectUnknownsKept(written, "notes", {"note-1"});
}

TEST(TodoWrites, APatchThatCannotApplyReturnsTheSnapshotUntouchedEvenInASharedBrain) {
    Todo shared = callBob();
    shared.noteId.reset();
    shared.dueAt.reset();
    shared.brainId = kSharedBrain;
    const VaultSnapshot vault = callBobVault(shared);

    // A new day for a todo without a due time is refused as a whole.
    EXPECT_EQ(VaultWrites::rescheduleTodo("todo-1", TodoChange::Due::day(kNow), vault, key(), kNow, newYork()), vault);

    TodoChange renamed;
    renamed.title = "Call Bo";
    EXPECT_EQ(errorOf<VaultWriteError>(
                  [&] { (void)VaultWrites::updateTodo("todo-1", renamed, vault, key(), kNow, newYork()); }),
              VaultWriteError::sharedBrain());
}

TEST(TodoWrites, CompletingTheOnlyTodoOfATitleOnlyThoughtArchivesItAndReopeningBringsItBack) {
    const VaultSnapshot completed = complete(callBobVault());

    const Todo done = todoIn(completed, "todo-1");
    const Note archived = noteIn(completed, "note-1");
    EXPECT_EQ(done.status, TodoStatus::done());
    EXPECT_EQ(done.completedAt, kNowMs);
    // archivedAt and completedAt hold the same time here. The reopen below lifts the archive; in
    // the next test the two times differ and the archive stays.
    EXPECT_EQ(archived.archivedAt, kNowMs);
    EXPECT_EQ(archived.updatedAt, kNowMs);

    const VaultSnapshot reopened = reopen(completed);

    const Todo open = todoIn(reopened, "todo-1");
    const Note back = noteIn(reopened, "note-1");
    EXPECT_EQ(open.status, TodoStatus::open());
    EXPECT_FALSE(open.completedAt.has_value());
    EXPECT_FALSE(back.archivedAt.has_value());
    // The thought is stamped a second time by the reopen, with the later hour and not the time of
    // completion.
    EXPECT_EQ(back.updatedAt, kHourLaterMs);
    expectUnknownsKept(reopened, "todos", {"todo-1"});
    expectUnknownsKept(reopened, "notes", {"note-1"});
    expectUnknownsKept(reopened, "attachments", {});
}

TEST(TodoWrites, AThoughtArchivedByHandStaysArchivedWhenItsTodoReopens) {
    Note note = titleOnlyNote("note-1", "Call Bob");
    note.archivedAt = kBefore;
    Todo todo = callBob();
    todo.status = TodoStatus::done();
    todo.completedAt = kBefore + 1;
    const VaultSnapshot reopened = reopen(received({note}, {todo}));

    EXPECT_EQ(todoIn(reopened, "todo-1").status, TodoStatus::open());
    // The old archive time itself must survive, not merely some archive time.
    EXPECT_EQ(noteIn(reopened, "note-1").archivedAt, kBefore);
}

TEST(TodoWrites, AThoughtThatIsMoreThanItsTodoIsNotArchived) {
    // Each case changes one thing in a vault that would otherwise archive its thought, as the
    // completing test above shows. When a case fails, the condition it names is the one that no
    // longer holds the archive back.
    struct Case {
        const char* name;
        std::function<void(VaultSnapshot&)> setUp;
    };
    // Builds a setup step that opens the thought, changes it and stores it again through put, so
    // the row is sealed like any other. The change is captured by value because the std::function
    // made from a lambda argument is a temporary that is gone by the time the step runs.
    const auto changeNote = [](const std::function<void(Note&)>& change) {
        return [change](VaultSnapshot& vault) {
            Note note = noteIn(vault, "note-1");
            change(note);
            vault = VaultWrites::put(note, vault, key());
        };
    };
    const auto changeTodo = [](const std::function<void(Todo&)>& change) {
        return [change](VaultSnapshot& vault) {
            Todo todo = todoIn(vault, "todo-1");
            change(todo);
            vault = VaultWrites::put(todo, vault, key());
        };
    };
    const Case cases[] = {
        {"a second linked todo",
         [](VaultSnapshot& vault) { vault = VaultWrites::put(linkedTodo("todo-2", "note-1"), vault, key()); }},
        {"a checklist item",
         changeTodo([](Todo& todo) { todo.items = Seal::todoItems({namedItem("todo-item-1", "Dial")}, key()); })},
        {"a repeat rule", changeTodo([](Todo& todo) { todo.repeatRule = JSONValue::parse(R"({"kind":"weekly"})"); })},
        {"an attachment",
         [](VaultSnapshot& vault) {
             const IncomingAttachment file{"a.txt", "text/plain", {1, 2, 3}, std::nullopt, std::nullopt};
             // Assigned straight to the snapshot, since what matters is only that a file belongs
             // to note-1.
             vault.attachments = std::vector{Seal::attachment(file, "note-1", key(), kBefore)};
         }},
        {"a pin", changeNote([](Note& note) { note.pinned = true; })},
        {"a pin in the settings",
         [](VaultSnapshot& vault) { vault.settings.pinnedNoteIds = std::vector<std::string>{"note-1"}; }},
        {"a habit", changeNote([](Note& note) { note.habitId = "habit-1"; })},
        {"more text than its title", changeNote([](Note& note) { note.plainText = "Call Bob\nabout the trip"; })},
        {"automatic archiving off", [](VaultSnapshot& vault) { vault.settings.autoArchiveDoneThoughts = false; }},
    };
    for (const Case& c : cases) {
        // A fresh vault for each case keeps one setup from hiding the effect of another.
        VaultSnapshot vault = callBobVault();
        c.setUp(vault);
        const VaultSnapshot completed = complete(vault);
        EXPECT_EQ(todoIn(completed, "todo-1").status, TodoStatus::done()) << c.name;
        EXPECT_FALSE(noteIn(completed, "note-1").archivedAt.has_value()) << c.name;
    }
}

TEST(TodoWrites, CompletingARepeatingTodoTicksItsChecklistAndStartsTheNextOccurrenceFresh) {
    Todo todo = callBob();
    todo.repeatRule = JSONValue::parse(R"({"kind":"daily"})");
    // Set beside the rule here. The next test sets the rule alone and still gets a next
    // occurrence.
    todo.recurrence = TodoRecurrence::daily;
    // The middle item is already ticked, so the test covers both directions: completing must tick
    // the first and third, and the next occurrence must untick the second.
    const std::vector<TodoItem> items = {namedItem("todo-item-1", "Dial"), namedItem("todo-item-2", "Talk", true),
                                         namedItem("todo-item-3", "Hang up")};
    todo.items = Seal::todoItems(items, key());

    const VaultSnapshot completed = complete(callBobVault(todo));

    ASSERT_EQ(completed.todos.size(), 2U);
    const std::vector<TodoItem> done = checklist(todoIn(completed, "todo-1"));
    // Taken by position, since the next occurrence gets an id the test cannot know; it stands
    // after the completed row.
    const Todo next = Seal::openTodo(completed.todos[1], key());
    const std::vector<TodoItem> fresh = checklist(next);
    ASSERT_EQ(done.size(), 3U);
    ASSERT_EQ(fresh.size(), 3U);
    // The done checklist keeps its ids and order. The fresh one repeats the titles in the same
    // order under new ids, so the two occurrences do not share items.
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(done[i].id, items[i].id);
        EXPECT_TRUE(done[i].done);
        EXPECT_EQ(fresh[i].title, items[i].title);
        EXPECT_NE(fresh[i].id, items[i].id);
        EXPECT_FALSE(fresh[i].done);
    }
    EXPECT_EQ(next.noteId, "note-1");
    EXPECT_EQ(next.status, TodoStatus::open());
    // A repeating todo never archives its thought, the next occurrence being linked too.
    EXPECT_FALSE(noteIn(completed, "note-1").archivedAt.has_value());
}

TEST(TodoWrites, AChecklistThatDoesNotOpenStaysOnTheDoneTodoAsItWas) {
    Todo todo = callBob();
    todo.repeatRule = JSONValue::parse(R"({"kind":"daily"})");
    // Sealed under another key than the vault's, so completing cannot read the items. The envelope
    // is kept aside to compare it unopened afterwards.
    const std::optional<CipherEnvelope> unreadable =
        Seal::todoItems({namedItem("todo-item-1", "Dial")}, fixtures::keyOf(9));
    todo.items = unreadable;

    const VaultSnapshot completed = complete(callBobVault(todo));

    ASSERT_EQ(completed.todos.size(), 2U);
    EXPECT_EQ(todoIn(completed, "todo-1").items, unreadable);
    // Items that cannot be read cannot be copied, so the next occurrence starts without a
    // checklist.
    EXPECT_FALSE(Seal::openTodo(completed.todos[1], key()).items.has_value());
}

TEST(TodoWrites, ClosedTodosOpenTodosAndDoneAwaitsAreLeftAsTheyAre) {
    // Completing again must not move completedAt away from kBefore or stamp the thought, hence the
    // comparison of whole snapshots.
    for (const TodoStatus& status : {TodoStatus::done(), TodoStatus::dismissed()}) {
        Todo todo = callBob();
        todo.status = status;
        todo.completedAt = kBefore;
        const VaultSnapshot vault = callBobVault(todo);
        EXPECT_EQ(VaultWrites::completeTodo("todo-1", vault, key(), kNow, newYork()), vault) << status.rawValue();
    }
    Todo doneAwait = callBob();
    doneAwait.kind = "await";
    doneAwait.status = TodoStatus::done();
    doneAwait.completedAt = kBefore;
    for (const Todo& todo : {callBob(), doneAwait}) {
        const VaultSnapshot vault = callBobVault(todo);
        EXPECT_EQ(VaultWrites::reopenTodo("todo-1", vault, key(), kNow), vault) << todo.kind.value_or("todo");
    }
}

TEST(TodoWrites, AnAnsweredAwaitIsDoneButNeverReopened) {
    Todo await = callBob();
    await.kind = "await";
    await.status = TodoStatus::waiting();
    await.waitingSince = kBefore;

    const VaultSnapshot answered = complete(callBobVault(await));

    EXPECT_EQ(todoIn(answered, "todo-1").status, TodoStatus::done());
    EXPECT_FALSE(noteIn(answered, "note-1").archivedAt.has_value());
    // This goes through JSON once more, so it also needs a second round trip to change nothing.
    EXPECT_EQ(reopen(answered), answered);
}

TEST(TodoWrites, DeletingLeavesAWholeMillisecondTombstoneAndStampsTheThought) {
    const VaultSnapshot deleted = roundTrip(VaultWrites::deleteTodo("todo-1", callBobVault(), key(), kNow));

    EXPECT_TRUE(deleted.todos.empty());
    EXPECT_TRUE(writtenRow(deleted, "todos", "todo-1").isNull());
    ASSERT_TRUE(deleted.deletedTodos && deleted.deletedTodos->size() == 1);
    EXPECT_EQ(deleted.deletedTodos->front().id, "todo-1");
    // kNow goes in and kNowMs comes out, the same stamp the thought gets below.
    EXPECT_EQ(deleted.deletedTodos->front().deletedAt, kNowMs);
    EXPECT_EQ(noteIn(deleted, "note-1").updatedAt, kNowMs);
    expectUnknownsKept(deleted, "todos", {});
}

TEST(TodoWrites, DeletingGuardsTheTodosBrainAndThenItsThoughts) {
    const VaultSnapshot vault =
        received({titleOnlyNote("note-team", "Plan", kSharedBrain)}, {linkedTodo("todo-1", "note-team")});
    // A copy taken before the refused delete, to show that the write left its input alone.
    const VaultSnapshot before = vault;
    EXPECT_EQ(errorOf<VaultWriteError>([&] { (void)VaultWrites::deleteTodo("todo-1", vault, key(), kNow); }),
              VaultWriteError::sharedBrain());
    EXPECT_EQ(vault, before);

    // A row that does not open can still be deleted.
    Todo foreign = linkedTodo("todo-foreign", "note-gone");
    VaultSnapshot withForeign = vault;
    // The whole row is sealed under another key and its thought is not in the vault. Deleting goes
    // by the id and needs neither.
    withForeign.todos.push_back(Seal::todo(foreign, fixtures::keyOf(9)));
    const VaultSnapshot deleted = VaultWrites::deleteTodo("todo-foreign", withForeign, key(), kNow);
    EXPECT_EQ(deleted.todos.size(), 1U);
}

TEST(TodoWrites, ARowThatDoesNotOpenFailsTheWriteAndLeavesTheSnapshot) {
    VaultSnapshot vault = callBobVault();
    // Only the title is under another key; one field that does not open is enough to fail the row.
    vault.todos[0].title = Vault::encrypt(std::string_view("Call Bob"), fixtures::keyOf(9));
    const VaultSnapshot before = vault;
    TodoChange renamed;
    renamed.title = "Call Alice";

    // Deleting is not in this list because it works on a row that does not open, as the test above
    // shows.
    const std::vector<std::function<void()>> writes = {
        [&] { (void)VaultWrites::updateTodo("todo-1", renamed, vault, key(), kNow, newYork()); },
        [&] { (void)VaultWrites::completeTodo("todo-1", vault, key(), kNow, newYork()); },
        [&] { (void)VaultWrites::reopenTodo("todo-1", vault, key(), kNow); },
    };
    for (const auto& write : writes) {
        EXPECT_EQ(errorOf<VevuCryptoError>(write)->kind(), VevuCryptoError::Kind::decryptFailed);
        // Compared after every write, so a change is tied to the write that made it.
        EXPECT_EQ(vault, before);
    }
}

TEST(TodoWrites, AThoughtThatDoesNotOpenFailsTheTodoWriteThatStampsIt) {
    VaultSnapshot vault = callBobVault();
    vault.notes[0].plainText = Vault::encrypt(std::string_view("Call Bob"), fixtures::keyOf(9));
    const VaultSnapshot before = vault;
    EXPECT_EQ(errorOf<VevuCryptoError>([&] {
                  (void)VaultWrites::completeTodo("todo-1", vault, key(), kNow, newYork());
              })->kind(),
              VevuCryptoError::Kind::decryptFailed);
    EXPECT_EQ(vault, before);
}

TEST(TodoWrites, ATodoThatIsNotThereIsReportedGone) {
    const VaultSnapshot vault = callBobVault();
    const std::vector<std::function<void()>> writes = {
        [&] { (void)VaultWrites::updateTodo("todo-gone", TodoChange{}, vault, key(), kNow, newYork()); },
        [&] { (void)VaultWrites::completeTodo("todo-gone", vault, key(), kNow, newYork()); },
        [&] { (void)VaultWrites::reopenTodo("todo-gone", vault, key(), kNow); },
        [&] { (void)VaultWrites::deleteTodo("todo-gone", vault, key(), kNow); },
    };
    for (const auto& write : writes) EXPECT_EQ(errorOf<VaultWriteError>(write), VaultWriteError::missing());
}

TEST(TodoWrites, ATimeThatIsNotFiniteIsRefusedBeforeAnythingIsStamped) {
    const VaultSnapshot vault = callBobVault();
    const double nan = std::nan("");
    const std::vector<std::function<void()>> writes = {
        [&] { (void)VaultWrites::rescheduleTodo("todo-1", TodoChange::Due::clear(), vault, key(), nan, newYork()); },
        [&] { (void)VaultWrites::completeTodo("todo-1", vault, key(), nan, newYork()); },
        [&] { (void)VaultWrites::reopenTodo("todo-1", vault, key(), nan); },
        [&] { (void)VaultWrites::deleteTodo("todo-1", vault, key(), nan); },
    };
    for (const auto& write : writes) {
        EXPECT_EQ(errorOf<JSONEncodeError>(write)->kind(), JSONEncodeError::Kind::nonFiniteNumber);
    }
}

}  // namespace
}  // namespace vevu
