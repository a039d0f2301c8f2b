// The row types plug into the generic list, overlay and tree code through
// one convention; these checks hold them to it.
#include <gtest/gtest.h>

#include "RowTestSupport.hpp"
#include "model/Brain.hpp"
#include "model/Nestable.hpp"
#include "model/Note.hpp"
#include "model/RowOverlay.hpp"
#include "model/StoredAttachment.hpp"
#include "model/Tag.hpp"
#include "model/Todo.hpp"
#include "model/TodoItem.hpp"
#include "model/TodoTemplate.hpp"

namespace vevu {
namespace {

using namespace fixtures::rows;

static_assert(JSONRow<Brain> && JSONRow<StoredTag> && JSONRow<StoredNote> && JSONRow<StoredTodo> &&
              JSONRow<StoredAttachment>);
static_assert(JSONCodable<Tag> && JSONCodable<Todo> && JSONCodable<TodoItem> && JSONCodable<TodoTemplate> &&
              JSONCodable<StoredTodoTemplate> && JSONCodable<TodoTemplateItem> && JSONCodable<CipherEnvelope>);
static_assert(Nestable<Brain> && Nestable<Tag> && !Nestable<StoredTag>);

TEST(RowLists, RowsThatFailAreLeftOutInOrder) {
    const JSONValue list =
        JSONValue::parse(R"([{"id":"i1"},{"title":"no id"},{"id":"i2","title":7},"x",{"id":"i3","done":"yes"}])");
    const std::vector<TodoItem> items = JSONValue::decodeRows<TodoItem>(*list.arrayValue());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].id, "i1");
    EXPECT_EQ(items[1].id, "i3");
    EXPECT_FALSE(items[1].done);
}

TEST(RowOverlayOfTodos, RenderingOnlyDifferencesKeepTheRawValue) {
    // The raw row's status 5 reads as "open": the typed row did not change
    // it, so the raw rendering and the unknown key survive; the changed
    // title does not.
    const std::string env(kEnvelope);
    const JSONValue raw = JSONValue::parse(R"({"id":"todo-1","title":{"v":1,"iv":"b2xk","data":"b2xk"},)"
                                           R"("brainId":"b","status":5,"recurrence":"none","createdAt":1,)"
                                           R"("updatedAt":2,"newKey":[1]})");
    StoredTodo typed = StoredTodo::fromJSON(raw);
    typed.title = CipherEnvelope::fromJSON(JSONValue::parse(env));
    const JSONValue typedJSON = typed.toJSON();
    const JSONValue written = overlayRow<StoredTodo>(&typedJSON, raw);
    EXPECT_EQ(*written.find("status"), JSONValue(5));
    EXPECT_EQ(*written.find("newKey"), JSONValue::parse("[1]"));
    EXPECT_EQ(*written.find("title"), JSONValue::parse(env));
}

}  // namespace
}  // namespace vevu
