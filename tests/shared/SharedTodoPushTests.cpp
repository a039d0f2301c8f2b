#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "SharedBrainBuilders.hpp"
#include "crypto/Seal.hpp"
#include "model/JSONWriter.hpp"
#include "shared/SharedTodoPush.hpp"
#include "support/KeyFixtures.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu {
namespace {

using SharedTodoWrites::Dropped;
using SharedTodoWrites::PutAnswer;
using DropKind = Dropped::Kind;
using Strings = std::vector<std::string>;

// Rows are assigned to this account unless a test lays another value over it.
const std::string myAccount = "acct-me";
const SymmetricKey key = fixtures::keyOf(7);

// A stored todo row as the service keeps it: sealed with `sealKey`, with
// its assignee and whatever keys the test lays over it.
JSONObject row(const std::string& id, const std::string& status, double updatedAt, const JSONObject& over = {},
               const SymmetricKey& sealKey = key) {
    // The title is made from the id, so a test can foretell the title a drop carries, such as
    // "Title t-open".
    Todo todo = fixtures::openTodoMadeAt(updatedAt, id, "Title " + id);
    todo.status = TodoStatus::fromRawValue(status);
    JSONObject stored = *Seal::todo(todo, sealKey).toJSON().objectValue();
    stored.set("assigneeAccountId", JSONValue(myAccount));
    for (const auto& [name, value] : over) {
        // A null in the overlay removes the key instead of storing a null, which is how a test
        // gets a row without an assignee or an id.
        if (value.isNull()) {
            stored.erase(name);
        } else {
            stored.set(name, value);
        }
    }
    return stored;
}

VaultSnapshot rowsOf(const std::vector<JSONObject>& todos, const std::string& extra = "") {
    JSONArray array(todos.begin(), todos.end());
    return VaultSnapshot::fromJSONText(R"({"todos":)" + toJSONText(JSONValue(std::move(array))) + extra + "}");
}

PendingSharedTodo checkOff(const std::string& todoId, double at, std::optional<std::string> nextId = "todo-next") {
    return {.todoId = todoId, .done = true, .at = at, .nextId = std::move(nextId)};
}

// A re-open creates no further row, so it reserves no id.
PendingSharedTodo reopen(const std::string& todoId, double at) {
    return {.todoId = todoId, .done = false, .at = at, .nextId = std::nullopt};
}

// The key epoch is fixed at 2, the epoch the scripted put expects to be called with.
SharedBrainScope scopeWith(VaultSnapshot rows, std::vector<PendingSharedTodo> pending, std::int64_t revision = 5) {
    SharedBrainScope scope = fixtures::scopeOf("s1", 2, revision, std::move(rows));
    scope.pendingTodos = std::move(pending);
    return scope;
}

// Fixes the key, the account and the time zone, so a test varies only the entry and the rows.
SharedTodoWrites::Built built(const PendingSharedTodo& entry, const VaultSnapshot& rows) {
    return SharedTodoWrites::build(entry, rows, key, myAccount, fixtures::newYork());
}

// Gives "-" for a key that is missing or not text, so the result keeps one text per row and
// positions still match.
Strings textsAt(const std::vector<JSONObject>& rows, std::string_view name) {
    Strings texts;
    for (const JSONObject& one : rows) {
        const JSONValue* value = one.find(name);
        texts.push_back(value && value->stringValue() ? *value->stringValue() : "-");
    }
    return texts;
}

// A row without items gives an empty list; otherwise the items are opened with the shared key, so
// a list sealed with another key would not pass.
std::vector<TodoItem> itemsOf(const JSONObject& sent) {
    const JSONValue* items = sent.find("items");
    if (!items) return {};
    return Seal::openTodoItems(JSONCoding<CipherEnvelope>::decode(*items), key).items;
}

TEST(SharedTodoBuild, DropsEntriesThatNoLongerApplyWithTheirReason) {
    // A text on purpose, to show that a time stored as text still counts in the comparison.
    const JSONValue later("2000");
    // Each id names what is odd about its row. The one of t-foreign is sealed with another key, so
    // its title can't be opened and its drop carries none.
    const VaultSnapshot rows =
        rowsOf({row("t-open", "open", 1000), row("t-done", "done", 1000),
                row("t-other", "open", 1000, {{"assigneeAccountId", JSONValue("acct-other")}}),
                row("t-nobody", "open", 1000, {{"assigneeAccountId", JSONValue()}}),
                row("t-later", "done", 1000, {{"updatedAt", later}}), row("t-dismissed", "dismissed", 1000),
                row("t-statusless", "open", 1000, {{"status", JSONValue(1)}}),
                row("t-await", "waiting", 1000, {{"kind", JSONValue("await")}}),
                row("t-rule", "open", 1000, {{"repeat", JSONValue(JSONObject{{"kind", JSONValue("lunar")}})}}),
                row("t-foreign", "open", 1000, {}, fixtures::keyOf(9)), row("t-gone", "open", 1000)},
               R"(,"deletedTodos":[{"id":"t-gone","deletedAt":5}])");
    struct Case {
        PendingSharedTodo entry;
        std::optional<Dropped> drop;  // absent: sent
    };
    // An entry made at the very time of the row is still sent: 1000 against 1000 passes, 999
    // against 1000 is dropped. The time rule can't be what stops t-await, t-rule or t-dismissed,
    // since their entries at 1500 are later than the rows at 1000. A status that is not text
    // counts as open for a re-open, so nothing is left to do, but it can't be checked off.
    const std::vector<Case> cases = {
        {checkOff("t-missing", 1500), Dropped::deleted("t-missing")},
        {checkOff("t-gone", 1500), Dropped::deleted("t-gone")},
        {checkOff("t-other", 1500), Dropped::reassigned("t-other", "Title t-other")},
        {checkOff("t-nobody", 1500), Dropped::reassigned("t-nobody", "Title t-nobody")},
        {checkOff("t-done", 1500), Dropped::already("t-done")},
        {reopen("t-open", 1500), Dropped::already("t-open")},
        {reopen("t-statusless", 1500), Dropped::already("t-statusless")},
        // A text time reads as a number; such a row is no stored todo, so
        // it has no title, and only a re-open needs none.
        {reopen("t-later", 1500), Dropped::newerEdit("t-later", std::nullopt)},
        {reopen("t-later", 2000), std::nullopt},
        {checkOff("t-open", 1000), std::nullopt},
        {checkOff("t-open", 999), Dropped::newerEdit("t-open", "Title t-open")},
        {checkOff("t-dismissed", 1500), Dropped::newerEdit("t-dismissed", "Title t-dismissed")},
        {checkOff("t-statusless", 1500), Dropped::newerEdit("t-statusless", "Title t-statusless")},
        {checkOff("t-await", 1500), Dropped::newerEdit("t-await", "Title t-await")},
        {checkOff("t-rule", 1500), Dropped::newerEdit("t-rule", "Title t-rule")},
        {checkOff("t-foreign", 1500), Dropped::newerEdit("t-foreign", std::nullopt)},
        {reopen("t-done", 1500), std::nullopt},
    };
    for (const Case& c : cases) {
        const auto result = built(c.entry, rows);
        EXPECT_EQ(result.drop, c.drop) << c.entry.todoId << " " << c.entry.at;
        // An entry is either dropped or gives rows, never both and never neither.
        EXPECT_EQ(result.rows.empty(), c.drop.has_value()) << c.entry.todoId;
    }
}

TEST(SharedTodoBuild, ARowTimeThatIsNotADecimalNumberCountsAsZero) {
    for (const JSONValue& stamp :
         {JSONValue("soon"), JSONValue("0x10"), JSONValue(" 5"), JSONValue("1e400"), JSONValue(true)}) {
        const VaultSnapshot rows = rowsOf({row("t1", "done", 1, {{"updatedAt", stamp}})});
        EXPECT_FALSE(built(reopen("t1", 0), rows).drop) << toJSONText(stamp);
    }
}

// The expected row is a copy of the stored one with three changes, and whole rows are compared, so
// a key that was lost or added anywhere would show. The unknown key and the pending nudge must
// come through untouched.
TEST(SharedTodoBuild, AReopenChangesOnlyStatusCompletionAndTime) {
    const JSONObject done =
        row("t1", "done", 1000,
            {{"completedAt", JSONValue(900)}, {"x-future", JSONValue("kept")}, {"nudgeStatus", JSONValue("pending")}});
    const auto result = built(reopen("t1", 1500), rowsOf({done}));
    ASSERT_EQ(result.rows.size(), 1u);
    JSONObject expected = done;
    expected.set("status", JSONValue("open"));
    expected.erase("completedAt");
    expected.set("updatedAt", JSONValue(1500));
    EXPECT_EQ(JSONValue(result.rows[0]), JSONValue(expected));
}

// A pending nudge becomes cancelled, one already sent stays sent, and a row without a nudge does
// not gain one. The row starts as waiting, which can be checked off like an open one.
TEST(SharedTodoBuild, ACheckOffCompletesTheRowAndCancelsANudgeNotSent) {
    struct Case {
        std::optional<std::string> nudge;
        std::optional<std::string> sent;  // "-" for no key
    };
    for (const Case& c : std::vector<Case>{{"pending", "cancelled"}, {"sent", "sent"}, {std::nullopt, "-"}}) {
        // An unknown key with a nested object, to show that data this code does not know is sent
        // back whole.
        JSONObject over{{"x-future", JSONValue(JSONObject{{"a", JSONValue(1)}})}};
        if (c.nudge) over.set("nudgeStatus", JSONValue(*c.nudge));
        const JSONObject open = row("t1", "waiting", 1000, over);
        const auto result = built(checkOff("t1", 1500), rowsOf({open}));
        ASSERT_EQ(result.rows.size(), 1u);
        const JSONObject& sent = result.rows[0];
        EXPECT_EQ(textsAt({sent}, "status"), Strings{"done"});
        EXPECT_EQ(*sent.find("completedAt"), JSONValue(1500));
        EXPECT_EQ(*sent.find("updatedAt"), JSONValue(1500));
        EXPECT_EQ(textsAt({sent}, "nudgeStatus"), Strings{*c.sent});
        EXPECT_EQ(*sent.find("x-future"), *open.find("x-future"));
        // The sealed title is the same value as before, so the row was changed in place and not
        // sealed anew.
        EXPECT_EQ(*sent.find("title"), *open.find("title"));
    }
}

TEST(SharedTodoBuild, ARepeatingTodoSendsItsNextOccurrenceWithAFreshChecklist) {
    Todo todo = fixtures::openTodoMadeAt(1000, "t1", "Water the plants");
    todo.dueAt = fixtures::localMs(2025, 6, 11, 9, 0, -4);
    todo.recurrence = TodoRecurrence::daily;
    const auto item = [](std::string id, std::string title, bool done) {
        TodoItem made;
        made.id = std::move(id);
        made.title = std::move(title);
        made.done = done;
        return made;
    };
    // The middle item is ticked already, so the test can tell apart an item that was done before
    // from those that the check-off ticks.
    const std::vector<TodoItem> checklist = {item("todo-item-a", "Fern", false), item("todo-item-b", "Palm", true),
                                             item("todo-item-c", "Ivy", false)};
    todo.items = Seal::todoItems(checklist, key);
    JSONObject stored = *Seal::todo(todo, key).toJSON().objectValue();
    stored.set("assigneeAccountId", JSONValue(myAccount));
    // The row has both the older recurrence and the repeat rule, set on the JSON next to the
    // sealed fields.
    stored.set("repeat", JSONValue(JSONObject{{"kind", JSONValue("daily")}}));

    const auto result = built(checkOff("t1", 1500, "todo-reserved"), rowsOf({stored}));
    ASSERT_EQ(result.rows.size(), 2u);
    EXPECT_EQ(textsAt(result.rows, "id"), (Strings{"t1", "todo-reserved"}));
    EXPECT_EQ(textsAt(result.rows, "status"), (Strings{"done", "open"}));
    EXPECT_EQ(textsAt(result.rows, "assigneeAccountId"), (Strings{myAccount, myAccount}));
    EXPECT_EQ(*result.rows[1].find("repeat"), *stored.find("repeat"));

    // In the finished row the items keep their ids, and all are done, also the two that were still
    // open.
    const std::vector<TodoItem> done = itemsOf(result.rows[0]);
    ASSERT_EQ(done.size(), 3u);
    for (std::size_t i = 0; i < done.size(); ++i) {
        EXPECT_EQ(done[i].id, checklist[i].id);
        EXPECT_TRUE(done[i].done);
    }
    // The next occurrence has the same titles in the same order, but none is ticked and each has
    // an id of its own, so ticking one later does not touch the finished list.
    const std::vector<TodoItem> fresh = itemsOf(result.rows[1]);
    ASSERT_EQ(fresh.size(), 3u);
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        EXPECT_EQ(fresh[i].title, checklist[i].title);
        EXPECT_FALSE(fresh[i].done);
        EXPECT_NE(fresh[i].id, checklist[i].id);
    }
    const Todo next = Seal::openTodo(StoredTodo::fromJSON(JSONValue(result.rows[1])), key);
    EXPECT_EQ(next.title, "Water the plants");
    EXPECT_GT(*next.dueAt, *todo.dueAt);

