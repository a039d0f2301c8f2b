// Searching todos by what is typed into the search field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "planning/TodoSearch.hpp"
#include "support/NoteFixtures.hpp"
#include "support/PersonFixtures.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu {
namespace {

using Terms = std::vector<std::string>;

Tag tagNamed(std::string id, std::string name) {
    Tag tag;
    tag.id = std::move(id);
    tag.name = std::move(name);
    return tag;
}

TodoItem itemTitled(std::string id, std::string title) {
    TodoItem item;
    item.id = std::move(id);
    item.title = std::move(title);
    return item;
}

struct TermsCase {
    const char* query;
    Terms terms;
};

TEST(TodoSearchTerms, SplitDropMarkersAndFold) {
    const TermsCase cases[] = {
        {"", {}},
        {"  # @ ##@  \t\n", {}},
        {"#Work  @Zo\u00EB", {"work", "zoe"}},
        {"#@#tag", {"tag"}},
        {"tag#x a@b", {"tag#x", "a@b"}},
        {"Cr\u00E8me\tBR\u00DBL\u00C9E\r\n", {"creme", "brulee"}},
        {"cre\u0301me", {"creme"}},
        {"a  a", {"a", "a"}},
        {"Stra\u00DFe", {"stra\u00DFe"}},
        // Lower-cased by the Unicode default rules, never a Turkish locale.
        {"\u0130stanbul ISTANBUL", {"istanbul", "istanbul"}},
        // Ideographic space, no-break space and line separator separate too.
        {"one\u3000two\u00A0three\u2028four", {"one", "two", "three", "four"}},
        // A mark on a separator goes with it; a mark alone folds to nothing.
        {"x \u0301y \u0301", {"x", "y"}},
        // A marker with an accent is not a marker.
        {"#\u0301tag", {"#tag"}},
    };
    for (const TermsCase& c : cases) EXPECT_EQ(TodoSearch::terms(c.query), c.terms) << c.query;
}

TEST(TodoSearchFold, TrimsDecomposesDropsMarksAndLowerCases) {
    EXPECT_EQ(TodoSearch::fold("  Cr\u00E8me BR\u00DBL\u00C9E \n"), "creme brulee");
    EXPECT_EQ(TodoSearch::fold("Stra\u00DFe"), "stra\u00DFe");
    EXPECT_EQ(TodoSearch::strippingMarks("cafe\u0301 caf\u00E9"), "cafe caf\u00E9");
}

class TodoSearchFilter : public ::testing::Test {
protected:
    TodoSearchFilter() {
        Note withPeople = fixtures::blankNote("note-1");
        withPeople.personIds = {"person-zoe", "person-missing"};
        notes = {withPeople, fixtures::blankNote("note-2")};
        // A repeated id keeps its first entry.
        Note duplicate = fixtures::blankNote("note-1");
        duplicate.personIds = {"person-quentin"};
        notes.push_back(duplicate);

        people = {fixtures::personNamed("person-zoe", "Zo\u00EB Kr\u00E4mer"),
                  fixtures::personNamed("person-quentin", "Quentin"), fixtures::personNamed("person-zoe", "Impostor")};
        tags = {tagNamed("tag-work", "work"), tagNamed("tag-home", "Home/Garden"), tagNamed("tag-work", "shadow")};

        Todo report = fixtures::openTodo("report", "Send the quarterly Report");
        report.tagIds = std::vector<std::string>{"tag-work", "tag-gone"};
        Todo kitchen = fixtures::openTodo("kitchen", "Kitchen");
        kitchen.tagIds = std::vector<std::string>{"tag-home"};
        Todo call = fixtures::openTodo("call", "Call about the lease");
        call.noteId = "note-1";
        call.personIds = std::vector<std::string>{"person-quentin"};  // a todo's own people are not searched
        Todo errand = fixtures::openTodo("errand", "Errands");
        errand.noteId = "note-2";
        todos = {report, kitchen, call, errand};

        items["kitchen"] = {itemTitled("todo-item-1", "Caf\u00E9 beans"), itemTitled("todo-item-2", "Sponges")};
        items["errand"] = {itemTitled("todo-item-3", "Passport photos")};
    }

    std::vector<std::string> matching(const char* query) const {
        return fixtures::ids(TodoSearch::filter(todos, query, items, tags, people, notes));
    }

    std::vector<Todo> todos;
    TodoItemsById items;
    std::vector<Tag> tags;
    std::vector<VaultPerson> people;
    std::vector<Note> notes;
};

TEST_F(TodoSearchFilter, KeepsTodosThatHoldEveryTerm) {
    const TermsCase cases[] = {
        {"", {"report", "kitchen", "call", "errand"}},
        {" #@ ", {"report", "kitchen", "call", "errand"}},
        {"port", {"report", "errand"}},  // inside words, in titles and item titles
        {"REPORT", {"report"}},
        {"#work", {"report"}},  // a tag's name
        {"shadow", {}},         // a repeated tag id keeps its first name
        {"garden", {"kitchen"}},
        {"cafe", {"kitchen"}},               // an item title, accent-blind
        {"CAF\u00C9 sponges", {"kitchen"}},  // two terms from two items
        {"kitchen beans", {"kitchen"}},      // title and item
        {"kitchen passport", {}},            // each term must match
        {"beanssponges", {}},                // within one text, never across two
        {"@zoe", {"call"}},                  // a person linked to the note
        {"kramer lease", {"call"}},
        {"impostor", {}},  // a repeated person id keeps its first name
        {"quentin", {}},   // the todo's own people and a repeated note id are not searched
        {"errands photos", {"errand"}},
        {"xyz", {}},
    };
    for (const TermsCase& c : cases) EXPECT_EQ(matching(c.query), c.terms) << c.query;
}

TEST_F(TodoSearchFilter, AccentsAndCaseMatchInEitherDirection) {
    todos = {fixtures::openTodo("plain", "creme brulee"),
             fixtures::openTodo("accented", "CR\u00C8ME Br\u00FBl\u00E9e")};
    EXPECT_EQ(matching("Cr\u00E8me"), (std::vector<std::string>{"plain", "accented"}));
    EXPECT_EQ(matching("BRULEE"), (std::vector<std::string>{"plain", "accented"}));
    EXPECT_EQ(matching("cre\u0300me"), (std::vector<std::string>{"plain", "accented"}));
}

}  // namespace
}  // namespace vevu
