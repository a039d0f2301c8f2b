// Turning queued check-offs and re-opens into the edited rows the push
// sends. The stored row is edited key by key rather than rebuilt from the
// typed todo, so keys this build does not know travel back unchanged; only
// a repeating todo's next occurrence is a new row, sealed from the typed
// completion.
#include <exception>
#include <utility>

#include "crypto/Seal.hpp"
#include "model/JSONNumberText.hpp"
#include "model/TextEquality.hpp"
#include "model/VevuIds.hpp"
#include "shared/SharedTodoPush.hpp"
#include "writes/TodoItems.hpp"
#include "writes/VaultEdits.hpp"

namespace vevu::SharedTodoWrites {

namespace {

// The row opened with the key; absent when it does not read as a stored
// todo or does not open.
std::optional<Todo> opened(const JSONObject& row, const SymmetricKey& key) {
    try {
        return Seal::openTodo(StoredTodo::fromJSON(JSONValue(row)), key);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

constexpr std::string_view kDone = "done";

// The states a check-off completes from.
bool checkable(const std::string* status) {
    return status && (*status == "open" || *status == "waiting" || *status == "proposed");
}

bool noteArchived(const std::optional<std::string>& noteId, const VaultSnapshot& rows) {
    if (!noteId) return false;
    for (const StoredNote& note : rows.notes) {
        if (textEqual(note.id, *noteId)) return note.archivedAt.has_value();
    }
    return false;
}

// The checklist sealed; absent when the list is empty or sealing fails.
std::optional<CipherEnvelope> sealedItems(const std::vector<TodoItem>& items, const SymmetricKey& key) {
    if (items.empty()) return std::nullopt;
    try {
        return Seal::todoItems(items, key);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

JSONObject reopened(JSONObject row, double at) {
    row.set("status", JSONValue(std::string("open")));
    // An open row must not keep the time of its old completion. The checklist and "nudgeStatus"
    // stay as they were.
    row.erase("completedAt");
    row.set("updatedAt", JSONValue(at));
    return row;
}

JSONObject completed(JSONObject row, const Todo& done, const std::vector<TodoItem>& checklist, double at,
                     const SymmetricKey& key) {
    row.set("status", JSONValue(std::string(kDone)));
    row.set("completedAt", JSONValue(at));
    row.set("updatedAt", JSONValue(at));
    if (done.nudgeStatus) row.set("nudgeStatus", JSONValue(*done.nudgeStatus));
    // When the checklist is empty or cannot be sealed, the row keeps the "items" it came with.
    if (const auto items = sealedItems(TodoItems::markDone(checklist), key)) {
        if (auto json = JSONValue::from(*items)) row.set("items", std::move(*json));
    }
    return row;
}

// The next occurrence as a row to send, or absent when it cannot be sealed.
std::optional<JSONObject> nextRow(Todo next, const PendingSharedTodo& entry, const std::vector<TodoItem>& checklist,
                                  const JSONObject& doneRow, const SymmetricKey& key, const std::string& me) {
    next.id = entry.nextId.value_or(VevuIds::newId("todo"));
    if (!checklist.empty()) {
        next.items = sealedItems(TodoItems::cloneForRepeat(checklist), key);
    }
    JSONValue sealed;
    try {
        sealed = Seal::todo(next, key).toJSON();
    } catch (const std::exception&) {
        return std::nullopt;
    }
    JSONObject* row = sealed.objectValue();
    if (!row) return std::nullopt;
    row->set("assigneeAccountId", JSONValue(me));
    // Without a "repeat" of its own, the new row takes the finished row's value unchanged.
    if (!row->find("repeat")) {
        if (const JSONValue* repeat = doneRow.find("repeat")) row->set("repeat", *repeat);
    }
    return std::move(*row);
}

Built checkOff(const JSONObject& row, const std::optional<Todo>& todo, const std::string* status,
               const PendingSharedTodo& entry, const VaultSnapshot& rows, const SymmetricKey& key,
               const std::string& me, const time::Calendar& calendar) {
    const std::optional<std::string> title = todo ? std::optional(todo->title) : std::nullopt;
    const std::string* kind = row.findString("kind");
    // All these refusals are reported as a newer edit. The title is absent when the row did not
    // open.
    if (!checkable(status) || (kind && *kind == Todo::awaitKind) || !repeatSupported(row) || !todo) {
        return Built::dropping(Dropped::newerEdit(entry.todoId, title));
    }
    // The completion is worked out for entry.at, not for the time of the push: a check-off queued
    // on Monday and sent on Wednesday counts as done on Monday.
    const VaultEdits::Completion completion =
        VaultEdits::completeTodo(*todo, noteArchived(todo->noteId, rows), entry.at, calendar);
    // Opened once for both rows: the finished one gets these items marked done, the next
    // occurrence gets a clone of them.
    const std::vector<TodoItem> checklist = Seal::openTodoItems(todo->items, key).items;
    JSONObject done = completed(row, completion.done, checklist, entry.at, key);
    std::vector<JSONObject> sent;
    std::optional<JSONObject> next =
        completion.next ? nextRow(*completion.next, entry, checklist, done, key, me) : std::nullopt;
    // `done` is moved only now because nextRow reads its "repeat". If the next occurrence could
    // not be sealed, the finished row is sent alone.
    sent.push_back(std::move(done));
    if (next) sent.push_back(std::move(*next));
    return Built::sending(std::move(sent));
}

JSONObject recordOf(JSONObject row) {
    // `id` points into `row`, so it has to be copied into the record before the row is moved into
    // "payload".
    const std::string* id = row.findString("id");
    JSONObject record;
    record.append("collection", JSONValue(std::string("todos")));
    record.append("id", JSONValue(id ? *id : std::string()));
    record.append("payload", JSONValue(std::move(row)));
    return record;
}

}  // namespace

Built build(const PendingSharedTodo& entry, const VaultSnapshot& rows, const SymmetricKey& key, const std::string& me,
            const time::Calendar& calendar) {
    const JSONObject* row = storedRow(entry.todoId, rows);
    if (!row) return Built::dropping(Dropped::deleted(entry.todoId));
    const std::optional<Todo> todo = opened(*row, key);
    const std::optional<std::string> title = todo ? std::optional(todo->title) : std::nullopt;

    const std::string* assignee = row->findString("assigneeAccountId");
    // A row that names no assignee is treated like one assigned to somebody else.
    if (!assignee || !textEqual(*assignee, me)) return Built::dropping(Dropped::reassigned(entry.todoId, title));

    const std::string* status = row->findString("status");
    const bool isDone = status && *status == kDone;
    // A check-off of a done row, or a re-open of one that is not done, has nothing to change.
    // Testing this before the times means such an entry is reported as already settled, even when
    // the row is newer.
    if (entry.done == isDone) return Built::dropping(Dropped::already(entry.todoId));

    // A missing or non-finite time counts as 0. Equal times let the entry through: with entry.at
    // 1000, a row at 1000 is edited and a row at 1001 drops the entry.
    const double rowTime = finiteNumber(row->find("updatedAt")).value_or(0);
    if (rowTime > entry.at) return Built::dropping(Dropped::newerEdit(entry.todoId, title));

    if (!entry.done) return Built::sending({reopened(*row, entry.at)});
    return checkOff(*row, todo, status, entry, rows, key, me, calendar);
}

PushRecords records(const SharedBrainScope& scope, const SymmetricKey& key, const std::string& me,
                    const time::Calendar& calendar) {
    PushRecords out;
    for (const PendingSharedTodo& entry : scope.pendingTodos) {
        // Each entry is built against the stored rows, so it does not see the edits made for
        // entries before it.
        Built built = build(entry, scope.rows, key, me, calendar);
        if (built.drop) {
            out.dropped.push_back(std::move(*built.drop));
            continue;
        }
        for (JSONObject& row : built.rows) out.records.push_back(recordOf(std::move(row)));
        out.sent.push_back(entry);
    }
    return out;
}

}  // namespace vevu::SharedTodoWrites
