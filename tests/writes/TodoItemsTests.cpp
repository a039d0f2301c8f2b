// Ticking off a checklist and copying it for the next occurrence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/Regex.hpp"
#include "writes/TodoItems.hpp"

namespace vevu {
namespace {

TodoItem item(std::string id, bool done, std::optional<double> dueAt, std::optional<bool> dateOnly,
              std::optional<std::string> externalId) {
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
        EXPECT_EQ(fresh[i].dueAt, items[i].dueAt);
        EXPECT_FALSE(fresh[i].externalId.has_value());
    }
    EXPECT_EQ(fresh[0].dateOnly, true);
    EXPECT_FALSE(fresh[1].dateOnly.has_value());  // a whole-day flag without a due time means nothing
    EXPECT_NE(fresh[0].id, fresh[1].id);
}

}  // namespace
}  // namespace vevu