    // Without a reserved id the next occurrence gets a fresh one.
    const auto unreserved = built(checkOff("t1", 1500, std::nullopt), rowsOf({stored}));
    // The made-up id can't be foretold, so only its prefix is checked and that it is not the old
    // id.
    ASSERT_EQ(unreserved.rows.size(), 2u);
    EXPECT_TRUE(textsAt(unreserved.rows, "id")[1].starts_with("todo-"));
    EXPECT_NE(textsAt(unreserved.rows, "id")[1], "t1");
}

// The null laid over t3 leaves that row without an id, and it must not upset the others. The two
// entries for t2 are judged apart: the check-off is dropped as already done, while the re-open is
// sent.
TEST(SharedTodoBuild, RecordsCarryEachRowUnderTheTodosCollection) {
    const SharedBrainScope scope =
        scopeWith(rowsOf({row("t1", "open", 1), row("t2", "done", 1), row("t3", "done", 1, {{"id", JSONValue()}})}),
                  {checkOff("t1", 5), checkOff("t2", 5), reopen("t2", 6), checkOff("t-missing", 5)});
    const auto out = SharedTodoWrites::records(scope, key, myAccount, fixtures::newYork());
    ASSERT_EQ(out.records.size(), 2u);
    EXPECT_EQ(textsAt(out.records, "collection"), (Strings{"todos", "todos"}));
    EXPECT_EQ(textsAt(out.records, "id"), (Strings{"t1", "t2"}));
    for (const JSONObject& record : out.records) {
        EXPECT_EQ(record.size(), 3u);
        // The id beside the payload and the one inside it must agree, as they name the same row
        // twice.
        EXPECT_EQ(*record.find("id"), *record.find("payload")->find("id"));
    }
    // The entries that were sent are returned next to the drops, so the caller knows which of the
    // queue is answered by a put.
    EXPECT_EQ(out.sent, (std::vector<PendingSharedTodo>{checkOff("t1", 5), reopen("t2", 6)}));
    EXPECT_EQ(out.dropped, (std::vector<Dropped>{Dropped::already("t2"), Dropped::deleted("t-missing")}));
}

