// The checklist rules: ticking off, copying for the next occurrence,
// cleaning, progress, templates turned into todos and their order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/Regex.hpp"
#include "writes/TodoItems.hpp"

namespace vevu {
namespace {

const text::Regex& newItemId() {
    static const text::Regex id(R"(^todo-item-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$)");
    return id;
}

TodoItem item(std::string id, bool done, std::optional<double> dueAt, std::optional<bool> dateOnly,
              std::optional<std::string> externalId) {
    // The bool turns into 0 or 1 in the title, so an item made open is called "Title 0" and must
    // still be called that after it is ticked.
    return TodoItem{std::move(id), "Title " + std::to_string(done), done, dueAt, dateOnly, std::move(externalId)};
}

TEST(TodoItems, MarkingDoneKeepsEverythingButTheTick) {
    const std::vector<TodoItem> items = {item("todo-item-1", false, 5.0, true, "todoist:1"),
                                         item("todo-item-2", true, std::nullopt, std::nullopt, std::nullopt)};
    std::vector<TodoItem> expected = items;
    for (TodoItem& i : expected) i.done = true;
    EXPECT_EQ(TodoItems::markDone(items), expected);
}

TEST(TodoItems, TheNextOccurrenceGetsFreshOpenItemsWithoutOutsideIds) {
    static const text::Regex newId(R"(^todo-item-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$)");
    const std::vector<TodoItem> items = {item("todo-item-1", true, 5.0, true, "todoist:1"),
                                         item("todo-item-2", false, std::nullopt, true, "other")};

    const std::vector<TodoItem> fresh = TodoItems::cloneForRepeat(items);

    ASSERT_EQ(fresh.size(), 2U);
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        EXPECT_TRUE(newId.matchesWhole(fresh[i].id)) << fresh[i].id;
        EXPECT_EQ(fresh[i].title, items[i].title);
        EXPECT_FALSE(fresh[i].done);
        // The due time is copied as it is. It is not shifted to the date of the next occurrence.
        EXPECT_EQ(fresh[i].dueAt, items[i].dueAt);
        EXPECT_FALSE(fresh[i].externalId.has_value());
    }
    EXPECT_EQ(fresh[0].dateOnly, true);
    EXPECT_FALSE(fresh[1].dateOnly.has_value());  // a whole-day flag without a due time means nothing
    EXPECT_NE(fresh[0].id, fresh[1].id);
}

TodoItem titled(std::string id, std::string title, bool done = false) {
    return TodoItem{std::move(id), std::move(title), done, std::nullopt, std::nullopt, std::nullopt};
}

TEST(TodoItems, CleaningTrimsDropsBlanksAndKeepsOnlyWhatMeansSomething) {
    struct Case {
        const char* why;
        TodoItem given;
        std::optional<TodoItem> kept;  // with the id checked apart when empty
    };
    const Case cases[] = {
        {"trimmed", titled("a", " \tMilk \n", true), titled("a", "Milk", true)},
        {"empty title", titled("b", ""), std::nullopt},
        {"blank title", titled("c", " \n "), std::nullopt},
        {"id kept untrimmed", titled(" d ", "Eggs"), titled(" d ", "Eggs")},
        {"due after 1970 with its flag", item("e", false, 5.0, true, std::nullopt),
         item("e", false, 5.0, true, std::nullopt)},
        {"due at 0", item("f", false, 0.0, true, std::nullopt),
         item("f", false, std::nullopt, std::nullopt, std::nullopt)},
        {"due before 1970", item("g", false, -5.0, false, std::nullopt),
         item("g", false, std::nullopt, std::nullopt, std::nullopt)},
        {"a flag without a due time", item("h", false, std::nullopt, true, std::nullopt),
         item("h", false, std::nullopt, std::nullopt, std::nullopt)},
        {"a Todoist id", item("i", false, std::nullopt, std::nullopt, "todoist:42"),
         item("i", false, std::nullopt, std::nullopt, "todoist:42")},
        {"another outside id", item("j", false, std::nullopt, std::nullopt, "asana:42"),
         item("j", false, std::nullopt, std::nullopt, std::nullopt)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each item is cleaned in a list of its own, so an empty result can only mean that this
        // item was dropped.
        const std::vector<TodoItem> clean = TodoItems::normalize(std::vector<TodoItem>{c.given});
        if (!c.kept) {
            EXPECT_TRUE(clean.empty());
            continue;
        }
        ASSERT_EQ(clean.size(), 1U);
        EXPECT_EQ(clean[0], *c.kept);
    }

    // An empty id is replaced by a new one, and two such items in the same call must not end up
    // sharing it.
    const std::vector<TodoItem> fresh =
        TodoItems::normalize(std::vector<TodoItem>{titled("", "New"), titled("", "Two")});
    ASSERT_EQ(fresh.size(), 2U);
    EXPECT_TRUE(newItemId().matchesWhole(fresh[0].id)) << fresh[0].id;
    EXPECT_NE(fresh[0].id, fresh[1].id);
}

TEST(TodoItems, TemplateItemsAreCleanedWithTheirOwnIds) {
    static const text::Regex newId(R"(^todo-tpl-item-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$)");
    // The element type is written out to choose the overload for template items. The blank "t2" is
    // dropped, so the item with the empty id moves up to index 1, where its new id is checked.
    const std::vector<TodoTemplateItem> clean =
        TodoItems::normalize(std::vector<TodoTemplateItem>{{"t1", " Pack "}, {"t2", "\n"}, {"", "Go"}});
    ASSERT_EQ(clean.size(), 2U);
    EXPECT_EQ(clean[0], (TodoTemplateItem{"t1", "Pack"}));
    EXPECT_TRUE(newId.matchesWhole(clean[1].id)) << clean[1].id;
    EXPECT_EQ(clean[1].title, "Go");
}

// The first number is the ticked items, the second the total. The blank item is ticked but left
// out of both, so the result is 1 of 2 and not 2 of 3. An empty list gives 0 of 0.
TEST(TodoItems, ProgressCountsOnlyItemsWithATitle) {
    EXPECT_EQ(TodoItems::progress({titled("a", "One", true), titled("b", "Two"), titled("c", "  ", true)}),
              (TodoItems::Progress{1, 2}));
    EXPECT_EQ(TodoItems::progress({}), (TodoItems::Progress{0, 0}));
}

TEST(TodoItems, ATemplateGivesItsTitleOrNameAndFreshOpenItems) {
    const TodoTemplate packing{.id = "todo-tpl-1",
                               .name = "  Packing list ",
                               .title = " \n",
                               .items = {{"t1", " Passport "}, {"t2", "   "}, {"t3", "Charger"}},
                               .createdAt = 1,
                               .updatedAt = 2};
    const TodoItems::Applied applied = TodoItems::apply(packing);
    EXPECT_EQ(applied.title, "Packing list");
    ASSERT_EQ(applied.items.size(), 2U);
    EXPECT_EQ(applied.items[0].title, "Passport");
    EXPECT_EQ(applied.items[1].title, "Charger");
    for (const TodoItem& fresh : applied.items) {
        EXPECT_TRUE(newItemId().matchesWhole(fresh.id)) << fresh.id;
        EXPECT_FALSE(fresh.done);
        // For dateOnly this checks presence, not value, so even a stored false would fail.
        EXPECT_FALSE(fresh.dueAt || fresh.dateOnly || fresh.externalId);
    }

    TodoTemplate titledTemplate = packing;
    // A title that is not blank wins over the name. It is trimmed, and the tag written inside it
    // stays in the text.
    titledTemplate.title = " Pack for #travel ";
    EXPECT_EQ(TodoItems::apply(titledTemplate).title, "Pack for #travel");
}

TEST(TodoItems, TemplatesSortByNameInTheLocaleThenMostRecentlyChanged) {
    auto named = [](std::string id, std::string name, double updatedAt) {
        return TodoTemplate{.id = std::move(id),
                            .name = std::move(name),
                            .title = "",
                            .items = {},
                            .createdAt = 0,
                            .updatedAt = updatedAt};
    };
    // The lower-case "banana", changed at 5, lies in time between the two "Banana" entries at 9
    // and 1 but must come before both. The name, including its case, decides first, and the time
    // only orders equal names, newest first.
    const std::vector<TodoTemplate> templates{named("zebra", "zebra", 1),  named("eclair", "\u00C9clair", 1),
                                              named("old", "Banana", 1),   named("new", "Banana", 9),
                                              named("lower", "banana", 5), named("apple", "apple", 1)};
    // Ids are collected rather than names, because the two "Banana" entries could not be told
    // apart by name.
    std::vector<std::string> order;
    for (const TodoTemplate& entry : TodoItems::sorted(templates)) order.push_back(entry.id);
    // Code point order would put "Banana" before "apple" and "Éclair" last;
    // the lower-case name goes before the capitalised one.
    EXPECT_EQ(order, (std::vector<std::string>{"apple", "lower", "new", "old", "eclair", "zebra"}));
}

}  // namespace
}  // namespace vevu
