// The todo lists with their search texts worked out ahead: every query
// gives exactly what the plain search (TodoSearch::filter) gives over the
// same lists, whatever text the match is found in.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Vevu/screens/todos/SearchableTodoLists.hpp"
#include "planning/TodoSearch.hpp"
#include "support/NoteFixtures.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu {
namespace searchable_todo_lists_tests {

using fixtures::openTodoMadeAt;

constexpr double madeAt = 1'765'000'000'000;

struct Vault {
    std::vector<Todo> todos;
    std::vector<Note> notes;
    std::map<std::string, std::vector<TodoItem>> items;
    std::vector<Tag> tags;
    std::vector<VaultPerson> people;

    // The braces fill Sources by position, so this order has to follow its fields.
    [[nodiscard]] SearchableTodoLists::Sources sources() const { return {todos, notes, items, tags, people}; }
};

Todo todoOf(std::string id, std::string title, TodoStatus status = TodoStatus::open()) {
    Todo todo = openTodoMadeAt(madeAt, std::move(id), std::move(title));
    todo.status = std::move(status);
    if (todo.status.rawValue() == "done") todo.completedAt = madeAt + 1000;
    return todo;
}

TodoItem itemOf(std::string title) {
    TodoItem item;
    // The id has to be built before the next line moves the title away, since a moved-from string
    // has no dependable content.
    item.id = "item-" + title;
    item.title = std::move(title);
    return item;
}

VaultPerson personOf(std::string id, std::string name) {
    VaultPerson person;
    person.id = std::move(id);
    person.name = std::move(name);
    return person;
}

// Titles with accents, case and line ends; a checklist, tags (one id twice,
// the first name counting), a thought with people, a thought that is gone,
// and every status.
Vault mixedVault() {
    Vault vault;
    // Two notes share an id but name different people, so "latecomer" can tell whether both
    // searches settle the duplicate the same way. "person-missing" matches no person in the vault.
    Note note = fixtures::blankNote("note-1");
    note.personIds = {"person-zoe", "person-missing", "person-max"};
    Note sameId = fixtures::blankNote("note-1");
    sameId.personIds = {"person-late"};
    vault.notes = {note, sameId};

    Todo roof = todoOf("roof", "Fix the ROOF before winter");
    roof.noteId = "note-1";
    Todo cafe = todoOf("cafe", "Crème brûlée for the café");
    // "tag-gone" has no tag behind it, so an unresolved id sits between two that resolve.
    cafe.tagIds = std::vector<std::string>{"tag-home", "tag-gone", "tag-twice"};
    Todo lines = todoOf("lines", "first line\nsecond line");
    Todo shopping = todoOf("shopping", "Shopping", TodoStatus::proposed());
    Todo paid = todoOf("paid", "Paid the plumber", TodoStatus::done());
    paid.tagIds = std::vector<std::string>{"tag-twice"};
    Todo orphan = todoOf("orphan", "Thought gone");
    orphan.noteId = "note-missing";
    vault.todos = {
        roof, cafe, lines, shopping, paid, orphan, todoOf("dismissed", "Dismissed", TodoStatus::dismissed())};

    vault.items["shopping"] = {itemOf("Oat MILK"), itemOf("Bread")};
    vault.items["nobody"] = {itemOf("milk of nobody")};
    vault.tags = {Tag{"tag-home", "Home", std::nullopt, std::nullopt, std::nullopt},
                  Tag{"tag-twice", "Garden", std::nullopt, std::nullopt, std::nullopt},
                  Tag{"tag-twice", "Kitchen", std::nullopt, std::nullopt, std::nullopt}};
    vault.people = {personOf("person-zoe", "Zoë Åström"), personOf("person-max", "Max"),
                    personOf("person-max", "Maxine"), personOf("person-late", "Latecomer")};
    return vault;
}

std::vector<std::string> idsOf(const std::vector<Todo>& todos) {
    std::vector<std::string> ids;
    for (const Todo& todo : todos) ids.push_back(todo.id);
    return ids;
}

TEST(SearchableTodoListsTest, EveryQueryMatchesWhatThePlainSearchMatches) {
    const Vault vault = mixedVault();
    const SearchableTodoLists lists(vault.sources());
    const TodoItemsById items(vault.items.begin(), vault.items.end());
    const auto plain = [&](const std::vector<Todo>& shown, const std::string& query) {
        return idsOf(TodoSearch::filter(shown, query, items, vault.tags, vault.people, vault.notes));
    };
    // The queries cover blank input, case and accents ("creme" against "Crème"), terms out of
    // order ("line second"), a repeated term, bare # and @ signs, a line break inside the query,
    // and text that should match nothing, such as "zz".
    const char* queries[] = {
        "",        "   ",         "roof",      "ROOF winter",  "creme",   "brûlée café", "#home",     "#garden",
        "kitchen", "@zoe",        "astrom",    "max",          "maxine",  "milk",        "oat bread", "nobody",
        "line",    "line second", "line\nsec", "first second", "plumber", "dismissed",   "e",         "zz",
        "#",       "@ #",         "roof home", "the the",      "thought", "gone",        "latecomer",
    };
    for (const char* query : queries) {
        SCOPED_TRACE(query);
        // The shared pointer is held in a local because the reference below points into its lists;
        // dereferencing the temporary directly could leave that reference dangling.
        const std::shared_ptr<const TodoLists> matched = lists.matching(TodoSearch::terms(query));
        const TodoLists& found = *matched;
        EXPECT_EQ(idsOf(found.open), plain(lists.all().open, query));
        EXPECT_EQ(idsOf(found.proposed), plain(lists.all().proposed, query));
        EXPECT_EQ(idsOf(found.done), plain(lists.all().done, query));
    }
}

TEST(SearchableTodoListsTest, TheListsAreTheTodoListsOfTheVault) {
    const Vault vault = mixedVault();
    const SearchableTodoLists lists(vault.sources());
    EXPECT_EQ(lists.all(), TodoList::lists(vault.todos, vault.notes));
    // Compares addresses, not contents: with no terms the very same lists object must come back,
    // not an equal copy.
    EXPECT_EQ(lists.matching({}).get(), &lists.all()) << "no search shares the lists";
    EXPECT_EQ(idsOf(lists.all().open), (std::vector<std::string>{"roof", "cafe", "lines"}))
        << "a todo of a thought that is gone is in no list";
}

TEST(SearchableTodoListsTest, ATermNeverMatchesAcrossTwoTexts) {
    Vault vault;
    Todo todo = todoOf("todo-1", "Call");
    todo.tagIds = std::vector<std::string>{"tag-1"};
    vault.todos = {todo};
    vault.tags = {Tag{"tag-1", "mom", std::nullopt, std::nullopt, std::nullopt}};
    vault.items["todo-1"] = {itemOf("back")};
    const SearchableTodoLists lists(vault.sources());
    for (const char* query : {"callmom", "callback", "backmom", "llm", "kmo"}) {
        SCOPED_TRACE(query);
        EXPECT_TRUE(lists.matching(TodoSearch::terms(query))->open.empty());
    }
    EXPECT_EQ(lists.matching(TodoSearch::terms("call back mom"))->open.size(), 1U);
}

}  // namespace searchable_todo_lists_tests
}  // namespace vevu
