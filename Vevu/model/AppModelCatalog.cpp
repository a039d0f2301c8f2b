// The model's selection and catalog helpers.
#include <algorithm>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/ports/AppSettingsKeys.hpp"
#include "model/VevuIds.hpp"

namespace vevu {

// Runs when decryptCatalog finds no key. The brains and the sealed snapshot stay as they are; only
// the opened lists, the selection, the pending link and the search go.
void AppModel::clearCatalog() {
    tags.set({});
    mentionPeople.set({});
    notes.set({});
    todos.set({});
    people.set({});
    todoTemplates.set({});
    todoItems.set({});
    calendarEvents.set({});
    referenceCalendarEvents.set({});
    calendarColors.set({});
    searchFiles.set({});
    selectedNoteId.set(std::nullopt);
    pendingNoteLink.set(std::nullopt);
    searchQuery.set({});
}

std::optional<Brain> AppModel::captureBrain() const {
    const auto& list = brains.get();
    if (list.empty()) return std::nullopt;
    const SnapshotSettings& prefs = remoteSnapshot->settings;
    // The first id that is set wins: the composer's choice, the default brain, the inbox setting,
    // then the built-in inbox.
    const std::string chosen = captureBrainId.get().value_or(
        prefs.defaultBrainId.value_or(prefs.inboxBrainId.value_or(std::string(VevuIds::inboxBrain))));
    const auto found = std::find_if(list.begin(), list.end(), [&](const Brain& brain) { return brain.id == chosen; });
    // An id missing from the list does not fall through to the next setting: a stale choice gives
    // the first brain, even when the default brain exists.
    return found != list.end() ? *found : list.front();
}

// Looks the id up on each call and returns a copy, so an id whose note has left the list reads as
// no selection.
std::optional<Note> AppModel::selectedNote() const {
    const auto& id = selectedNoteId.get();
    if (!id) return std::nullopt;
    const auto& list = notes.get();
    const auto found = std::find_if(list.begin(), list.end(), [&](const Note& note) { return note.id == *id; });
    if (found == list.end()) return std::nullopt;
    return *found;
}

// An unknown id leaves the current selection in place.
void AppModel::selectNote(const std::string& id) {
    const auto& list = notes.get();
    if (std::any_of(list.begin(), list.end(), [&](const Note& note) { return note.id == id; })) selectedNoteId.set(id);
}

void AppModel::saveRecentLimit(std::int64_t requested) {
    // Only 5 and 10 can be stored: 7, 0 or a negative number becomes 10.
    const int limit = requested == 5 ? 5 : 10;
    recentLimit.set(limit);
    settings_.set(recentLimitSettingsKey, std::int64_t{limit});
}

}  // namespace vevu
