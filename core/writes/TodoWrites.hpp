// The encrypting writes of one todo or await the user edits, reschedules,
// completes, reopens or deletes. Each opens the todo, changes it with the
// pure todo edits, stores it sealed again and keeps its thought in step: the
// thought is stamped, and completing or reopening may archive or un-archive
// it.
//
// Each takes the snapshot by value and returns the changed copy, or throws
// (VaultWriteError, an opening or sealing error, JSONEncodeError for a `now`
// that is not finite) and leaves the caller's snapshot as it was. Every time
// stamped is `now` cut to whole milliseconds.
#pragma once

#include <string_view>

#include "crypto/VaultEnvelope.hpp"
#include "model/VaultSnapshot.hpp"
#include "platform/time/Calendar.hpp"
#include "writes/TodoChange.hpp"

namespace vevu::VaultWrites {

// The todo with the editor's patch applied (in `calendar`). A patch that
// changes nothing returns the snapshot as it was: nothing sealed, stamped or
// guarded.
[[nodiscard]] VaultSnapshot updateTodo(std::string_view todoId, const TodoChange& change, VaultSnapshot snapshot,
                                       const SymmetricKey& key, double now, const time::Calendar& calendar);

// updateTodo with a patch of the due time alone.
[[nodiscard]] VaultSnapshot rescheduleTodo(std::string_view todoId, const TodoChange::Due& due, VaultSnapshot snapshot,
                                           const SymmetricKey& key, double now, const time::Calendar& calendar);

// A done todo open again. When completing it had archived its thought (the
// archive time equals its completion time exactly) the thought comes back
// too. Any other todo, a done await included, changes nothing.
[[nodiscard]] VaultSnapshot reopenTodo(std::string_view todoId, VaultSnapshot snapshot, const SymmetricKey& key,
                                       double now);

// The todo done, with its checklist ticked off, and for a repeating todo
// its next occurrence appended with the checklist fresh. A checklist that
// does not open stays on the done todo as it was sealed, and the next
// occurrence starts without one. Completing the only todo of a thought that
// is nothing but its title archives the thought at the completion time
// (VaultEdits::shouldAutoArchive). A done or dismissed todo changes nothing.
// The repeat calendar is `calendar` with the user's week start.
[[nodiscard]] VaultSnapshot completeTodo(std::string_view todoId, VaultSnapshot snapshot, const SymmetricKey& key,
                                         double now, const time::Calendar& calendar);

// The todo removed behind a tombstone. The row is not opened (one that does
// not open can still go); the guard is its own brain's, and restamping its
// thought then guards the thought's.
[[nodiscard]] VaultSnapshot deleteTodo(std::string_view todoId, VaultSnapshot snapshot, const SymmetricKey& key,
                                       double now);

}  // namespace vevu::VaultWrites
