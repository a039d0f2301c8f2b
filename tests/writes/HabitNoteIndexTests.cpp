// Gathering which thoughts belong to a habit from the rows, the rows as
// received and the habit logs, and stamping it into the rows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "crypto/Seal.hpp"
#include "support/KeyFixtures.hpp"
#include "support/NoteFixtures.hpp"
#include "writes/HabitNoteIndex.hpp"

namespace vevu {
namespace {

// Seals a blank thought under one fixed key. The habit id stays readable on the sealed row, so the
// tests compare it without opening anything.
StoredNote stored(std::string id, std::optional<std::string> habitId = std::nullopt) {
    static const SymmetricKey key = fixtures::keyOf(4);
    Note note = fixtures::blankNote(std::move(id));
    note.habitId = std::move(habitId);
    return Seal::note(note, key);
}

// An ordered copy compares with a literal list of pairs, whatever order the index itself iterates
// in.
std::map<std::string, std::string> sorted(const HabitNoteIndex::HabitIdByNote& map) { return {map.begin(), map.end()}; }

JSONObject habits(std::string_view json) { return JSONObject{{"habits", JSONValue::parse(json)}}; }

TEST(HabitNoteIndex, LaterSourcesOverrideEarlierOnesAndMalformedEntriesAreSkipped) {
    // n-row is settled by its own row, n-raw is overridden by the row as received, and n-empty and
    // n-two get their habit from the logs.
    const std::vector<StoredNote> notes = {stored("n-row", "h-row"), stored("n-empty", ""), stored("n-raw", "h-row"),
                                           stored("n-two")};
    const JSONArray rawNotes = *JSONValue::parse(R"([
        {"id":"n-raw","habitId":"h-raw"},
        {"id":"n-number","habitId":7},
        {"id":"n-blank","habitId":""},
        {"id":3,"habitId":"h-id-not-text"},
        "not a row"
    ])")
                                    .arrayValue();
    // n-two is logged by h-1 and then by h-2, and the later habit wins. Logs that are not a list,
    // or a habit with an empty or absent id, add nothing, while valid entries beside malformed
    // ones still count.
    const JSONObject extras = habits(R"([
        {"id":"h-1","logs":[{"noteId":"n-empty"},{"noteId":"n-two"},{"noteId":""},{"other":1},5]},
        {"id":"h-2","logs":[{"noteId":"n-two"}]},
        {"id":"","logs":[{"noteId":"n-unnamed"}]},
        {"id":"h-3","logs":{"noteId":"n-not-a-list"}},
        {"logs":[{"noteId":"n-no-id"}]},
        "not a habit"
    ])");

    const auto map = HabitNoteIndex::habitIdByNote(notes, rawNotes, extras);

    EXPECT_EQ(sorted(map), (std::map<std::string, std::string>{
                               {"n-row", "h-row"}, {"n-empty", "h-1"}, {"n-raw", "h-raw"}, {"n-two", "h-2"}}));
    // Habits given as an object instead of a list yield an empty index, not an error.
    EXPECT_TRUE(HabitNoteIndex::habitIdByNote({}, {}, habits(R"({"id":"h"})")).empty());
}

TEST(HabitNoteIndex, StampingFillsOnlyMissingOrEmptyHabits) {
    const std::vector<StoredNote> notes = {stored("n-1"), stored("n-2", ""), stored("n-3", "h-own"), stored("n-4")};
    HabitNoteIndex::HabitIdByNote map;
    map["n-1"] = "h-a";
    map["n-2"] = "h-b";
    // n-3 already names h-own, so this entry must lose, while n-4 has no entry and stays without a
    // habit.
    map["n-3"] = "h-c";

    const std::vector<StoredNote> stamped = HabitNoteIndex::stamp(notes, map);

    ASSERT_EQ(stamped.size(), 4U);
    EXPECT_EQ(stamped[0].habitId, "h-a");
    EXPECT_EQ(stamped[1].habitId, "h-b");
    EXPECT_EQ(stamped[2].habitId, "h-own");
    EXPECT_FALSE(stamped[3].habitId.has_value());
    EXPECT_EQ(HabitNoteIndex::stamp(notes, HabitNoteIndex::HabitIdByNote{}), notes);
}

TEST(HabitNoteIndex, ASnapshotStampsItsNotesFromItsOwnRawRowsAndHabits) {
    VaultSnapshot snapshot;
    snapshot.notes = {stored("n-1"), stored("n-2")};
    snapshot.rawNotes = *JSONValue::parse(R"([{"id":"n-1","habitId":"h-raw"}])").arrayValue();
    snapshot.extras = habits(R"([{"id":"h-log","logs":[{"noteId":"n-2"}]}])");

    // The overload taking a snapshot gathers the index itself: n-1 is known only to the raw rows
    // and n-2 only to the logs.
    const std::vector<StoredNote> stamped = HabitNoteIndex::stamp(snapshot.notes, snapshot);

    EXPECT_EQ(stamped[0].habitId, "h-raw");
    EXPECT_EQ(stamped[1].habitId, "h-log");
}

}  // namespace
}  // namespace vevu
