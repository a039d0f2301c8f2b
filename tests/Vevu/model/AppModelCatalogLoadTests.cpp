#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "crypto/Seal.hpp"
#include "model/TipTapDoc.hpp"
#include "support/AppModelFixture.hpp"
#include "support/BrainFixtures.hpp"
#include "support/KeyFixtures.hpp"
#include "support/LogCapture.hpp"
#include "support/NoteFixtures.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu {
namespace model_catalog_load_tests {

using fixtures::AppModelParts;

// The tests unlock the model with vaultKey, so a row sealed with otherKey is well formed but does
// not open.
const crypto::SymmetricKey vaultKey = fixtures::keyOf(7);
const crypto::SymmetricKey otherKey = fixtures::keyOf(9);

TodoItem checklistItem(std::string id, std::string title) {
    TodoItem item;
    item.id = std::move(id);
    item.title = std::move(title);
    return item;
}

// The title doubles as the plain text, so a test needs one string to recognise the opened note.
StoredNote sealedNote(const std::string& id, const std::string& title, const crypto::SymmetricKey& key = vaultKey) {
    Note note = fixtures::blankNote(id);
    note.title = title;
    note.plainText = title;
    return Seal::note(note, key);
}

StoredTodo sealedTodo(const std::string& id, const std::string& title, const crypto::SymmetricKey& key = vaultKey,
                      std::optional<std::vector<std::string>> checklist = std::nullopt) {
    Todo todo = fixtures::openTodo(id, title);
    if (checklist) {
        std::vector<TodoItem> items;
        for (const auto& item : *checklist) items.push_back(checklistItem(id + "-" + item, item));
        todo.items = Seal::todoItems(items, key);
    }
    return Seal::todo(todo, key);
}

StoredTag sealedTag(const std::string& id, const std::string& name, const crypto::SymmetricKey& key = vaultKey) {
    return Seal::tag(Tag{id, name, std::nullopt, std::nullopt, std::nullopt}, key);
}

// The id is set after sealing, replacing whatever the row came with, so that a test can name the
// row.
StoredAttachment sealedFile(const std::string& id, const std::string& noteId, const std::string& filename) {
    StoredAttachment row = Seal::attachment(
        IncomingAttachment{filename, "text/plain", {1, 2, 3}, std::nullopt, std::nullopt}, noteId, vaultKey, 10);
    row.id = id;
    return row;
}

// Works on any range whose elements have a string id, sealed or opened, and keeps the order, so
// one comparison checks both which rows are there and how they are sorted.
template <class Rows>
std::vector<std::string> idsOf(const Rows& rows) {
    std::vector<std::string> ids;
    for (const auto& row : rows) ids.push_back(row.id);
    return ids;
}

// Counts the notifications of every field a catalog load assigns.
class CatalogNotifications {
public:
    // Build it after the load whose notifications do not matter. The observers hold a pointer to
    // this object and are not removed, so it has to live until the last change to the model's
    // fields.
    explicit CatalogNotifications(AppModel& m) {
        watch("brains", m.brains);
        watch("tags", m.tags);
        watch("mentionPeople", m.mentionPeople);
        watch("notes", m.notes);
        watch("todos", m.todos);
        watch("people", m.people);
        watch("todoTemplates", m.todoTemplates);
        watch("todoItems", m.todoItems);
        watch("calendarEvents", m.calendarEvents);
        watch("referenceCalendarEvents", m.referenceCalendarEvents);
        watch("calendarColors", m.calendarColors);
        watch("searchFiles", m.searchFiles);
        watch("windowTodoId", m.windowTodoId);
        watch("selectedNoteId", m.selectedNoteId);
    }
    std::vector<std::string> fields;  // in the order they notified

private:
    // One observer for a field of any type: it drops the value and records the name, so a field
    // that notifies twice appears twice.
    template <class T>
    void watch(const char* name, Observable<T>& field) {
        (void)field.observe([this, name](const T&) { fields.emplace_back(name); });
    }
};

class AppModelCatalogLoad : public ::testing::Test {
protected:
    AppModelParts parts;
    // Declared after parts, because the model is made from them: members are built in this order
    // and destroyed in reverse, so the parts outlive the model.
    std::unique_ptr<AppModel> model = parts.makeModel();

