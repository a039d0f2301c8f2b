#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/TipTapDoc.hpp"
#include "shared/SharedTodoWrites.hpp"
#include "support/ErrorFixtures.hpp"
#include "support/HexFixtures.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu {
namespace {

using SharedTodoWrites::Refusal;

const std::optional<std::string> me = "me";

SharedBrainScope pagedTodosScope(const std::string& todos) {
    SharedBrainScope scope;
    scope.id = "s1";
    scope.paged = true;
    scope.rows = VaultSnapshot::fromJSONText(R"({"todos":)" + todos + "}");
    return scope;
}

// A missing status and a numeric one stand beside the real ones because queue must treat both as
// not done.
const std::string statusRows = R"([
    {"id":"t-open","assigneeAccountId":"me","status":"open"},
    {"id":"t-done","assigneeAccountId":"me","status":"done"},
    {"id":"t-waiting","assigneeAccountId":"me","status":"waiting"},
    {"id":"t-statusless","assigneeAccountId":"me"},
    {"id":"t-odd-status","assigneeAccountId":"me","status":1},
    {"id":"t-other","assigneeAccountId":"other","status":"open"}
])";

PendingSharedTodo entry(std::string todoId, bool done, double at) {
    return PendingSharedTodo{.todoId = std::move(todoId),
                             .done = done,
                             .at = at,
                             .nextId = done ? std::optional<std::string>("todo-old") : std::nullopt};
}

bool isLowerCaseTodoId(const std::string& id) {
    return id.starts_with("todo-") && fixtures::isLowerHexUuid(std::string_view(id).substr(5));
}

TEST(SharedTodoQueue, AppendsAnEntryOnlyWhenItChangesTheRow) {
    struct Case {
        const char* todoId;
        bool done;
        bool appended;
    };
    // An entry is appended exactly when done differs from whether the row says "done": t-waiting
    // with true appends, with false it does not.
    const std::vector<Case> cases = {
        {"t-open", true, true},         {"t-open", false, false},       {"t-done", true, false},
        {"t-done", false, true},        {"t-waiting", true, true},      {"t-waiting", false, false},
        {"t-statusless", true, true},   {"t-statusless", false, false}, {"t-odd-status", true, true},
        {"t-odd-status", false, false},
    };
    for (const Case& c : cases) {
        SharedBrainScope scope = pagedTodosScope(statusRows);
        // An older entry of the same todo always goes; the others stay in order.
        scope.pendingTodos = {entry("t-a", true, 1), entry(c.todoId, !c.done, 2), entry("t-b", false, 3),
                              entry(c.todoId, c.done, 4)};
        const SharedBrainScope queued = SharedTodoWrites::queue(c.todoId, c.done, scope, me, true, 5.9);
        std::vector<PendingSharedTodo> expected = {entry("t-a", true, 1), entry("t-b", false, 3)};
        if (c.appended) {
            ASSERT_EQ(queued.pendingTodos.size(), 3u) << c.todoId << " " << c.done;
            const PendingSharedTodo& added = queued.pendingTodos.back();
            EXPECT_EQ(added.todoId, c.todoId);
            EXPECT_EQ(added.done, c.done);
            EXPECT_EQ(added.at, 5);
            if (c.done) {
                ASSERT_TRUE(added.nextId) << c.todoId;
                EXPECT_TRUE(isLowerCaseTodoId(*added.nextId)) << *added.nextId;
            } else {
                EXPECT_EQ(added.nextId, std::nullopt);
            }
            // The generated nextId cannot be known beforehand, so the entry checked above joins
            // the expected list; the comparison below then settles the order and the kept entries.
            expected.push_back(added);
        }
        EXPECT_EQ(queued.pendingTodos, expected) << c.todoId << " " << c.done;
        // Nothing but the queue changes.
        SharedBrainScope rest = queued;
        rest.pendingTodos = scope.pendingTodos;
        EXPECT_EQ(rest, scope);
    }
}

TEST(SharedTodoQueue, UncheckingAQueuedCheckOffCancelsItAndCheckingAgainQueuesAFreshOne) {
    SharedBrainScope scope = pagedTodosScope(statusRows);
    scope = SharedTodoWrites::queue("t-open", true, scope, me, true, 1000.5);
    ASSERT_EQ(scope.pendingTodos.size(), 1u);
    const PendingSharedTodo first = scope.pendingTodos[0];
    // The rows still say open, so the uncheck drops the queued entry and has nothing to add.
    scope = SharedTodoWrites::queue("t-open", false, scope, me, true, 2000);
    EXPECT_TRUE(scope.pendingTodos.empty());
    scope = SharedTodoWrites::queue("t-open", true, scope, me, true, 3000.25);
    ASSERT_EQ(scope.pendingTodos.size(), 1u);
    EXPECT_EQ(scope.pendingTodos[0].at, 3000);
    EXPECT_NE(scope.pendingTodos[0].nextId, first.nextId);
}

