#include <gtest/gtest.h>

#include "RowTestSupport.hpp"
#include "model/TodoItem.hpp"

namespace vevu {
namespace {

using namespace fixtures::rows;

// The false under "dateOnly" matters: an optional flag set to false must be written, not dropped
// like an absent one.
constexpr std::string_view kItem =
    R"({"id":"todo-item-1","title":"Passport","done":true,"dueAt":12.5,"dateOnly":false,"externalId":"x-1"})";

TEST(TodoItemJSON, RoundTripsEveryField) { EXPECT_EQ(reencoded<TodoItem>(kItem), kItem); }

TEST(TodoItemJSON, OnlyAnIdIsNeeded) {
    const TodoItem item = decoded<TodoItem>(R"({"id":"i"})");
    TodoItem expected;
    expected.id = "i";
    EXPECT_EQ(item, expected);
    // Title and done are written even at their defaults; the unset optional fields are not.
    EXPECT_EQ(toJSONText(item.toJSON()), R"({"id":"i","title":"","done":false})");
}

TEST(TodoItemJSON, OddFieldsAreAbsorbedExceptIdAndTitle) {
    // A null title counts as missing and reads as empty, but a number there fails the item.
    // Numbers and booleans never stand in for each other: done given as 1 reads as false, and a
    // due time of true is dropped.
    const FieldCase cases[] = {
        {"id", std::nullopt, kFails},   {"id", "null", kFails},       {"id", "1", kFails},
        {"title", "5", kFails},         {"title", "null", "\"\""},    {"title", std::nullopt, "\"\""},
        {"done", "\"yes\"", "false"},   {"done", "1", "false"},       {"done", "null", "false"},
        {"dueAt", "\"soon\"", kAbsent}, {"dueAt", "true", kAbsent},   {"dueAt", "1e2", "100"},
        {"dateOnly", "1", kAbsent},     {"dateOnly", "true", "true"}, {"externalId", "5", kAbsent},
        {"externalId", "\"\"", "\"\""},
    };
    expectFieldCases<TodoItem>(kItem, cases);
    EXPECT_THROW(decoded<TodoItem>("\"item\""), JSONDecodeError);
}

}  // namespace
}  // namespace vevu
