/*
 * Decides whether a note counts as pinned and works out the new data when a pin flips or a note
 * goes away. Lookup resolves the sharing of all brains in its constructor, so feedOrder builds one
 * for the whole list, while the single-question functions build one per call. toggle and remove
 * save nothing: they return changed copies, which the caller has to store.
 */
#include "planning/NotePins.hpp"

#include <algorithm>

#include "model/TextEquality.hpp"
#include "planning/SortOrder.hpp"
#include "platform/text/Utf.hpp"

namespace vevu::NotePins {
namespace {

// An empty shared id counts as none, so the upward walk continues past such a brain to its
// parents.
bool carriesSharedId(const Brain& brain) { return brain.sharedId && !brain.sharedId->empty(); }

constexpr const char* kPinListKey = "pinnedNoteIds";

// The list without any occurrence of the id; whether it held one.
bool removeAll(std::vector<std::string>& ids, std::string_view id) {
    // remove_if only moves the kept ids forward; `found` has to be read before erase invalidates
    // `removed`.
    const auto removed =
        std::remove_if(ids.begin(), ids.end(), [&](const std::string& each) { return textEqual(each, id); });
    const bool found = removed != ids.end();
    ids.erase(removed, ids.end());
    return found;
}

std::map<std::string, double> stamped(const SnapshotSettings& settings, double now) {
    std::map<std::string, double> times = settings.prefsUpdatedAt.value_or(std::map<std::string, double>{});
    // The other preferences keep their times, because the map is copied and one key overwritten.
    times[kPinListKey] = now;
    return times;
}

}  // namespace

// Members initialise in declaration order, so `forest_` is ready when `nearestShared_` is computed
// from it.
Lookup::Lookup(const std::vector<Brain>& brains, const std::vector<std::string>& pinnedNoteIds)
    : brains_(brains),
      forest_(brains),
      nearestShared_(forest_.nearestUpward([&](std::size_t position) { return carriesSharedId(brains[position]); })),
      pinned_(pinnedNoteIds) {}

std::optional<std::string> Lookup::sharedId(std::string_view brainId) const {
    const std::optional<std::size_t> brain = forest_.find(brainId);
    if (!brain || !nearestShared_[*brain]) return std::nullopt;
    // The forest's positions index `brains_` directly, which holds only while that list stays
    // unchanged.
    return brains_[*nearestShared_[*brain]].sharedId;
}

bool Lookup::isShared(std::string_view brainId) const {
    const std::optional<std::size_t> brain = forest_.find(brainId);
    return brain && nearestShared_[*brain].has_value();
}

bool Lookup::isPinned(const Note& note) const {
    if (note.archivedAt) return false;
    if (isShared(note.brainId)) return pinned_.contains(note.id);
    return note.pinned == true;
}

std::optional<std::string> sharedId(std::string_view brainId, const std::vector<Brain>& brains) {
    // The pin list can be empty here, since sharing does not depend on it.
    return Lookup(brains, {}).sharedId(brainId);
}

bool isShared(std::string_view brainId, const std::vector<Brain>& brains) {
    return Lookup(brains, {}).isShared(brainId);
}

bool isPinned(const Note& note, const std::vector<Brain>& brains, const std::vector<std::string>& pinnedNoteIds) {
    return Lookup(brains, pinnedNoteIds).isPinned(note);
}

std::vector<Note> feedOrder(std::vector<Note> notes, const std::vector<Brain>& brains,
                            const std::vector<std::string>& pinnedNoteIds) {
    const Lookup pins(brains, pinnedNoteIds);
    std::vector<bool> pinned;
    pinned.reserve(notes.size());
    // Worked out once per note, so the comparisons of the sort need no brain lookups.
    for (const Note& note : notes) pinned.push_back(pins.isPinned(note));
    const std::vector<std::size_t> order = detail::stableOrder(notes.size(), [&](std::size_t a, std::size_t b) {
        if (pinned[a] != pinned[b]) return static_cast<bool>(pinned[a]);
        const double changedA = detail::orderable(notes[a].updatedAt);
        const double changedB = detail::orderable(notes[b].updatedAt);
        if (changedA != changedB) return changedA > changedB;
        return text::utf16Less(notes[a].id, notes[b].id);
    });
    return detail::movedInOrder(notes, order);
}

std::optional<Toggle> toggle(const Note& note, const std::vector<Brain>& brains, const SnapshotSettings& settings,
                             double now) {
    if (note.archivedAt) return std::nullopt;
    if (isShared(note.brainId, brains)) {
        std::vector<std::string> ids = settings.pinnedNoteIds.value_or(std::vector<std::string>{});
        // With [a, b, a], toggling a gives [b]; toggling it again gives [b, a].
        if (!removeAll(ids, note.id)) ids.push_back(note.id);
        return Toggle{note, std::move(ids), stamped(settings, now)};
    }
    Note changed = note;
    changed.pinned = note.pinned != true;
    changed.updatedAt = now;
    return Toggle{std::move(changed)};
}

std::optional<PinListChange> remove(std::string_view noteId, const SnapshotSettings& settings, double now) {
    std::vector<std::string> ids = settings.pinnedNoteIds.value_or(std::vector<std::string>{});
    // Returning early keeps the list's change time from moving when nothing was removed.
    if (!removeAll(ids, noteId)) return std::nullopt;
    return PinListChange{std::move(ids), stamped(settings, now)};
}

}  // namespace vevu::NotePins