    // A vault of two brains, tags, notes and todos (one of each sealed
    // under another key) and a file.
    static VaultSnapshot everydayVault() {
        // In each of the three lists the second row is the one under otherKey, so a load has to
        // step over a row in the middle, not just stop at the end.
        VaultSnapshot s = VaultSnapshot::empty();
        s.brains = {fixtures::brainNamed("brain-a", "A"), fixtures::brainNamed("brain-b", "B")};
        s.tags = {sealedTag("tag-1", "home"), sealedTag("tag-2", "lost", otherKey), sealedTag("tag-3", "work")};
        s.notes = {sealedNote("note-1", "first"), sealedNote("note-2", "lost", otherKey),
                   sealedNote("note-3", "third")};
        s.todos = {sealedTodo("todo-1", "milk"), sealedTodo("todo-2", "lost", otherKey), sealedTodo("todo-3", "eggs")};
        s.attachments = std::vector<StoredAttachment>{sealedFile("att-1", "note-1", "plan.txt")};
        return s;
    }

    // Puts the snapshot and the key in place. The tests call loadCatalog themselves, so they can
    // set other fields first.
    void unlockWith(const VaultSnapshot& snapshot) {
        model->remoteSnapshot.set(snapshot);
        model->dek.set(vaultKey);
    }
};

// The snapshot has brains of its own, but dek is never set, so the brain list keeps "brain-old"
// while the stale note goes.
TEST_F(AppModelCatalogLoad, WithoutAKeyTheCatalogIsClearedTheBrainsStayAndNothingIsPlanned) {
    AppModel& m = *model;
    m.remoteSnapshot.set(everydayVault());
    m.brains.set({fixtures::brainNamed("brain-old", "Old")});
    m.notes.set({fixtures::blankNote("note-old")});
    m.searchQuery.set("milk");

    m.loadCatalog();
    // Lets queued work finish first, so that a plan or notification made late would still be seen
    // by the checks below.
    parts.rt.drain();

    EXPECT_EQ(idsOf(m.brains.get()), std::vector<std::string>{"brain-old"});
    EXPECT_TRUE(m.notes->empty() && m.todos->empty() && m.tags->empty() && m.searchFiles->empty());
    EXPECT_EQ(m.searchQuery.get(), "");
    EXPECT_EQ(m.lastReminderPlan.get(), std::nullopt);
    EXPECT_TRUE(parts.notifications.calls.empty());
}

// One tag, one note and one todo sealed under another key: every other row
// loads, in snapshot order, and the snapshot is left as it was.
TEST_F(AppModelCatalogLoad, RowsUnderAnotherKeyAreLeftOutAndEveryOtherRowLoads) {
    // A separate copy, compared with the model's snapshot at the end to show that the load did not
    // alter its input.
    const VaultSnapshot vault = everydayVault();
    unlockWith(vault);

    model->loadCatalog();

    EXPECT_EQ(idsOf(model->brains.get()), (std::vector<std::string>{"brain-a", "brain-b"}));
    EXPECT_EQ(idsOf(model->tags.get()), (std::vector<std::string>{"tag-1", "tag-3"}));
    EXPECT_EQ(idsOf(model->notes.get()), (std::vector<std::string>{"note-1", "note-3"}));
    EXPECT_EQ(idsOf(model->todos.get()), (std::vector<std::string>{"todo-1", "todo-3"}));
    // The third note is now at index 1, because "note-2" left no gap behind.
    EXPECT_EQ(model->notes.get()[1].title, "third");
    EXPECT_EQ(model->tags.get()[0].name, "home");
    ASSERT_EQ(model->searchFiles->size(), 1u);
    EXPECT_EQ(model->searchFiles.get()[0].filename, "plan.txt");
    EXPECT_EQ(model->remoteSnapshot.get(), vault);
}

// A thought logged for a habit in the vault's habit list opens as a habit
// note; one with a habit of its own keeps it.
TEST_F(AppModelCatalogLoad, NotesLoggedForAHabitOpenWithTheHabit) {
    VaultSnapshot vault = VaultSnapshot::empty();
    Note own = fixtures::blankNote("note-own");
    own.habitId = "habit-own";
    // The third note is sealed directly, since sealedNote has no way to give it a habit.
    vault.notes = {sealedNote("note-plain", "plain"), sealedNote("note-logged", "logged"), Seal::note(own, vaultKey)};
    const JSONObject log{{"noteId", "note-logged"}};
    const JSONObject otherLog{{"noteId", "note-own"}};
    // One habit logs two notes. "note-own" is among them although it already names another habit,
    // which sets the two sources against each other.
    vault.extras.set("habits",
                     JSONValue(JSONArray{JSONValue(JSONObject{
                         {"id", "habit-1"}, {"logs", JSONValue(JSONArray{JSONValue(log), JSONValue(otherLog)})}})}));
    unlockWith(vault);

    model->loadCatalog();

    ASSERT_EQ(model->notes->size(), 3u);
    // No log names this note, so it stays without a habit.
    EXPECT_EQ(model->notes.get()[0].habitId, std::nullopt);
    EXPECT_EQ(model->notes.get()[1].habitId, "habit-1");
    EXPECT_EQ(model->notes.get()[2].habitId, "habit-own");
}

TEST_F(AppModelCatalogLoad, ChecklistsAreKeptByTodoIdTheFirstTodoOfAnIdWinning) {
    VaultSnapshot vault = VaultSnapshot::empty();
    vault.todos = {
        sealedTodo("todo-plain", "no list"),
        sealedTodo("todo-list", "list", vaultKey, std::vector<std::string>{"a", "b"}),
        sealedTodo("todo-list", "again", vaultKey, std::vector<std::string>{"z"}),
    };
    // A checklist that does not open: the todo opens, its list is empty.
    Todo damaged = fixtures::openTodo("todo-damaged", "damaged");
    damaged.items = Seal::todoItems({checklistItem("i", "x")}, otherKey);
    vault.todos.push_back(Seal::todo(damaged, vaultKey));
    unlockWith(vault);

    model->loadCatalog();

    const auto& items = model->todoItems.get();
    EXPECT_FALSE(items.contains("todo-plain"));
    ASSERT_TRUE(items.contains("todo-list"));
    EXPECT_EQ(idsOf(items.at("todo-list")), (std::vector<std::string>{"todo-list-a", "todo-list-b"}));
    ASSERT_TRUE(items.contains("todo-damaged"));
    EXPECT_TRUE(items.at("todo-damaged").empty());
}

TEST_F(AppModelCatalogLoad, AVaultWithoutBrainsShowsTheStarterBrainsWithoutStoringThem) {
    VaultSnapshot vault = everydayVault();
    vault.brains = {};
    // Attachments are optional in a snapshot; when they are absent the file list comes out empty.
    vault.attachments.reset();
    unlockWith(vault);

    model->loadCatalog();

    EXPECT_EQ(model->brains->size(), 4u);
    // The starters appear in the model's list only. Writing them into the snapshot would make them
    // look like brains the vault really holds.
    EXPECT_TRUE(model->remoteSnapshot->brains.empty());
    EXPECT_TRUE(model->searchFiles->empty());

    // The starter brains are made at the time of each load, so a later load
    // shows new ones; nothing else of the same snapshot notifies.
    CatalogNotifications heard(*model);
    // Moves the clock so that the starters of the second load differ from the first ones; with
    // equal values there would be nothing to notify.
    parts.rt.advance(1);
    model->loadCatalog();
    EXPECT_EQ(heard.fields, std::vector<std::string>{"brains"});
}

TEST_F(AppModelCatalogLoad, LoadingTheSameSnapshotAgainNotifiesNobodyAndPlansAgain) {
    unlockWith(everydayVault());
    // Both ids name rows that open, so the reload has no reason to clear them and their observers
    // stay silent too.
    model->windowTodoId.set("todo-1");
    model->selectedNoteId.set("note-3");
    model->loadCatalog();
    parts.rt.drain();
    const auto firstPlan = model->lastReminderPlan.get();
    // Stops here if there was no plan, because the last check dereferences it.
    ASSERT_TRUE(firstPlan);

    CatalogNotifications heard(*model);
    parts.rt.advance(60);
    model->loadCatalog();

    // The streamed front() is evaluated only when the check fails, and then the list has an
    // element.
    EXPECT_TRUE(heard.fields.empty()) << heard.fields.front();
    // The clock moved by 60 seconds and the plan time is in milliseconds, hence 60'000. It is read
    // without draining, so the time has to be set during loadCatalog itself.
    EXPECT_EQ(model->lastReminderPlan.get(), *firstPlan + 60'000);
}

// One note of many changed in place, the list as long as before: the notes'
// observers hear of it, and only they.
TEST_F(AppModelCatalogLoad, ANoteChangedFarDownTheListNotifiesTheNotesAlone) {
    VaultSnapshot vault = everydayVault();
    for (int i = 0; i < 1500; ++i) vault.notes.push_back(sealedNote("note-x" + std::to_string(i), "same"));
    unlockWith(vault);
    model->loadCatalog();

    CatalogNotifications heard(*model);
    // Three everyday notes come first, so "note-x0" is at index 3 and "note-x1297" at 1300. The id
    // stays the same and only the title changes.
    model->remoteSnapshot.modify([](VaultSnapshot& s) { s.notes.edit()[1300] = sealedNote("note-x1297", "changed"); });
    model->loadCatalog();

    EXPECT_EQ(heard.fields, std::vector<std::string>{"notes"});
    // One lower than in the snapshot, because "note-2" does not open and is left out of the
    // catalog.
    EXPECT_EQ(model->notes.get()[1299].title, "changed");
}

TEST_F(AppModelCatalogLoad, AnOpenTodoOrSelectedNoteThatIsGoneIsForgottenAndAnOpenNoteIsNot) {
    unlockWith(everydayVault());
    model->windowNoteId.set("note-2");  // sealed under another key: not in the catalog
    model->loadCatalog();
    EXPECT_EQ(model->windowNoteId.get(), "note-2");

    model->windowTodoId.set("todo-2");
    model->selectedNoteId.set("note-9");
    model->justStartedAwaitId.set("todo-2");
    model->loadCatalog();
    EXPECT_EQ(model->windowTodoId.get(), std::nullopt);
    EXPECT_EQ(model->selectedNoteId.get(), std::nullopt);
    EXPECT_EQ(model->justStartedAwaitId.get(), std::nullopt);  // the todo's observer ran

    // The counterpart: ids the catalog does hold survive a load.
    model->windowTodoId.set("todo-3");
    model->selectedNoteId.set("note-1");
    model->loadCatalog();
    EXPECT_EQ(model->windowTodoId.get(), "todo-3");
    EXPECT_EQ(model->selectedNoteId.get(), "note-1");
}

TEST_F(AppModelCatalogLoad, TheLoadIsTimedInTheLaunchTrace) {
    // Created before the load, so that it is there when the line is written.
    fixtures::LogCapture log;
    unlockWith(everydayVault());
    model->loadCatalog();
    // Only the start of the line is compared, since the duration differs from run to run.
    EXPECT_TRUE(log.contains("load catalog (decrypt) took ")) << log.text();
}

// Rows opened on the pool give the catalog a load on the main thread alone
// gives: the same lists in the same order, the first checklist of an id
// winning across the runs of rows the threads take.
TEST(AppModelCatalogLoadInParallel, GivesWhatALoadOnTheMainThreadAloneGives) {
    VaultSnapshot vault = VaultSnapshot::empty();
    for (int i = 0; i < 700; ++i) {
        const std::string n = std::to_string(i);
        // The other key falls on i = 5, 102, 199, 296, 393, 490, 587 and 684, scattered so that
        // rows that fail lie among rows that open.
        const auto& key = i % 97 == 5 ? otherKey : vaultKey;
        vault.notes.push_back(sealedNote("note-" + n, "note " + n, key));
        vault.todos.push_back(sealedTodo("todo-" + std::to_string(i % 600), "todo " + n, key,
                                         i % 3 == 0 ? std::optional(std::vector<std::string>{n}) : std::nullopt));
        if (i % 2 == 0) vault.tags.push_back(sealedTag("tag-" + n, "tag " + n, key));
    }
    std::vector<StoredAttachment> files;
    for (int i = 0; i < 300; ++i)
        files.push_back(sealedFile("att-" + std::to_string(i), "note-1", "f" + std::to_string(i)));
    vault.attachments = files;

    // Each model needs parts of its own, because a data folder admits one model at a time.
    AppModelParts sequentialParts;
    AppModelParts parallelParts;
    auto sequential = sequentialParts.makeModel();
    auto parallel = parallelParts.makeModel();
    // Zero helpers leaves the work to the calling thread and serves as the reference for the load
    // with two.
    sequential->setCatalogHelpers(0);
    parallel->setCatalogHelpers(2);
    for (AppModel* m : {sequential.get(), parallel.get()}) {
        m->remoteSnapshot.set(vault);
        m->dek.set(vaultKey);
        m->loadCatalog();
    }

    EXPECT_EQ(sequential->notes->size(), 692u);                            // eight under another key
    EXPECT_EQ(sequential->todoItems.get().at("todo-0").at(0).title, "0");  // not the later "600"
    // The sequential result was checked against fixed values above, so equality now carries those
    // guarantees over to the parallel load, order included.
    EXPECT_EQ(parallel->brains.get(), sequential->brains.get());
    EXPECT_EQ(parallel->tags.get(), sequential->tags.get());
    EXPECT_EQ(parallel->notes.get(), sequential->notes.get());
    EXPECT_EQ(parallel->todos.get(), sequential->todos.get());
    EXPECT_EQ(parallel->todoItems.get(), sequential->todoItems.get());
    EXPECT_EQ(parallel->searchFiles.get(), sequential->searchFiles.get());
    EXPECT_EQ(parallel->people.get(), sequential->people.get());
    EXPECT_EQ(parallel->mentionPeople.get(), sequential->mentionPeople.get());
}

}  // namespace model_catalog_load_tests
}  // namespace vevu