TEST(SharedTodoQueue, TimesAreCutTowardZero) {
    // 0.99 giving 0 rules out rounding, -5.9 giving -5 rules out floor, which would give -6, and
    // the last pair does not fit in 32 bits.
    for (const auto& [now, at] : std::vector<std::pair<double, double>>{
             {5.9, 5}, {5, 5}, {0.99, 0}, {-5.9, -5}, {1700000000000.75, 1700000000000}}) {
        const SharedBrainScope queued =
            SharedTodoWrites::queue("t-open", true, pagedTodosScope(statusRows), me, true, now);
        ASSERT_EQ(queued.pendingTodos.size(), 1u);
        EXPECT_EQ(queued.pendingTodos[0].at, at) << now;
    }
}

TEST(SharedTodoQueue, ThrowsTheRefusalOfTheCheck) {
    // Each case departs in one point from the call that succeeds above: another assignee, an empty
    // account id, or the flag after the account set to false.
    const std::vector<std::tuple<const char*, std::optional<std::string>, bool, Refusal::Kind>> cases = {
        {"t-other", me, true, Refusal::Kind::notAssignedToYou},
        {"t-open", std::string(""), true, Refusal::Kind::notAssignedToYou},
        {"t-open", me, false, Refusal::Kind::notReady},
    };
    for (const auto& [todoId, who, hasKey, kind] : cases) {
        const auto refusal = fixtures::errorOf<Refusal>(
            [&] { (void)SharedTodoWrites::queue(todoId, true, pagedTodosScope(statusRows), who, hasKey, 1); });
        ASSERT_TRUE(refusal) << todoId;
        EXPECT_EQ(refusal->kind(), kind) << todoId;
    }
}

Todo todoIn(std::string status, std::optional<std::string> nudgeStatus = std::nullopt) {
    Todo todo = fixtures::openTodo("t-1", "Water the plants");
    todo.status = TodoStatus::fromRawValue(std::move(status));
    todo.nudgeStatus = std::move(nudgeStatus);
    todo.createdAt = 10;
    todo.updatedAt = 20;
    // Case matters: "Done" becomes an other status and gets no completedAt. The times 10, 15 and
    // 20 differ from the entry times 50 and 99, so a value from the wrong source shows.
    if (todo.status == TodoStatus::done()) todo.completedAt = 15;
    return todo;
}

TEST(SharedTodoOverlay, AppliesTheLatestEntryOfEachTodo) {
    struct Case {
        const char* name;
        Todo todo;
        bool done;
        TodoStatus status;
        std::optional<double> completedAt;
        double updatedAt;
        std::optional<std::string> nudgeStatus;
    };
    const std::vector<Case> cases = {
        {"check off", todoIn("open"), true, TodoStatus::done(), 99, 99, std::nullopt},
        {"check off pending nudge", todoIn("open", "pending"), true, TodoStatus::done(), 99, 99, "cancelled"},
        {"check off sent nudge", todoIn("open", "sent"), true, TodoStatus::done(), 99, 99, "sent"},
        {"check off a done todo", todoIn("done", "failed"), true, TodoStatus::done(), 99, 99, "cancelled"},
        {"re-open", todoIn("done", "pending"), false, TodoStatus::open(), std::nullopt, 99, "pending"},
        {"re-open waiting", todoIn("waiting"), false, TodoStatus::waiting(), std::nullopt, 20, std::nullopt},
        {"re-open open", todoIn("open"), false, TodoStatus::open(), std::nullopt, 20, std::nullopt},
        {"re-open other", todoIn("Done"), false, TodoStatus::other("Done"), std::nullopt, 20, std::nullopt},
    };
    // The earlier entry must be dropped, not applied first: for "re-open waiting", a check-off at
    // 50 followed by a re-open at 99 would end in open instead of waiting.
    for (const Case& c : cases) {
        Todo expected = c.todo;
        expected.status = c.status;
        expected.completedAt = c.completedAt;
        expected.updatedAt = c.updatedAt;
        expected.nudgeStatus = c.nudgeStatus;
        // An earlier entry of the opposite kind loses to the later one.
        const std::vector<Todo> overlaid = SharedTodoWrites::overlay(
            {c.todo, fixtures::openTodo("t-2")}, {entry("t-1", !c.done, 50), entry("t-1", c.done, 99)});
        ASSERT_EQ(overlaid.size(), 2u);
        EXPECT_EQ(overlaid[0], expected) << c.name;
        EXPECT_EQ(overlaid[1], fixtures::openTodo("t-2")) << c.name;
    }
}

TEST(SharedTodoOverlay, LeavesTodosWithoutEntriesAlone) {
    const std::vector<Todo> todos = {todoIn("open"), fixtures::openTodo("t-2")};
    EXPECT_EQ(SharedTodoWrites::overlay(todos, {}), todos);
    EXPECT_EQ(SharedTodoWrites::overlay(todos, {entry("t-9", true, 5)}), todos);
    // The id of an entry matches under any normalisation.
    const std::vector<Todo> overlaid =
        SharedTodoWrites::overlay({fixtures::openTodo("t-caf\u00e9")}, {entry("t-cafe\u0301", true, 5)});
    EXPECT_EQ(overlaid[0].status, TodoStatus::done());
}

}  // namespace
}  // namespace vevu
