// Which thoughts belong to a habit. A vault records it in three places: the
// note row, the note's JSON as received, and the habit list it carries among
// its unrecognised top-level keys ("habits", each habit with the "logs" of
// the thoughts logged for it). The catalog load gathers them into one map
// and stamps the habit into the rows that lack it before opening them, so
// every habit note is known as one.
#pragma once

#include <string>
#include <vector>

#include "model/IdLookup.hpp"
#include "model/JSONValue.hpp"
#include "model/Note.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu::HabitNoteIndex {

// Note id to habit id.
using HabitIdByNote = IdMap<std::string>;

// The map from the stored notes' own habit ids, then the raw note rows' (a
// non-empty string "habitId"), then the habit logs of `extras`; a later
// source overrides an earlier one, and a later log an earlier log. Malformed
// entries are skipped, a habit without a non-empty string "id" whole.
[[nodiscard]] HabitIdByNote habitIdByNote(const std::vector<StoredNote>& notes, const JSONArray& rawNotes,
                                          const JSONObject& extras);

// The notes, each without a habit (missing or empty) given the one the map
// names; a habit a note has is never replaced.
[[nodiscard]] std::vector<StoredNote> stamp(std::vector<StoredNote> notes, const HabitIdByNote& habitIdByNote);

// The snapshot's notes stamped from the map of its own notes, raw rows and
// extras.
[[nodiscard]] std::vector<StoredNote> stamp(std::vector<StoredNote> notes, const VaultSnapshot& snapshot);

}  // namespace vevu::HabitNoteIndex