// One step of a scripted service: a verdict, a page of missed records, nothing
// (a brain kept whole), or a failure.
struct Failure {};
using PutStep = std::variant<PutAnswer, Failure>;
using MissedStep = std::variant<SharedBrainRecords, std::nullopt_t, Failure>;

// Stands in for the service during one push. A step is chosen by the number of calls so far, so
// the order of the lists is the order of the calls, and one script serves one run.
struct Script {
    std::vector<PutStep> puts;
    std::vector<MissedStep> misses;
    std::vector<std::int64_t> bases;  // the base revision of each put, as called
    std::vector<std::int64_t> after;  // the revision of each read, as called
    std::size_t recordsSent = 0;      // over every put

    // Both callbacks write into this object, so it must stay alive and in place until the push
    // returns.
    SharedTodoWrites::PushResult run(const SharedBrainScope& scope) {
        const SharedTodoWrites::RecordPut put = [this](std::int64_t base, std::int64_t epoch,
                                                       const std::vector<JSONObject>& records) {
            EXPECT_EQ(epoch, 2);
            // Noted before the step is looked up, so a failing put is counted as well. The push
            // treats any thrown error as a failed put, so an unscripted call would go unnoticed
            // but for the extra base it leaves here.
            bases.push_back(base);
            recordsSent += records.size();
            if (bases.size() > puts.size()) throw std::runtime_error("unscripted put");
            const PutStep& step = puts[bases.size() - 1];
            if (std::holds_alternative<Failure>(step)) throw std::runtime_error("put failed");
            return std::get<PutAnswer>(step);
        };
        const SharedTodoWrites::MissedRecords missed = [this](std::int64_t revision) {
            // Noted first for the same reason as the base of a put.
            after.push_back(revision);
            if (after.size() > misses.size()) throw std::runtime_error("unscripted read");
            const MissedStep& step = misses[after.size() - 1];
            if (std::holds_alternative<Failure>(step)) throw std::runtime_error("read failed");
            // An empty result stands for a brain that has no records to read, as distinct from a
            // page without any rows.
            if (std::holds_alternative<std::nullopt_t>(step)) return std::optional<SharedBrainRecords>();
            return std::optional(std::get<SharedBrainRecords>(step));
        };
        return SharedTodoWrites::push(scope, key, myAccount, fixtures::newYork(), put, missed);
    }
};

