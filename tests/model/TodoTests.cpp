#include <gtest/gtest.h>

#include <unordered_set>

#include "RowTestSupport.hpp"
#include "model/Todo.hpp"

namespace vevu {
namespace {

using namespace fixtures::rows;

// Every field present, in declaration order, the repeat rule under "repeat".
const std::string kFullTodo =
    R"({"id":"todo-1","title":"Call Sam","noteId":"note-1","brainId":"brain-work","tagIds":["t1"],)"
    R"("status":"waiting","dueAt":1700000000000,"recurrence":"weekly","repeat":{"kind":"weekly","every":2,"days":[1,3]},)"
    R"("dateOnly":false,"items":)" +
    kEnv +
    R"(,"completedAt":5.5,"createdAt":1000,"updatedAt":2000,)"
    R"("ingestId":"ing-1","nudgeText":"Ping Sam","nudgeAt":3000,"nudgeChannel":"sms","nudgeTo":"+15550100",)"
    R"("nudgeStatus":"pending","personIds":["p1","p2"],"waitingSince":1100,"followUpAt":4000,"followUpCount":2,)"
    R"("lastFollowUpAt":3500,"chaseIngestId":"ing-2","kind":"await","eventId":"ev-1","waitingOnLabel":"Sam",)"
    R"("awaitedSince":1050,"awaitEndedAt":6000})";

// Holds the seven required keys and nothing else, so a key added by a case is the sole optional
// one.
constexpr std::string_view kMinimalTodo =
    R"({"id":"todo-2","title":"Buy milk","brainId":"brain-inbox","status":"open","recurrence":"none",)"
    R"("createdAt":1,"updatedAt":2})";

// The text comparison covers order and spelling, and the last check goes through the JSON value
// without any text.
TEST(TodoJSON, FullRowRoundTripsWithTheRuleUnderRepeat) {
    EXPECT_EQ(reencoded<Todo>(kFullTodo), kFullTodo);
    const Todo todo = decoded<Todo>(kFullTodo);
    // Must stop the test when the rule is absent, because the next line dereferences it.
    ASSERT_TRUE(todo.repeatRule);
    EXPECT_EQ(*todo.repeatRule->find("every"), JSONValue(2));
    EXPECT_EQ(todo.followUpCount, 2);
    EXPECT_EQ(Todo::fromJSON(todo.toJSON()), todo);
}

// Absent optional fields are left out altogether rather than written as null.
TEST(TodoJSON, MinimalRowWritesOnlyRequiredKeys) { EXPECT_EQ(reencoded<Todo>(kMinimalTodo), kMinimalTodo); }

// The field and its JSON key have different names. A rule under the field's own name is an unknown
// key: it is neither read nor written back.
TEST(TodoJSON, RepeatRuleIsReadOnlyUnderRepeat) {
    const Todo legacyKey = Todo::fromJSON(withField(kMinimalTodo, "repeatRule", R"({"kind":"daily"})"));
    EXPECT_FALSE(legacyKey.repeatRule);
    EXPECT_EQ(legacyKey.toJSON().find("repeatRule"), nullptr);
    // A null directly under the key means no rule, while nulls inside a rule are kept as they are.
    EXPECT_FALSE(Todo::fromJSON(withField(kMinimalTodo, "repeat", "null")).repeatRule);
    // The rule is held as raw JSON without checking its shape, so a string, an array or 0 comes
    // back unchanged.
    const FieldCase cases[] = {
        {"repeat", "\"weekly\"", "\"weekly\""},
        {"repeat", "[1,null]", "[1,null]"},
        {"repeat", "0", "0"},
        {"repeat", R"({"a":{"b":null}})", R"({"a":{"b":null}})"},
    };
    expectFieldCases<Todo>(kMinimalTodo, cases);
}

TEST(TodoJSON, StatusAndRecurrenceKeysAreRequiredButTheirValuesNeverFail) {
    // A missing key fails the row, but a present value of the wrong type reads as open or none.
    // Strings part ways: status keeps "snoozed" and even the empty string, whereas recurrence
    // turns "yearly" and "Weekly" into none because matching is exact.
    const FieldCase cases[] = {
        {"status", std::nullopt, kFails},
        {"status", "null", "\"open\""},
        {"status", "3", "\"open\""},
        {"status", "{}", "\"open\""},
        {"status", "\"snoozed\"", "\"snoozed\""},
        {"status", "\"Open\"", "\"Open\""},
        {"status", "\"\"", "\"\""},
        {"status", "\"dismissed\"", "\"dismissed\""},
        {"recurrence", std::nullopt, kFails},
        {"recurrence", "null", "\"none\""},
        {"recurrence", "7", "\"none\""},
        {"recurrence", "\"yearly\"", "\"none\""},
        {"recurrence", "\"Weekly\"", "\"none\""},
        {"recurrence", "\"custom\"", "\"custom\""},
    };
    expectFieldCases<Todo>(kMinimalTodo, cases);
}

// Null in an optional field means absent, but a wrong type fails the row instead of being absorbed
// as in a checklist item.
TEST(TodoJSON, RequiredAndOptionalFieldsAreTyped) {
    // The count must be a whole number in range: 3.0 reads as 3, while 2.5 and 1e300 fail. A plain
    // title refuses an envelope, and "items" refuses a plain string because the checklist is
    // sealed even in this form.
    const FieldCase cases[] = {
        {"id", std::nullopt, kFails},
        {"title", "null", kFails},
        {"title", kEnvelope, kFails},
        {"brainId", "1", kFails},
        {"createdAt", "\"1\"", kFails},
        {"updatedAt", "true", kFails},
        {"createdAt", "1e2", "100"},
        {"noteId", "null", kAbsent},
        {"noteId", "5", kFails},
        {"tagIds", "\"t1\"", kFails},
        {"tagIds", "[]", "[]"},
        {"tagIds", "null", kAbsent},
        {"dueAt", "true", kFails},
        {"dueAt", "\"1\"", kFails},
        {"dueAt", "12", "12"},
        {"dateOnly", "false", "false"},
        {"dateOnly", "0", kFails},
        {"dateOnly", "null", kAbsent},
        {"items", "\"sealed\"", kFails},
        {"items", "null", kAbsent},
        {"followUpCount", "\"3\"", kFails},
        {"followUpCount", "2.5", kFails},
        {"followUpCount", "3.0", "3"},
        {"followUpCount", "1e300", kFails},
        {"followUpCount", "false", kFails},
        {"followUpCount", "0", "0"},
        {"nudgeTo", "[]", kFails},
        {"personIds", "[3]", kFails},
        {"kind", "5", kFails},
        {"waitingOnLabel", kEnvelope, kFails},
        {"waitingOnLabel", "\"\"", "\"\""},
        {"awaitEndedAt", "\"x\"", kFails},
        {"someNewKey", "1", kAbsent},
    };
    expectFieldCases<Todo>(kMinimalTodo, cases);
    EXPECT_THROW(decoded<Todo>("[]"), JSONDecodeError);
}

// Title and waiting label are envelopes here, while the nudge text stays a plain string and fails
// if given an envelope.
TEST(StoredTodoJSON, TitleAndLabelAreSealed) {
    const std::string stored = R"({"id":"todo-3","title":)" + kEnv +
                               R"(,"brainId":"b","status":"done","recurrence":"none",)"
                               R"("items":)" +
                               kEnv + R"(,"createdAt":1,"updatedAt":2,"nudgeText":"clear text","waitingOnLabel":)" +
                               kEnv + "}";
    EXPECT_EQ(reencoded<StoredTodo>(stored), stored);
    // Neither form decodes as the other: the title is a string in one and an object in the other,
    // so mixing them up fails at once.
    EXPECT_EQ(reencoded<StoredTodo>(kMinimalTodo), std::nullopt);
    EXPECT_EQ(reencoded<Todo>(stored), std::nullopt);
    const FieldCase cases[] = {
        {"waitingOnLabel", "\"Sam\"", kFails},
        {"waitingOnLabel", "null", kAbsent},
        {"title", "\"plain\"", kFails},
        {"nudgeText", kEnvelope, kFails},
    };
    expectFieldCases<StoredTodo>(stored, cases);
}

// An optional that holds false, an empty list or a JSON null is set, and must not equal one that
// is absent.
TEST(TodoEquality, AbsentFalseAndEmptyDiffer) {
    const Todo bare = decoded<Todo>(kMinimalTodo);
    Todo other = bare;
    other.dateOnly = false;
    EXPECT_NE(bare, other);
    other = bare;
    other.tagIds = std::vector<std::string>{};
    EXPECT_NE(bare, other);
    other = bare;
    other.repeatRule = JSONValue(nullptr);
    EXPECT_NE(bare, other);
    other = bare;
    // The rule compares by JSON value, so a double 1.0 equals the 1 parsed from text.
    other.repeatRule = JSONValue(JSONObject{{"kind", 1.0}});
    Todo sameRule = bare;
    sameRule.repeatRule = JSONValue::parse(R"({"kind":1})");
    EXPECT_EQ(other, sameRule);
    other = bare;
    // Built as an unlisted status but with a known raw value, it still equals the decoded one.
    other.status = TodoStatus::other("open");
    EXPECT_EQ(bare, other);
}

// The case records how a status was made, and equality looks at the raw value alone. Decoding
// picks the known case on an exact match, so "Open" stays an unlisted value that differs from
// open.
TEST(TodoStatusValues, OpenSetComparedByRawValue) {
    EXPECT_EQ(TodoStatus::other("open"), TodoStatus::open());
    EXPECT_EQ(TodoStatus::other("open").kind(), TodoStatus::Case::other);
    EXPECT_EQ(TodoStatus::fromRawValue("open").kind(), TodoStatus::Case::open);
    EXPECT_EQ(TodoStatus::fromRawValue("Open").kind(), TodoStatus::Case::other);
    EXPECT_NE(TodoStatus::fromRawValue("Open"), TodoStatus::open());
    EXPECT_EQ(TodoStatus::fromRawValue("").rawValue(), "");
    EXPECT_EQ(TodoStatus().kind(), TodoStatus::Case::open);
    EXPECT_EQ(TodoStatus::dismissed().rawValue(), "dismissed");

    // Lookup in a hash set works only if equal statuses hash alike. That must hold for "open" made
    // in two ways and for an accented letter written as one code point or as a letter with a
    // combining mark.
    const std::unordered_set<TodoStatus> set{TodoStatus::open(), TodoStatus::other("later"),
                                             TodoStatus::other("caf\u00e9")};
    EXPECT_TRUE(set.contains(TodoStatus::other("open")));
    EXPECT_TRUE(set.contains(TodoStatus::fromRawValue("cafe\u0301")));
    EXPECT_FALSE(set.contains(TodoStatus::done()));
}

TEST(TodoRecurrenceValues, RawValues) {
    EXPECT_EQ(rawValue(TodoRecurrence::monthly), "monthly");
    EXPECT_EQ(todoRecurrenceFromRawValue("daily"), TodoRecurrence::daily);
    // Matching is exact, and an unknown value gives nothing here; falling back to none is left to
    // row decoding.
    EXPECT_EQ(todoRecurrenceFromRawValue("Daily"), std::nullopt);
}

TEST(TodoAwaits, KindAndStatusDecide) {
    Todo todo = decoded<Todo>(kMinimalTodo);
    struct Case {
        std::optional<std::string> kind;
        const char* status;
        bool isAwait;
        bool active;
    };
    const Case cases[] = {
        {"await", "waiting", true, true}, {"await", "open", true, false},          {"Await", "waiting", false, false},
        {"", "waiting", false, false},    {std::nullopt, "waiting", false, false},
    };
    for (const Case& c : cases) {
        todo.kind = c.kind;
        todo.status = TodoStatus::fromRawValue(c.status);
        EXPECT_EQ(todo.isAwait(), c.isAwait) << c.kind.value_or("<absent>");
        EXPECT_EQ(todo.isActiveAwait(), c.active) << c.kind.value_or("<absent>");
    }
    EXPECT_EQ(Todo::awaitKind, "await");
}

TEST(TodoAwaits, CanBecomeAwait) {
    struct Case {
        const char* field;
        std::optional<std::string_view> value;
        bool expected;
    };
    // A repeat rule blocks the change when it is an object whose "kind" is a string other than
    // "none". A numeric or missing kind, an array and a bare string all count as no repetition,
    // even when the string reads "weekly".
    const Case cases[] = {
        {"status", "\"open\"", true},
        {"kind", "\"await\"", false},
        {"kind", "\"task\"", true},
        {"status", "\"waiting\"", false},
        {"status", "7", true},  // a non-string status reads as open
        {"recurrence", "\"daily\"", false},
        {"repeat", R"({"kind":"none"})", true},
        {"repeat", R"({"kind":"weekly"})", false},
        {"repeat", R"({"kind":3})", true},
        {"repeat", R"({"every":2})", true},
        {"repeat", R"(["weekly"])", true},
        {"repeat", "\"weekly\"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::string(c.value.value_or("")));
        // Going through decoding lets a status of 7 become open first, which is why that case is
        // accepted.
        EXPECT_EQ(Todo::fromJSON(withField(kMinimalTodo, c.field, c.value)).canBecomeAwait(), c.expected);
    }
}

// The fields are filled in from the last resort to the first choice, and earlier ones stay set.
// The answer moves from the creation time 10 to 20 and then 30, so a later field must win over
// those already there.
TEST(TodoAwaits, StartedAtPrefersWaitingSinceThenAwaitedSince) {
    Todo todo = decoded<Todo>(kMinimalTodo);
    todo.createdAt = 10;
    EXPECT_EQ(todo.awaitStartedAt(), 10);
    todo.awaitedSince = 20;
    EXPECT_EQ(todo.awaitStartedAt(), 20);
    todo.waitingSince = 30;
    EXPECT_EQ(todo.awaitStartedAt(), 30);
}

}  // namespace
}  // namespace vevu
