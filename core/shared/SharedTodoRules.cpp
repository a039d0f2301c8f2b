// Which shared todos may be changed here, and who they are assigned to.
// Only the raw todo rows carry the assignee; the typed todo has no such
// field.
#include "model/TextEquality.hpp"
#include "model/TodoRecurrence.hpp"
#include "planning/RepeatRule.hpp"
#include "shared/SharedTodoWrites.hpp"

namespace vevu::SharedTodoWrites {
namespace {

// The row's assignee when it is a non-empty string.
const std::string* assigneeIn(const JSONObject& row) {
    const std::string* account = row.findString("assigneeAccountId");
    return account && !account->empty() ? account : nullptr;
}

bool tombstoned(std::string_view todoId, const VaultSnapshot& rows) {
    if (!rows.deletedTodos) return false;
    for (const Tombstone& tombstone : *rows.deletedTodos) {
        if (textEqual(tombstone.id, todoId)) return true;
    }
    return false;
}

}  // namespace

const JSONObject* storedRow(std::string_view todoId, const VaultSnapshot& rows) {
    if (tombstoned(todoId, rows)) return nullptr;
    for (const JSONValue& raw : rows.rawTodos) {
        const JSONObject* row = raw.objectValue();
        if (!row) continue;
        const std::string* id = row->findString("id");
        if (id && textEqual(*id, todoId)) return row;
    }
    return nullptr;
}

bool repeatSupported(const JSONObject& row) {
    if (const JSONValue* repeat = row.find("repeat"); repeat && !repeat->isNull()) {
        return RepeatRule::parse(*repeat).isKnown();
    }
    const std::string* recurrence = row.findString("recurrence");
    return !recurrence || todoRecurrenceFromRawValue(*recurrence).has_value();
}

std::optional<Refusal> check(std::string_view todoId, const SharedBrainScope& scope,
                             const std::optional<std::string>& me, bool hasKey) {
    if (!me || me->empty()) return Refusal::notAssignedToYou();
    const JSONObject* row = storedRow(todoId, scope.rows);
    if (!row) return Refusal::notAssignedToYou();
    const std::string* assignee = row->findString("assigneeAccountId");
    if (!assignee || !textEqual(*assignee, *me)) return Refusal::notAssignedToYou();
    // Only a brain read page by page through the record log takes changes.
    if (!scope.paged || !hasKey) return Refusal::notReady();
    // Awaits of a shared brain are never changed here, whoever has them.
    const std::string* kind = row->findString("kind");
    if (kind && *kind == Todo::awaitKind) return Refusal::notAssignedToYou();
    if (!repeatSupported(*row)) return Refusal::unsupported();
    return std::nullopt;
}

Assignees assignees(const VaultSnapshot& rows) {
    Assignees map;
    for (const JSONValue& raw : rows.rawTodos) {
        const JSONObject* row = raw.objectValue();
        if (!row) continue;
        const std::string* id = row->findString("id");
        const std::string* account = assigneeIn(*row);
        if (id && account) entryForId(map, *id) = *account;
    }
    return map;
}

std::optional<std::string> assignee(std::string_view todoId, const VaultSnapshot& rows) {
    const JSONObject* row = storedRow(todoId, rows);
    const std::string* account = row ? assigneeIn(*row) : nullptr;
    return account ? std::optional<std::string>(*account) : std::nullopt;
}

}  // namespace vevu::SharedTodoWrites