// A page of missed records: the rows as another member wrote them.
SharedBrainRecords page(std::int64_t head, const std::vector<JSONObject>& rows) {
    // The head is given apart from the rows, so a page can move the revision without a row, or
    // even name a head behind the scope.
    SharedBrainRecords read{.head = head, .records = {}};
    for (const JSONObject& one : rows) {
        read.records.push_back(
            VaultRecord{.collection = "todos", .id = *one.find("id")->stringValue(), .payload = JSONValue(one)});
    }
    return read;
}

// The ids still waiting in the scope, in queue order.
Strings queued(const SharedBrainScope& scope) {
    Strings ids;
    for (const PendingSharedTodo& entry : scope.pendingTodos) ids.push_back(entry.todoId);
    return ids;
}

// Each case starts at revision 5 with t1 and t2 to send, while t3 is dropped at once as already
// done. A conflict leads to a read after the current revision, the page is merged, and the queue
// is built again on the new rows. This ends after four puts: bases 5, 6, 7 and 8 are tried, the
// fourth conflict is still read, and the scope stops at 9 with both entries queued.
TEST(SharedTodoPush, ConflictRoundsAndDrops) {
    const VaultSnapshot rows = rowsOf({row("t1", "open", 100), row("t2", "open", 100), row("t3", "done", 100)});
    // All three are made at 500, between the 400 and 600 of the edits that other members make
    // below.
    const std::vector<PendingSharedTodo> queue = {checkOff("t1", 500), checkOff("t2", 500), checkOff("t3", 500)};
    const JSONObject t1DoneElsewhere = row("t1", "done", 400);
    // At 600 this edit is later than the check at 500, so the check of t2 gives way to it.
    const JSONObject t2EditedLater = row("t2", "open", 600);
    // Only the assignee differs; the time stays 100, so the reassignment alone must cause the
    // drop.
    const JSONObject t2Reassigned = row("t2", "open", 100, {{"assigneeAccountId", JSONValue("acct-other")}});
    struct Case {
        const char* what;
        std::vector<PutStep> puts;
        std::vector<MissedStep> misses;
        std::vector<std::int64_t> bases;
        std::vector<std::int64_t> after;
        bool landed;
        Strings left;                   // still queued
        std::vector<DropKind> dropped;  // in the order found
        std::int64_t revision;          // of the returned scope
        Strings doneRows;               // rows done in the returned scope
    };
    // An answer of 6 is base 5 plus 1, so nothing else was written in between and the scope may
    // move to 6. An answer of 8 means others wrote too; the scope stays at 5, since moving to 8
    // would skip their records at the next read. In both the sent rows are done locally. When a
    // page makes every entry moot, no second put is made and the push still counts as landed. A
    // head of 2 behind the base leaves the base at 5.
    const std::vector<Case> cases = {
        {"taken at base + 1", {PutAnswer::ok(6)}, {}, {5}, {}, true, {}, {DropKind::already}, 6, {"t1", "t2", "t3"}},
        {"taken past other writers",
         {PutAnswer::ok(8)},
         {},
         {5},
         {},
         true,
         {},
         {DropKind::already},
         5,
         {"t1", "t2", "t3"}},
        {"key epoch moved", {PutAnswer::epoch()}, {}, {5}, {}, false, {"t1", "t2"}, {DropKind::already}, 5, {"t3"}},
        {"kept whole", {PutAnswer::legacy()}, {}, {5}, {}, false, {"t1", "t2"}, {DropKind::already}, 5, {"t3"}},
        {"put fails", {Failure{}}, {}, {5}, {}, false, {"t1", "t2"}, {DropKind::already}, 5, {"t3"}},
        {"conflict, then taken",
         {PutAnswer::conflict(), PutAnswer::ok(10)},
         {page(9, {t1DoneElsewhere})},
         {5, 9},
         {5},
         true,
         {},
         {DropKind::already, DropKind::already},
         10,
         {"t1", "t2", "t3"}},
        {"conflict drops every entry",
         {PutAnswer::conflict()},
         {page(7, {t1DoneElsewhere, t2EditedLater})},
         {5},
         {5},
         true,
         {},
         {DropKind::already, DropKind::already, DropKind::newerEdit},
         7,
         {"t1", "t3"}},
        {"reassigned meanwhile",
         {PutAnswer::conflict(), PutAnswer::ok(8)},
         {page(7, {t2Reassigned})},
         {5, 7},
         {5},
         true,
         {},
         {DropKind::already, DropKind::reassigned},
         8,
         {"t1", "t3"}},
        {"a head behind the base keeps the base",
         {PutAnswer::conflict(), PutAnswer::epoch()},
         {page(2, {})},
         {5, 5},
         {5},
         false,
         {"t1", "t2"},
         {DropKind::already},
         5,
         {"t3"}},
        {"four conflicts",
         {PutAnswer::conflict(), PutAnswer::conflict(), PutAnswer::conflict(), PutAnswer::conflict()},
         {page(6, {}), page(7, {}), page(8, {}), page(9, {})},
         {5, 6, 7, 8},
         {5, 6, 7, 8},
         false,
         {"t1", "t2"},
         {DropKind::already},
         9,
         {"t3"}},
        {"kept whole when reading",
         {PutAnswer::conflict()},
         {std::nullopt},
         {5},
         {5},
         false,
         {"t1", "t2"},
         {DropKind::already},
         5,
         {"t3"}},
        {"reading fails",
         {PutAnswer::conflict()},
         {Failure{}},
         {5},
         {5},
         false,
         {"t1", "t2"},
         {DropKind::already},
         5,
         {"t3"}},
    };
    for (const Case& c : cases) {
        Script script{.puts = c.puts, .misses = c.misses, .bases = {}, .after = {}, .recordsSent = 0};
        // The rows and the queue are copied into a new scope, so no case sees what an earlier one
        // changed.
        const auto result = script.run(scopeWith(rows, queue));
        EXPECT_EQ(script.bases, c.bases) << c.what;
        EXPECT_EQ(script.after, c.after) << c.what;
        EXPECT_EQ(result.landed, c.landed) << c.what;
        EXPECT_EQ(queued(result.scope), c.left) << c.what;
        // Only the kinds are compared, in the order found, so drops from the first build come
        // before those caused by a conflict.
        std::vector<DropKind> kinds;
        for (const Dropped& dropped : result.dropped) kinds.push_back(dropped.kind());
        EXPECT_EQ(kinds, c.dropped) << c.what;
        EXPECT_EQ(result.scope.revision, c.revision) << c.what;
        Strings done;
        // Entries that were not sent leave their rows open, so after a failure only t3 is done
        // here.
        for (const JSONValue& todo : result.scope.rows.rawTodos) {
            if (*todo.find("status") == JSONValue("done")) done.push_back(*todo.find("id")->stringValue());
        }
        EXPECT_EQ(done, c.doneRows) << c.what;
    }
}

TEST(SharedTodoPush, NothingToSendReturnsAtOnce) {
    const VaultSnapshot rows = rowsOf({row("t1", "open", 100)});
    for (const auto& queue :
         std::vector<std::vector<PendingSharedTodo>>{{}, {checkOff("t-missing", 5), reopen("t1", 5)}}) {
        Script script;
        const SharedBrainScope scope = scopeWith(rows, queue);
        const auto result = script.run(scope);
        EXPECT_TRUE(script.bases.empty());
        EXPECT_TRUE(result.landed);
        EXPECT_TRUE(result.scope.pendingTodos.empty());
        EXPECT_EQ(result.dropped.size(), queue.size());
        // Apart from the emptied queue the scope must come back unchanged, its revision and rows
        // included.
        SharedBrainScope expected = scope;
        expected.pendingTodos.clear();
        EXPECT_EQ(result.scope, expected);
    }
}

}  // namespace
}  // namespace vevu
