#include <gtest/gtest.h>

#include "RowTestSupport.hpp"
#include "model/TodoTemplate.hpp"

namespace vevu {
namespace {

using namespace fixtures::rows;

// The second item has an empty title, which is allowed; leaving the key out is not.
constexpr std::string_view kTemplate =
    R"({"id":"todo-tpl-1","name":"Trip","title":"Pack for the trip",)"
    R"("items":[{"id":"i1","title":"Passport"},{"id":"i2","title":""}],"createdAt":10.5,"updatedAt":20})";

TEST(TodoTemplateJSON, RoundTripsEveryFieldInOrder) {
    EXPECT_EQ(reencoded<TodoTemplate>(kTemplate), kTemplate);
    const TodoTemplate t = decoded<TodoTemplate>(kTemplate);
    // Stops the test on a wrong count, since indexing an empty vector below would be undefined.
    ASSERT_EQ(t.items.size(), 2u);
    EXPECT_EQ(t.items[0], (TodoTemplateItem{"i1", "Passport"}));
}

// An empty list must keep its key, because decoding requires "items" and could not read the row
// back without it.
TEST(TodoTemplateJSON, EmptyChecklistIsWrittenAsAnEmptyArray) {
    const TodoTemplate t{.id = "t", .name = "n", .title = "x", .items = {}, .createdAt = 1, .updatedAt = 2};
    EXPECT_EQ(toJSONText(t.toJSON()), R"({"id":"t","name":"n","title":"x","items":[],"createdAt":1,"updatedAt":2})");
    EXPECT_EQ(TodoTemplate::fromJSON(t.toJSON()), t);
}

TEST(TodoTemplateJSON, EveryKeyIsRequiredAndTyped) {
    // Strictness reaches into the list: one item without a title fails the whole template, while
    // an unknown "done" on an item is merely dropped.
    const FieldCase cases[] = {
        {"updatedAt", std::nullopt, kFails},
        {"createdAt", "\"10\"", kFails},
        {"createdAt", "null", kFails},
        {"createdAt", "true", kFails},
        {"createdAt", "1700000000000", "1700000000000"},
        {"name", "1", kFails},
        {"title", std::nullopt, kFails},
        {"items", "null", kFails},
        {"items", R"({"id":"i"})", kFails},
        {"items", R"([{"id":"i"}])", kFails},
        {"items", R"([{"id":"i","title":"t","done":true}])", R"([{"id":"i","title":"t"}])"},
        {"extra", "1", kAbsent},
    };
    expectFieldCases<TodoTemplate>(kTemplate, cases);
}

// The checklist is sealed as a whole, so "items" holds one envelope object and an array there
// fails, even an empty one.
TEST(StoredTodoTemplateJSON, SealsNameTitleAndItems) {
    const std::string env(kEnvelope);
    const std::string stored = R"({"id":"todo-tpl-1","name":)" + env + R"(,"title":)" + env + R"(,"items":)" + env +
                               R"(,"createdAt":1,"updatedAt":2})";
    EXPECT_EQ(reencoded<StoredTodoTemplate>(stored), stored);
    // A plain template does not decode as a stored one, so unsealed text cannot pass for a sealed
    // row.
    EXPECT_EQ(reencoded<StoredTodoTemplate>(kTemplate), std::nullopt);
    const FieldCase cases[] = {
        {"items", std::nullopt, kFails},
        {"items", "[]", kFails},
        {"title", "\"plain\"", kFails},
    };
    expectFieldCases<StoredTodoTemplate>(stored, cases);
}

}  // namespace
}  // namespace vevu
