// Making, changing and deleting brains. Brains travel in the clear, so
// nothing here seals; what these writes guard is the shape of the forest:
// at most three levels, no loops, shared brains left to the web app, and the
// inbox, which takes in whatever loses its brain, kept at the top.
//
// Each takes the snapshot by value and returns the changed copy, or throws
// (OrganizeError, VaultWriteError::missing, JSONEncodeError for a `now` that
// is not finite) and leaves the caller's snapshot as it was. Finding a brain
// means the first with the id. A brain counts as shared when it carries a
// `sharedId` itself.
#pragma once

#include <string>
#include <string_view>

#include "model/Brain.hpp"
#include "model/VaultSnapshot.hpp"
#include "writes/BrainStyle.hpp"

namespace vevu::VaultWrites {

// The brain everything falls back to: the inbox setting when it names one,
// else "brain-inbox". An empty setting names none: thoughts moved there would
// be filed under no brain at all.
[[nodiscard]] std::string inboxId(const VaultSnapshot& snapshot);

struct MadeBrain {
    VaultSnapshot snapshot;
    Brain brain;
};

// A new personal brain appended to `brains`: the trimmed name, the colour
// as given, the mark when not empty, created at `now` cut to whole
// milliseconds. A parent must exist, be unshared and leave the new brain
// above the third level. The new brain gets no raw row.
[[nodiscard]] MadeBrain createBrain(const BrainChange& change, VaultSnapshot snapshot, double now);

// The brain renamed, restyled and, when the change names another parent,
// moved (an absent parent moves it to the top). A move is refused for the
// inbox, under a shared brain, under the brain itself or a brain below it,
// and wherever the brain or the deepest brain below it would land at the
// fourth level or deeper. A parent that names no brain is not refused. The
// brain keeps its place in the list and its raw row is rebuilt; a brain has
// no change time, so nothing is stamped.
[[nodiscard]] VaultSnapshot updateBrain(std::string_view brainId, const BrainChange& change, VaultSnapshot snapshot);

// The brain removed without a tombstone. Its thoughts and todos move to the
// inbox (stamped, raw rows rebuilt, not sealed again: the brain is a clear
// field), its child brains up one level with everything in them, and the
// default brain and a home page showing it fall back to the inbox and Today,
// stamped in `prefsUpdatedAt`. The inbox itself is refused, also when no
// brain has its id.
[[nodiscard]] VaultSnapshot deleteBrain(std::string_view brainId, VaultSnapshot snapshot, double now);

}  // namespace vevu::VaultWrites
