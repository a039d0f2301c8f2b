// Checking off and re-opening shared todos on this device. A member may
// change a todo of a shared brain that is assigned to them; the change is
// never written into the brain's rows here. It is queued on the brain's
// scope as a PendingSharedTodo, saved with the scope, shown at once by the
// overlay that opening the brain applies, and sent later by the shared-todo
// push, which may drop it with a reason (Dropped) and a notice.
//
// Everything here is a pure function of its arguments: no I/O, no clock, no
// state. Malformed rows never throw: a missing or mistyped key counts as
// each rule below says.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/IdLookup.hpp"
#include "model/JSONValue.hpp"
#include "model/Todo.hpp"
#include "model/VaultSnapshot.hpp"
#include "shared/PendingSharedTodo.hpp"
#include "shared/SharedBrainContents.hpp"
#include "shared/SharedBrainScope.hpp"

namespace vevu::SharedTodoWrites {

// Why a shared todo cannot be changed here; carries the sentence the app
// shows.
class Refusal : public std::runtime_error {
public:
    enum class Kind {
        notAssignedToYou,  // assigned to someone else, to nobody, or an await
        notReady,          // the brain is not read page by page, or its key is not here
        unsupported,       // a repeat rule this device does not understand
    };

    static constexpr std::string_view notAssignedToYouMessage =
        "Only the person this todo is assigned to can check it off here. Edit it on the web.";
    static constexpr std::string_view notReadyMessage =
        "This shared brain isn't ready for changes on this device yet. Open it on the web once.";
    static constexpr std::string_view unsupportedMessage = "Check off this repeating todo on the web.";

    static Refusal notAssignedToYou() { return Refusal(Kind::notAssignedToYou); }
    static Refusal notReady() { return Refusal(Kind::notReady); }
    static Refusal unsupported() { return Refusal(Kind::unsupported); }

    Kind kind() const noexcept { return kind_; }
    // The sentence the app shows.
    std::string errorDescription() const { return what(); }

    friend bool operator==(const Refusal& a, const Refusal& b) noexcept { return a.kind_ == b.kind_; }

private:
    explicit Refusal(Kind kind);

    Kind kind_;
};

// Why the push dropped a queued change instead of sending it.
struct Dropped {
    enum class Kind {
        deleted,     // the todo row is gone (tombstoned or absent)
        reassigned,  // no longer assigned to this account
        already,     // the row already has the wanted state
        newerEdit,   // changed after the check-off, or can no longer be completed here
    };

    static Dropped deleted(std::string todoId) { return Dropped(Kind::deleted, std::move(todoId), std::nullopt); }
    static Dropped reassigned(std::string todoId, std::optional<std::string> title) {
        return Dropped(Kind::reassigned, std::move(todoId), std::move(title));
    }
    static Dropped already(std::string todoId) { return Dropped(Kind::already, std::move(todoId), std::nullopt); }
    static Dropped newerEdit(std::string todoId, std::optional<std::string> title) {
        return Dropped(Kind::newerEdit, std::move(todoId), std::move(title));
    }

    Kind kind() const noexcept { return kind_; }
    const std::string& todoId() const noexcept { return todoId_; }
    // The todo's title, when it could be opened; always absent for
    // `deleted` and `already`.
    const std::optional<std::string>& title() const noexcept { return title_; }

    // Same case and todo id, and for `reassigned` and `newerEdit` the same
    // title (absent equals absent).
    friend bool operator==(const Dropped& a, const Dropped& b);

private:
    Dropped(Kind kind, std::string todoId, std::optional<std::string> title)
        : kind_(kind), todoId_(std::move(todoId)), title_(std::move(title)) {}

