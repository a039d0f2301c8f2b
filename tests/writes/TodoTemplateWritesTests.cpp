// Todo templates and checklists as the vault stores them: templates only as
// raw rows, checklists sealed on their todo. Checked on the snapshot as it
// reads back after being written as JSON.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "crypto/Seal.hpp"
#include "model/JSONErrors.hpp"
#include "model/VaultWriteError.hpp"
#include "support/ErrorFixtures.hpp"
#include "support/VaultWriteFixtures.hpp"
#include "writes/TodoTemplateError.hpp"
#include "writes/TodoTemplateWrites.hpp"

namespace vevu {
namespace {

using namespace fixtures::vault;
using fixtures::errorOf;
using fixtures::keyOf;
using fixtures::newYork;

constexpr double kMinuteLater = kNow + 60'000;
// The stamp expected when kMinuteLater is passed as the clock, paired in the same way as kNow and
// kNowMs.
constexpr double kMinuteLaterMs = kNowMs + 60'000;

// Both stamps are kBefore, so a write that stamps the template shows up in updatedAt, and
// createdAt can be seen to survive.
TodoTemplate packing(std::string id = "todo-tpl-pack") {
    return TodoTemplate{.id = std::move(id),
                        .name = "Packing",
                        .title = "Pack for #travel",
                        .items = {{"todo-tpl-item-1", "Passport"}, {"todo-tpl-item-2", "Charger"}},
                        .createdAt = kBefore,
                        .updatedAt = kBefore};
}

// The template's row as another client stored it: with a member no row type
// reads.
JSONValue rowOf(const TodoTemplate& todoTemplate, const SymmetricKey& sealedWith = key()) {
    JSONValue row = *JSONValue::from(Seal::todoTemplate(todoTemplate, sealedWith));
    // objectValue() gives access to the row itself, so this adds the member in place. Tests look
    // for it later to see that a rewritten row did not lose it.
    row.objectValue()->set(std::string(kFutureKey), futureValue());
    return row;
}

// The row with its item list sealed under another key: it does not open here.
JSONValue rowWithUnreadableItems(const TodoTemplate& todoTemplate) {
    JSONValue row = rowOf(todoTemplate);
    const JSONValue foreign = *JSONValue::from(Seal::todoTemplate(todoTemplate, keyOf(9)));
    // Only the item list is swapped. The name and title still open with key(), so the template can
    // be listed while its items cannot be read.
    row.objectValue()->set("items", *foreign.find("items"));
    return row;
}

VaultSnapshot withTemplates(JSONArray rows, std::vector<Tombstone> deleted = {}) {
    VaultSnapshot snapshot = received({}, {});
    snapshot.todoTemplates = std::move(rows);
    snapshot.deletedTodoTemplates = std::move(deleted);
    // Sent through JSON once here, so that later comparisons with an untouched vault do not trip
    // over differences that the writing itself makes.
    return roundTrip(snapshot);
}

std::vector<std::string> templateIds(const std::vector<TodoTemplate>& templates) {
    std::vector<std::string> ids;
    for (const TodoTemplate& entry : templates) ids.push_back(entry.id);
    return ids;
}

// Of seven rows three are listed. The others drop out because the name is a number, the row is not
// an object, a tombstone covers the id, or the row is sealed under another key. One bad row must
// not stop the rest from being listed.
TEST(TodoTemplateWrites, ListingSkipsRowsThatDoNotReadOpenOrLive) {
    TodoTemplate damaged = packing("todo-tpl-damaged");
    const VaultSnapshot vault =
        withTemplates({rowOf(packing("todo-tpl-b")), JSONValue::parse(R"({"id":"todo-tpl-odd","name":7})"),
                       JSONValue("text"), rowOf(packing("todo-tpl-gone")), rowOf(packing("todo-tpl-foreign"), keyOf(9)),
                       rowWithUnreadableItems(damaged), rowOf(packing("todo-tpl-a"))},
                      {Tombstone("todo-tpl-gone", kBefore)});

    const std::vector<TodoTemplate> listed = VaultWrites::todoTemplates(vault, key());

    EXPECT_EQ(templateIds(listed),
              (std::vector<std::string>{"todo-tpl-b", "todo-tpl-damaged", "todo-tpl-a"}));  // row order
    EXPECT_EQ(listed[0], packing("todo-tpl-b"));
    // Items that do not open read as an empty list, with no error and no sign in the result. An
    // update therefore has to check the stored row itself before it writes items.
    EXPECT_TRUE(listed[1].items.empty());
    EXPECT_EQ(listed[1].name, "Packing");
}

TEST(TodoTemplateWrites, ANewTemplateIsNamedAndTitledWithTheTrimmedName) {
    const VaultSnapshot vault = withTemplates({rowOf(packing())});

    const VaultWrites::MadeTodoTemplate made = VaultWrites::createTodoTemplate("  Weekly review\n", vault, key(), kNow);

    // The id is made during the call, so it is taken from the result; its prefix is checked
    // separately below.
    const TodoTemplate expected{.id = made.todoTemplate.id,
                                .name = "Weekly review",
                                .title = "Weekly review",
                                .items = {},
                                .createdAt = kNowMs,
                                .updatedAt = kNowMs};
    EXPECT_EQ(made.todoTemplate, expected);
    // rfind with position 0 can match only at the start, so this asks whether the id begins with
    // the prefix.
    EXPECT_EQ(made.todoTemplate.id.rfind("todo-tpl-", 0), 0U);
    const VaultSnapshot written = roundTrip(made.snapshot);
    // The new row goes after the existing ones, and the existing template reads back as it was.
    EXPECT_EQ(VaultWrites::todoTemplates(written, key()), (std::vector<TodoTemplate>{packing(), expected}));

    // The name is trimmed before it is tested, so spaces and a line break count as no name.
    EXPECT_EQ(errorOf<TodoTemplateError>([&] { (void)VaultWrites::createTodoTemplate(" \n ", vault, key(), kNow); }),
              TodoTemplateError::emptyName());
    EXPECT_EQ(TodoTemplateError::emptyName().errorDescription(), "Name the template.");
}

TEST(TodoTemplateWrites, AChangeRebuildsTheRowKeepingWhatThisBuildDoesNotRead) {
    const VaultSnapshot vault = withTemplates({rowOf(packing("todo-tpl-other")), rowOf(packing())});

    // The three items cover the three paths: one with an id keeps it and has its title trimmed,
    // one without an id is given a new one, and one with a blank title is dropped even though it
    // has an id. Two remain.
    const VaultSnapshot written = roundTrip(VaultWrites::updateTodoTemplate(
        "todo-tpl-pack", " Trip ", "  ", {{"todo-tpl-item-1", " Passport "}, {"", "Tickets"}, {"x", " "}}, vault, key(),
        kMinuteLater));

    const std::vector<TodoTemplate> listed = VaultWrites::todoTemplates(written, key());
    ASSERT_EQ(templateIds(listed), (std::vector<std::string>{"todo-tpl-other", "todo-tpl-pack"}));
    const TodoTemplate& changed = listed[1];
    EXPECT_EQ(changed.name, "Trip");
    EXPECT_EQ(changed.title, "Trip");  // a blank title takes the name
    ASSERT_EQ(changed.items.size(), 2U);
    EXPECT_EQ(changed.items[0], (TodoTemplateItem{"todo-tpl-item-1", "Passport"}));
    EXPECT_EQ(changed.items[1].title, "Tickets");
    EXPECT_EQ(changed.items[1].id.rfind("todo-tpl-item-", 0), 0U);
    EXPECT_EQ(changed.createdAt, kBefore);
    EXPECT_EQ(changed.updatedAt, kMinuteLaterMs);
    // The row is rebuilt from the template's own fields, so a member this code does not know would
    // be lost unless it is carried over from the old row.
    EXPECT_EQ(*written.todoTemplates[1].find(kFutureKey), futureValue());
    // Compared as raw rows: changing one template must not seal or rewrite its neighbour.
    EXPECT_EQ(written.todoTemplates[0], vault.todoTemplates[0]);
}

TEST(TodoTemplateWrites, AChangeThatChangesNothingLeavesTheSnapshotAlone) {
    TodoTemplate plain = packing();
    // With the title equal to the name, the blank title passed below falls back to the same text.
    // After trimming, nothing differs, so updatedAt keeps kBefore although the clock is a minute
    // later.
    plain.title = plain.name;
    const VaultSnapshot vault = withTemplates({rowOf(plain)});
    EXPECT_EQ(VaultWrites::updateTodoTemplate(plain.id, " Packing", "", plain.items, vault, key(), kMinuteLater),
              vault);
}

TEST(TodoTemplateWrites, ChangesAreRefusedForTemplatesNotListedOrUnnamed) {
    const VaultSnapshot vault =
        withTemplates({rowOf(packing("todo-tpl-gone")), rowOf(packing("todo-tpl-foreign"), keyOf(9)),
                       JSONValue::parse(R"({"id":"todo-tpl-odd"})"), rowOf(packing())},
                      {Tombstone("todo-tpl-gone", kBefore)});
    // None of these ids is listed: no row at all, a tombstone, another key, and a row without a
    // name. Each gives the same missing error, so the caller cannot tell the reasons apart.
    for (const char* id : {"todo-tpl-never", "todo-tpl-gone", "todo-tpl-foreign", "todo-tpl-odd"}) {
        EXPECT_EQ(errorOf<VaultWriteError>(
                      [&] { (void)VaultWrites::updateTodoTemplate(id, "Name", "", {}, vault, key(), kMinuteLater); }),
                  VaultWriteError::missing())
            << id;
    }
    // The fallback works one way only: a blank title takes the name, but a title does not stand in
    // for a blank name.
    EXPECT_EQ(errorOf<TodoTemplateError>([&] {
                  (void)VaultWrites::updateTodoTemplate("todo-tpl-pack", "\t", "Title", {}, vault, key(), kMinuteLater);
              }),
              TodoTemplateError::emptyName());
}

TEST(TodoTemplateWrites, AnItemListThatDoesNotOpenIsNeverSealedOver) {
    const TodoTemplate damaged = packing();
    const VaultSnapshot vault = withTemplates({rowWithUnreadableItems(damaged)});

    // Sealing the new list would destroy items that another key may still open, so the call throws
    // instead. The coding path names the member that failed.
    const std::optional<JSONDecodeError> error = errorOf<JSONDecodeError>([&] {
        (void)VaultWrites::updateTodoTemplate(damaged.id, "Packing", damaged.title, {{"", "Socks"}}, vault, key(),
                                              kMinuteLater);
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), JSONDecodeError::Kind::dataCorrupted);
    EXPECT_EQ(error->codingPath(), (std::vector<std::string>{"items"}));
    // Saving what was shown (no items) changes nothing, so it is no loss.
    EXPECT_EQ(VaultWrites::updateTodoTemplate(damaged.id, "Packing", damaged.title, {}, vault, key(), kMinuteLater),
              vault);
}

// The vault holds two rows of the same id and also an older tombstone for it. Updating refuses an
// id with a tombstone, but deleting goes by the rows, so leftover rows can still be cleared away.
// No key is needed, since nothing has to be opened.
TEST(TodoTemplateWrites, DeletingRemovesEveryRowOfTheIdBehindOneTombstone) {
    const VaultSnapshot vault =
        withTemplates({rowOf(packing()), rowOf(packing("todo-tpl-other")), rowOf(packing()), JSONValue(3.0)},
                      {Tombstone("todo-tpl-pack", kBefore), Tombstone("todo-tpl-older", kBefore)});

    const VaultSnapshot written = roundTrip(VaultWrites::deleteTodoTemplate("todo-tpl-pack", vault, kMinuteLater));

    // The bare number has no id to match and stays in place, as does the other template.
    EXPECT_EQ(written.todoTemplates, (JSONArray{vault.todoTemplates[1], JSONValue(3.0)}));
    // The old tombstone of this id is replaced rather than joined by a second one. The new one
    // stands at the end with the later time.
    EXPECT_EQ(written.deletedTodoTemplates, (std::vector<Tombstone>{Tombstone("todo-tpl-older", kBefore),
                                                                    Tombstone("todo-tpl-pack", kMinuteLaterMs)}));

    // A tombstone alone is not a template to delete.
    EXPECT_EQ(errorOf<VaultWriteError>([&] { (void)VaultWrites::deleteTodoTemplate("todo-tpl-pack", written, kNow); }),
              VaultWriteError::missing());
}

TEST(TodoTemplateWrites, ATodoFromATemplateCarriesItsItemsAndTheTagsItsTitleNames) {
    const VaultSnapshot vault = received({}, {});
    const std::vector<Tag> tags{Tag{"tag-travel", "travel", std::nullopt, std::nullopt, std::nullopt}};

    const VaultWrites::MadeTodo made =
        VaultWrites::createTodo(packing(), "brain-inbox", tags, vault, key(), kNow, newYork());

    const Todo todo = todoIn(roundTrip(made.snapshot), made.todo.id);
    EXPECT_EQ(todo, made.todo);
    EXPECT_EQ(todo.id.rfind("todo-", 0), 0U);
    EXPECT_EQ(todo.title, "Pack for #travel");  // the mention stays
    EXPECT_EQ(todo.tagIds, (std::vector<std::string>{"tag-travel"}));
    EXPECT_EQ(todo.brainId, "brain-inbox");
    EXPECT_EQ(todo.status, TodoStatus::open());
    EXPECT_EQ(todo.createdAt, kNowMs);
    EXPECT_EQ(todo.updatedAt, kNowMs);
    // A template supplies a title and items only; thought, due, repeat and kind stay unset.
    EXPECT_FALSE(todo.noteId || todo.dueAt || todo.repeatRule || todo.kind);
    const std::vector<TodoItem> items = Seal::openTodoItems(todo.items, key()).items;
    ASSERT_EQ(items.size(), 2U);
    EXPECT_EQ(items[0].title, "Passport");
    EXPECT_FALSE(items[0].done);

    // No tag is made for a mention that names none; no items, no envelope.
    TodoTemplate bare = packing();
    // The title still mentions #travel, but this time no tags are passed in. The mention finds
    // nothing, and the vault's tag list must not grow.
    bare.items.clear();
    const VaultWrites::MadeTodo plain = VaultWrites::createTodo(bare, "brain-inbox", {}, vault, key(), kNow, newYork());
    EXPECT_EQ(plain.todo.tagIds, std::vector<std::string>{});
    EXPECT_FALSE(plain.todo.items.has_value());
    EXPECT_EQ(plain.snapshot.tags, vault.tags);

    EXPECT_EQ(errorOf<VaultWriteError>(
                  [&] { (void)VaultWrites::createTodo(packing(), kSharedBrain, tags, vault, key(), kNow, newYork()); }),
              VaultWriteError::sharedBrain());
}

// The three trailing fields stay empty, so comparing a whole item also shows that a write did not
// fill them in.
TodoItem entry(std::string id, std::string title, bool done = false) {
    return TodoItem{std::move(id), std::move(title), done, std::nullopt, std::nullopt, std::nullopt};
}

// Seals under key(), the key the writes are given, so this checklist can be opened.
Todo withChecklist(Todo todo, const std::vector<TodoItem>& items) {
    todo.items = Seal::todoItems(items, key());
    return todo;
}

TEST(ChecklistWrites, ANewChecklistStampsTheTodoAndItsThought) {
    const VaultSnapshot vault = received({titleOnlyNote("note-1", "Trip")},
                                         {withChecklist(linkedTodo("todo-1", "note-1"), {entry("i1", "Passport")})});

    // The first item is trimmed and ticked under its old id, the second arrives without an id, and
    // the blank third is dropped.
    const VaultSnapshot written = roundTrip(VaultWrites::setTodoItems(
        "todo-1", {entry("i1", " Passport ", true), entry("", "Tickets"), entry("i3", " ")}, vault, key(), kNow));

    const Todo todo = todoIn(written, "todo-1");
    const std::vector<TodoItem> items = Seal::openTodoItems(todo.items, key()).items;
    ASSERT_EQ(items.size(), 2U);
    EXPECT_EQ(items[0], entry("i1", "Passport", true));
    EXPECT_EQ(items[1].title, "Tickets");
    EXPECT_EQ(todo.updatedAt, kNowMs);
    EXPECT_EQ(noteIn(written, "note-1").updatedAt, kNowMs);
    expectUnknownsKept(written, "todos", {"todo-1"});
    expectUnknownsKept(written, "notes", {"note-1"});

    // Emptied: the envelope goes.
    const VaultSnapshot emptied =
        roundTrip(VaultWrites::setTodoItems("todo-1", {entry("x", "  ")}, vault, key(), kNow));
    EXPECT_FALSE(todoIn(emptied, "todo-1").items.has_value());
}

TEST(ChecklistWrites, TheSameItemsChangeNothingAndALostThoughtIsNotNeeded) {
    const VaultSnapshot vault = received({}, {withChecklist(linkedTodo("todo-1", "note-gone"), {entry("i1", "Milk")})});
    EXPECT_EQ(VaultWrites::setTodoItems("todo-1", {entry("i1", " Milk ")}, vault, key(), kNow), vault);

    const VaultSnapshot written = roundTrip(VaultWrites::setTodoItems("todo-1", {}, vault, key(), kNow));
    EXPECT_EQ(todoIn(written, "todo-1").updatedAt, kNowMs);

    EXPECT_EQ(errorOf<VaultWriteError>([&] { (void)VaultWrites::setTodoItems("todo-9", {}, vault, key(), kNow); }),
              VaultWriteError::missing());
    Todo shared = linkedTodo("todo-2", "note-gone");
    shared.brainId = kSharedBrain;
    const VaultSnapshot sharedVault = received({}, {shared});
    EXPECT_EQ(errorOf<VaultWriteError>(
                  [&] { (void)VaultWrites::setTodoItems("todo-2", {entry("", "New")}, sharedVault, key(), kNow); }),
              VaultWriteError::sharedBrain());
}

TEST(ChecklistWrites, AChecklistThatDoesNotOpenIsNeverSealedOver) {
    Todo todo = linkedTodo("todo-1", "note-gone");
    todo.items = Seal::todoItems({entry("i1", "Milk")}, keyOf(9));
    const VaultSnapshot vault = received({}, {todo});

    const std::optional<JSONDecodeError> error = errorOf<JSONDecodeError>(
        [&] { (void)VaultWrites::setTodoItems("todo-1", {entry("", "Bread")}, vault, key(), kNow); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->codingPath(), (std::vector<std::string>{"items"}));
    // An empty list matches what an unreadable checklist shows, so it counts as no change. The
    // sealed list stays, whereas emptying a checklist that opens removes it.
    EXPECT_EQ(VaultWrites::setTodoItems("todo-1", {}, vault, key(), kNow), vault);
}

}  // namespace
}  // namespace vevu
