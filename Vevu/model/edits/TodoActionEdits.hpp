// The snapshot edits of the model's todo actions and of the await sweep, as
// pure functions of the snapshot, the data key, the time and the action's
// arguments. Each looks its todo up again in the snapshot it is given, so
// that an edit queued behind another write starts from what that write
// left and applies only its own change, and decides there whether anything
// changes: none means nothing to write.
//
// Each throws what the vault writes throw (VaultWriteError with the sentence
// to show, an opening or sealing error) and leaves the snapshot alone then.
// Every time stamped is `now` cut to whole milliseconds.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/VaultEnvelope.hpp"
#include "model/VaultSnapshot.hpp"
#include "platform/time/Calendar.hpp"
#include "writes/TodoChange.hpp"

namespace vevu::TodoActionEdits {

// The hour a todo moved to tomorrow is due at when it had no time of day.
inline constexpr int tomorrowDefaultHour = 8;

// The todo completed (a repeating one with its next occurrence) or opened
// again; none when it is in that state already, or for a done await, which
// only the await changes open again.
[[nodiscard]] std::optional<VaultSnapshot> setDone(const VaultSnapshot& snapshot, const SymmetricKey& key, double now,
                                                   const time::Calendar& calendar, std::string_view todoId, bool done);

// The snapshot without the todo, and the chase nudge to withdraw: the
// deleted row's chase id when it was an active await.
struct DeletedTodo {
    VaultSnapshot snapshot;
    std::optional<std::string> chaseIngestId;
};
[[nodiscard]] DeletedTodo deleteTodo(const VaultSnapshot& snapshot, const SymmetricKey& key, double now,
                                     std::string_view todoId);

// The editor's patch applied; none when it would change nothing but the
// todo's change time.
[[nodiscard]] std::optional<VaultSnapshot> update(const VaultSnapshot& snapshot, const SymmetricKey& key, double now,
                                                  const time::Calendar& calendar, std::string_view todoId,
                                                  const TodoChange& change);

// Due tomorrow: at its own time of day, or at tomorrowDefaultHour as a whole
// day when it had no due or a date-only one; none when it is due then
// already.
[[nodiscard]] std::optional<VaultSnapshot> moveToTomorrow(const VaultSnapshot& snapshot, const SymmetricKey& key,
                                                          double now, const time::Calendar& calendar,
                                                          std::string_view todoId);

// The todo in the brain and with the tags given (each only when given),
// stamped and stored even when neither is. A target brain that is shared is
// refused as the todo's own would be.
[[nodiscard]] VaultSnapshot refile(const VaultSnapshot& snapshot, const SymmetricKey& key, double now,
                                   std::string_view todoId, const std::optional<std::string>& brainId,
                                   const std::optional<std::vector<std::string>>& tagIds);

// A proposed todo accepted (open) or dismissed; none for a todo no longer
// proposed.
[[nodiscard]] std::optional<VaultSnapshot> settleProposed(const VaultSnapshot& snapshot, const SymmetricKey& key,
                                                          double now, std::string_view todoId, bool accept);

// The settings saying that the await sweep was dismissed at `now`, with its
// key stamped in prefsUpdatedAt; nothing else changes.
[[nodiscard]] VaultSnapshot awaitSweepDismissed(VaultSnapshot snapshot, double now);

}  // namespace vevu::TodoActionEdits
