// The cheap test a poll runs on the list answer before pulling, and the
// spacing of shared-brain reminder passes.
#pragma once

#include <optional>
#include <vector>

#include "model/IdLookup.hpp"
#include "shared/SharedBrainScope.hpp"
#include "shared/SharedBrainView.hpp"

namespace vevu::SharedBrainPoll {

// Seconds between two shared-brain reminder passes.
inline constexpr double remindersEvery = 900;

// True when the list needs no pull: not rereading, one local scope per
// listed brain (ids distinct), and for each view in order: its scope
// exists, its key is not missing, no snapshot is listed, no invitation is
// ready to be let in (accepted by an account with a wrap key), and key
// epoch, name, colour, emoji, role, share token, key wrap, members (in
// order) and unread flag all equal the scope's. The view's time and owner
// and other invitations do not count.
[[nodiscard]] bool unchanged(const std::vector<SharedBrainView>& list, const std::vector<SharedBrainScope>& local,
                             bool rereading, const IdSet& missingKeys);

// True without a last pass, else when at least remindersEvery seconds
// passed since it (exactly that counts). Times in seconds.
[[nodiscard]] bool remindersDue(std::optional<double> last, double now);

}  // namespace vevu::SharedBrainPoll
