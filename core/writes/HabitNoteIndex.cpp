/*
 * Builds a map from note id to habit id out of three sources, then uses it to fill in the habit of
 * notes that lack one. The sources write into the same map one after another, so their order
 * decides which wins: typed rows first, raw rows next, habit logs last. Stamping only reads the
 * finished map and passes over notes that already have a habit.
 */
#include "writes/HabitNoteIndex.hpp"

#include <utility>

namespace vevu::HabitNoteIndex {

namespace {

// A member that is a non-empty string; nullptr otherwise.
const std::string* nonEmptyString(const JSONValue& object, std::string_view key) {
    const JSONValue* member = object.find(key);
    const std::string* text = member ? member->stringValue() : nullptr;
    return text && !text->empty() ? text : nullptr;
}

void addRawRows(const JSONArray& rawNotes, HabitIdByNote& map) {
    for (const JSONValue& row : rawNotes) {
        const JSONValue* id = row.find("id");
        const std::string* noteId = id ? id->stringValue() : nullptr;
        const std::string* habitId = nonEmptyString(row, "habitId");
        // Assigning through the entry replaces what the typed rows put there, which is how a raw
        // row takes precedence.
        if (noteId && habitId) entryForId(map, *noteId) = *habitId;
    }
}

void addHabitLogs(const JSONObject& extras, HabitIdByNote& map) {
    const JSONValue* habits = extras.find("habits");
    if (!habits || !habits->isArray()) return;
    for (const JSONValue& habit : *habits->arrayValue()) {
        const std::string* habitId = nonEmptyString(habit, "id");
        const JSONValue* logs = habit.find("logs");
        // A habit without a usable id or a list of logs is skipped alone; the habits after it are
        // still read.
        if (!habitId || !logs || !logs->isArray()) continue;
        for (const JSONValue& log : *logs->arrayValue()) {
            if (const std::string* noteId = nonEmptyString(log, "noteId")) entryForId(map, *noteId) = *habitId;
        }
    }
}

}  // namespace

HabitIdByNote habitIdByNote(const std::vector<StoredNote>& notes, const JSONArray& rawNotes, const JSONObject& extras) {
    HabitIdByNote map;
    for (const StoredNote& note : notes) {
        // The test guards the dereference, since `habitId` is optional.
        if (note.isHabitNote()) entryForId(map, note.id) = *note.habitId;
    }
    addRawRows(rawNotes, map);
    // Must stay last to win: a note with h1 on its row, h2 in its raw row and h3 in a habit log
    // ends up as h3.
    addHabitLogs(extras, map);
    return map;
}

std::vector<StoredNote> stamp(std::vector<StoredNote> notes, const HabitIdByNote& habitIdByNote) {
    if (habitIdByNote.empty()) return notes;
    for (StoredNote& note : notes) {
        if (note.isHabitNote()) continue;
        if (const std::string* habitId = findId(habitIdByNote, note.id)) note.habitId = *habitId;
    }
    return notes;
}

std::vector<StoredNote> stamp(std::vector<StoredNote> notes, const VaultSnapshot& snapshot) {
    // The map has to be complete before the next line moves the notes away. Typed habit ids are
    // read from the notes passed in; the snapshot supplies just the raw rows and the extras.
    const HabitIdByNote map = habitIdByNote(notes, snapshot.rawNotes, snapshot.extras);
    return stamp(std::move(notes), map);
}

}  // namespace vevu::HabitNoteIndex
