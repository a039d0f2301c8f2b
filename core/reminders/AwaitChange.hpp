// A change the user makes to an await (got it, back to a todo, drop, ...),
// written to the vault together with what it means for the await's two
// nudges on the ingest service: the due nudge of the todo and the chase on
// the check-on date. The write applies the due-nudge part of the plan to the
// todo; posting, cancelling and chasing are the caller's, after the write.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "crypto/VaultEnvelope.hpp"
#include "model/Todo.hpp"
#include "model/VaultSnapshot.hpp"
#include "planning/AwaitReminderPlan.hpp"

namespace vevu {

struct AwaitChange {
    VaultSnapshot snapshot;  // with the changed await, and its thought, sealed again
    Todo before;             // the await as found in the vault
    Todo after;              // the await as written: edited, then the plan applied
    AwaitReminderPlan plan;  // what must happen to its nudges

    bool operator==(const AwaitChange&) const = default;
};

namespace VaultWrites {

// The edit of one await: the opened todo and the write's time in, the
// changed todo out, or none when nothing changes.
using AwaitEdit = std::function<std::optional<Todo>(const Todo& todo, double now)>;

// Opens the todo, cuts `now` toward zero to whole milliseconds and hands
// both to `edit`. An edit that gives none gives none: nothing is sealed.
// Otherwise the plan for the change (Awaits::reminderPlan, at that same
// time) is applied to the edited todo, which is sealed in place of its row;
// its thought, when the snapshot holds it, is stamped with that time and
// sealed again too.
//
// Throws VaultWriteError::missing for a todo that is not there, sharedBrain
// for a todo or thought in a shared brain, the opening error for a row that
// does not open, and JSONEncodeError for a `now` that is not finite. The
// snapshot is taken by value: the caller's copy is never changed.
[[nodiscard]] std::optional<AwaitChange> changeAwait(std::string_view todoId, VaultSnapshot snapshot,
                                                     const SymmetricKey& key, double now, const AwaitEdit& edit);

}  // namespace VaultWrites

}  // namespace vevu
