#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SharedFixtures.hpp"
#include "model/JSONWriter.hpp"
#include "shared/PendingSharedTodo.hpp"

namespace vevu {
namespace {

using Kind = JSONDecodeError::Kind;

// Each text is parsed and written back, and must match exactly, so key order and number form count
// too: 1700000000000 may not gain a fraction or an exponent.
TEST(PendingSharedTodo, WritesNextIdOnlyWhenPresent) {
    const std::vector<std::string> texts = {
        R"({"todoId":"todo-1","done":true,"at":1700000000000,"nextId":"todo-2"})",
        R"({"todoId":"todo-1","done":false,"at":5})",
    };
    for (const std::string& text : texts) {
        const PendingSharedTodo entry = PendingSharedTodo::fromJSON(JSONValue::parse(text));
        EXPECT_EQ(toJSONText(entry.toJSON()), text);
    }
    // A null nextId reads the same as an absent one.
    EXPECT_EQ(PendingSharedTodo::fromJSON(JSONValue::parse(R"({"todoId":"t","done":false,"at":5,"nextId":null})")),
              (PendingSharedTodo{.todoId = "t", .done = false, .at = 5, .nextId = std::nullopt}));
}

// Types are not converted: 1 is no boolean and "1" is no number. Being optional does not loosen
// nextId either, since 9 there is a type mismatch, not an absent value.
TEST(PendingSharedTodo, NeedsItsThreeKeysWithTheirTypes) {
    const std::vector<std::pair<std::string, Kind>> cases = {
        {R"({"done":true,"at":1})", Kind::keyNotFound},
        {R"({"todoId":"t","at":1})", Kind::keyNotFound},
        {R"({"todoId":"t","done":true})", Kind::keyNotFound},
        {R"({"todoId":"t","done":1,"at":1})", Kind::typeMismatch},
        {R"({"todoId":"t","done":true,"at":"1"})", Kind::typeMismatch},
        {R"({"todoId":4,"done":true,"at":1})", Kind::typeMismatch},
        {R"({"todoId":"t","done":true,"at":1,"nextId":9})", Kind::typeMismatch},
    };
    for (const auto& [text, kind] : cases) {
        EXPECT_EQ(fixtures::decodeErrorOf([&] { (void)PendingSharedTodo::fromJSON(JSONValue::parse(text)); }), kind)
            << text;
    }
}

}  // namespace
}  // namespace vevu
