// Pinned thoughts come first in the stream. Where a pin is kept depends on
// the brain: a thought in a personal brain carries it in its own `pinned`
// flag, which travels with the note row; a thought in a shared brain is seen
// by every member, so one member's pin is a preference of that member, kept
// in the settings' `pinnedNoteIds` with the list's change time in
// `prefsUpdatedAt` under "pinnedNoteIds". An archived thought is never
// pinned.
//
// A brain is shared when it, or a brain above it, carries a non-empty
// `sharedId`; the nearest such brain on the way up decides. Parent ids that
// name no brain, and cycles, end the walk: such a brain counts as personal.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Brain.hpp"
#include "model/IdLookup.hpp"
#include "model/Note.hpp"
#include "model/SnapshotSettings.hpp"
#include "model/TipTapDoc.hpp"
#include "planning/Nesting.hpp"

namespace vevu::NotePins {

// What a toggle gives back. With both lists absent the brain is personal and
// the caller stores `note`; otherwise the caller stores the two lists into
// the settings and `note` is unchanged.
struct Toggle {
    Note note;
    std::optional<std::vector<std::string>> pinnedNoteIds = std::nullopt;
    std::optional<std::map<std::string, double>> prefsUpdatedAt = std::nullopt;

    bool operator==(const Toggle&) const = default;
};

// A new pin list to store into the settings, with its change time stamped.
struct PinListChange {
    std::vector<std::string> pinnedNoteIds;
    std::map<std::string, double> prefsUpdatedAt;

    bool operator==(const PinListChange&) const = default;
};

// The pin rules for many notes at once: the sharing of every brain is worked
// out in one pass. Keeps a view of `brains`, which must outlive it.
class Lookup {
public:
    Lookup(const std::vector<Brain>& brains, const std::vector<std::string>& pinnedNoteIds);

    [[nodiscard]] std::optional<std::string> sharedId(std::string_view brainId) const;
    [[nodiscard]] bool isShared(std::string_view brainId) const;
    [[nodiscard]] bool isPinned(const Note& note) const;

private:
    const std::vector<Brain>& brains_;
    Nesting::Forest forest_;
    std::vector<std::optional<std::size_t>> nearestShared_;
    IdSet pinned_;
};

// The shared id that governs the brain; none for a personal brain and for an
// id that no brain has.
[[nodiscard]] std::optional<std::string> sharedId(std::string_view brainId, const std::vector<Brain>& brains);
[[nodiscard]] bool isShared(std::string_view brainId, const std::vector<Brain>& brains);

// Not archived, and: listed in `pinnedNoteIds` when its brain is shared, its
// own flag true otherwise.
[[nodiscard]] bool isPinned(const Note& note, const std::vector<Brain>& brains,
                            const std::vector<std::string>& pinnedNoteIds);

// Pinned notes first, each group by last change, latest first, equal times
// by id in ascending UTF-16 order. A time that is not a number sorts as the
// earliest.
[[nodiscard]] std::vector<Note> feedOrder(std::vector<Note> notes, const std::vector<Brain>& brains,
                                          const std::vector<std::string>& pinnedNoteIds);

// Pins or unpins the note; nothing for an archived note. In a shared brain
// the id leaves the pin list wherever it occurs, or joins it at the end, and
// the list's change time becomes `now`. In a personal brain the note's flag
// flips (absent counts as unpinned) and its `updatedAt` becomes `now`.
[[nodiscard]] std::optional<Toggle> toggle(const Note& note, const std::vector<Brain>& brains,
                                           const SnapshotSettings& settings, double now);

// The pin list without the id, for a note that goes away; nothing when the
// list does not hold it (nothing to store).
[[nodiscard]] std::optional<PinListChange> remove(std::string_view noteId, const SnapshotSettings& settings,
                                                  double now);

}  // namespace vevu::NotePins