    Kind kind_;
    std::string todoId_;
    std::optional<std::string> title_;
};

// A todo of an opened brain assigned to the signed-in account. `brain`
// points into the list it was found in and lives as long as that list.
struct AssignedTodo {
    const SharedBrainContents* brain = nullptr;
    Todo todo;
};

// Todo id to the account id of its assignee, keyed by the id's canonical
// form (canonicalText of model/TextEquality).
using Assignees = IdMap<std::string>;

// Whether the signed-in account `me` may change the todo here, given
// whether this device holds the brain's key; the first rule that applies
// answers:
//  1. no `me`, or an empty one: notAssignedToYou;
//  2. no stored row: notAssignedToYou;
//  3. the row's "assigneeAccountId" is not a string equal to `me`:
//     notAssignedToYou;
//  4. the scope is not paged, or the key is not here: notReady;
//  5. the row is an await ("kind" "await"): notAssignedToYou;
//  6. its repeat is not supported: unsupported;
//  7. otherwise no refusal.
[[nodiscard]] std::optional<Refusal> check(std::string_view todoId, const SharedBrainScope& scope,
                                           const std::optional<std::string>& me, bool hasKey);

// Queues a check-off (`done`) or re-open: refused as `check` says (thrown).
// Otherwise every queued entry of the todo is removed, and an entry is
// appended only when it changes the row's state: a check-off unless the
// row's "status" is "done", a re-open only when it is. The entry's time is
// `now` cut toward zero, and a check-off reserves a fresh lower-case
// "todo-" id for a next occurrence. Only `pendingTodos` changes.
[[nodiscard]] SharedBrainScope queue(std::string_view todoId, bool done, SharedBrainScope scope,
                                     const std::optional<std::string>& me, bool hasKey, double now);

// The todos with the queued changes applied, order kept; the latest entry
// of a todo counts. A check-off makes the todo done at the entry's time
// (completed and updated), and cancels a nudge that was not sent yet. A
// re-open makes a done todo open again, without a completion, updated at
// the entry's time; a todo in any other state stays as it is.
[[nodiscard]] std::vector<Todo> overlay(std::vector<Todo> todos, const std::vector<PendingSharedTodo>& pending);

// The assignee of every raw todo row with a string "id" and a non-empty
// string "assigneeAccountId"; a later row of the same id wins. Tombstones
// are not looked at.
[[nodiscard]] Assignees assignees(const VaultSnapshot& rows);

// The non-empty "assigneeAccountId" of the todo's stored row.
[[nodiscard]] std::optional<std::string> assignee(std::string_view todoId, const VaultSnapshot& rows);

// Copies of the todos assigned to `me`, brain by brain, without their
// note, for local reminders. Empty without `me`.
[[nodiscard]] std::vector<Todo> reminderTodos(const std::vector<SharedBrainContents>& brains,
                                              const std::optional<std::string>& me);

// The todos assigned to `me` that are not awaits, each with its brain, for
// the Today view. Empty without `me`.
[[nodiscard]] std::vector<AssignedTodo> assignedToMe(const std::vector<SharedBrainContents>& brains,
                                                     const std::optional<std::string>& me);

// The sentence shown for a dropped change; none for `deleted` and
// `already`.
[[nodiscard]] std::optional<std::string> notice(const Dropped& dropped);

// The raw row of a todo as the service sent it: none when a tombstone in
// "deletedTodos" has the id, else the first object of the raw todo rows
// whose "id" is a string equal to it. Points into `rows`.
[[nodiscard]] const JSONObject* storedRow(std::string_view todoId, const VaultSnapshot& rows);

// Whether this device can complete the row's repeat: a row with a non-null
// "repeat" when that reads as a known rule; otherwise a "recurrence" text
// when it is one of the five legacy values; a row with neither repeats
// not at all and is supported.
[[nodiscard]] bool repeatSupported(const JSONObject& row);

}  // namespace vevu::SharedTodoWrites

template <>
struct std::hash<vevu::SharedTodoWrites::Refusal> {
    std::size_t operator()(const vevu::SharedTodoWrites::Refusal& refusal) const noexcept {
        return std::hash<int>{}(static_cast<int>(refusal.kind()));
    }
};
