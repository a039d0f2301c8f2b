// Rebuilding the raw row of a changed row: new values win, keys the row type
// does not read survive, untouched values keep the JSON they arrived as, and
// cleared fields go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crypto/Seal.hpp"
#include "model/IdLookup.hpp"
#include "model/JSONValue.hpp"
#include "support/KeyFixtures.hpp"
#include "support/NoteFixtures.hpp"
#include "writes/RawRows.hpp"

namespace vevu {
namespace {

using VaultWrites::syncRawRow;

// The key is made once and shared, so rows from different calls are sealed alike. Tests change the
// times and ids afterwards on the stored row, without opening it.
StoredNote storedNote(std::string id = "note-1") {
    static const SymmetricKey key = fixtures::keyOf(3);
    Note note = fixtures::blankNote(std::move(id));
    note.title = "Trip";
    note.createdAt = 1000;
    note.updatedAt = 2000;
    return Seal::note(note, key);
}

// The object is copied out before the temporary JSON value is gone, so the caller owns the result
// and may add members to it.
JSONObject jsonOf(const StoredNote& note) { return *note.toJSON().objectValue(); }

// The row is taken by value, so the caller's object stays as it was. A member whose key is already
// there gets the new value, which is how a test swaps in another title.
JSONValue withMembers(JSONObject row, std::initializer_list<JSONObject::Member> members) {
    for (const auto& [key, value] : members) row.set(key, value);
    return JSONValue(std::move(row));
}

TEST(RawRows, AChangedRowKeepsUnknownKeysAndTakesItsNewValues) {
    const StoredNote before = storedNote();
    StoredNote after = before;
    after.tagIds = {"tag-trips"};
    after.updatedAt = 3000;
    // The raw row is the old row plus one key StoredNote does not know. Its nested value must come
    // through whole.
    const JSONArray raw = {withMembers(jsonOf(before), {{"futureField", JSONValue::parse(R"({"a":[1]})")}})};

    const JSONArray synced = syncRawRow(after, raw);

    EXPECT_EQ(synced, (JSONArray{withMembers(jsonOf(after), {{"futureField", JSONValue::parse(R"({"a":[1]})")}})}));
}

TEST(RawRows, AFieldTheRowNowLeavesOutIsDroppedFromTheRawRow) {
    StoredNote before = storedNote();
    before.archivedAt = 1500;
    before.pinned = true;
    StoredNote after = before;
    // After this the row's JSON has no archivedAt, and it never had a futureField. Being absent
    // from the new JSON is thus not enough to drop a key: only one that the row type reads may go.
    after.archivedAt.reset();
    const JSONArray raw = {withMembers(jsonOf(before), {{"futureField", "kept"}})};

    const JSONValue row = syncRawRow(after, raw).front();

    // A null pointer means the key itself is gone, not that it stayed with a null value.
    EXPECT_EQ(row.find("archivedAt"), nullptr);
    EXPECT_EQ(*row.find("pinned"), JSONValue(true));
    EXPECT_EQ(*row.find("futureField"), JSONValue("kept"));
}

TEST(RawRows, AnUntouchedNestedValueKeepsItsReceivedFormAndAChangedOneDoesNot) {
    const StoredNote before = storedNote();
    JSONObject receivedTitle = *before.title.toJSON().objectValue();
    receivedTitle.set("alg", "A256GCM");  // a member the envelope type does not read
    const JSONArray raw = {withMembers(jsonOf(before), {{"title", JSONValue(receivedTitle)}})};

    // Only the time differs, so the title envelope equals the one read from the raw row, and the
    // received JSON with its extra alg member is kept.
    StoredNote restamped = before;
    restamped.updatedAt = 5000;
    EXPECT_EQ(*syncRawRow(restamped, raw).front().find("title"), JSONValue(receivedTitle));

    // Both titles say "Trip", so what counts as a change is the sealed envelope and not the text
    // inside. The new envelope replaces the old JSON whole, and alg goes with it.
    StoredNote retitled = before;
    retitled.title = storedNote("other").title;
    EXPECT_EQ(*syncRawRow(retitled, raw).front().find("title"), retitled.title.toJSON());
}

TEST(RawRows, OnlyTheFirstRawRowOfTheIdIsRebuilt) {
    const StoredNote before = storedNote();
    StoredNote after = before;
    after.updatedAt = 9000;
    const JSONValue first = withMembers(jsonOf(before), {{"copy", 1}});
    const JSONValue second = withMembers(jsonOf(before), {{"copy", 2}});
    const JSONValue other = withMembers(jsonOf(storedNote("note-2")), {});

    // The row of another id stands in front, so the match must go by id and not by position. Of
    // the two copies, the one at index 1 is rebuilt and keeps its copy value of 1, while the one
    // at index 2 stays as received.
    const JSONArray synced = syncRawRow(after, JSONArray{other, first, second});

    ASSERT_EQ(synced.size(), 3U);
    EXPECT_EQ(synced[0], other);
    EXPECT_EQ(synced[1], withMembers(jsonOf(after), {{"copy", 1}}));
    EXPECT_EQ(synced[2], second);
}

TEST(RawRows, ARowWithoutARawRowLeavesTheListAsItWas) {
    const StoredNote note = storedNote("5");
    const JSONArray cases[] = {
        {},
        {withMembers(jsonOf(storedNote("note-2")), {})},
        // An id that is a number never belongs to a typed row.
        {JSONValue::parse(R"({"id":5,"brainId":"b"})"), JSONValue("5"), JSONValue::parse(R"({"brainId":"b"})")},
    };
    // No row is appended when none matches: an empty list stays empty, and elements that are bare
    // strings or have no id pass through untouched.
    for (const JSONArray& raw : cases) EXPECT_EQ(syncRawRow(note, raw), raw);
}

TEST(RawRows, ARawRowTheTypeCannotReadKeepsItsKeysButNotItsValues) {
    const StoredNote note = storedNote();
    // The id matches, but a title of 42 keeps the row from being read as a note. With no old
    // values to compare, title and brainId both come from the new row, and only extra, which the
    // type does not know, survives.
    const JSONArray raw = {JSONValue::parse(R"({"id":"note-1","title":42,"brainId":"elsewhere","extra":true})")};

    const JSONValue row = syncRawRow(note, raw).front();

    EXPECT_EQ(row, withMembers(jsonOf(note), {{"extra", true}}));
}

TEST(RawRows, RowsAreRemovedOnlyByAStringIdInTheSet) {
    const JSONValue numbered = JSONValue::parse(R"({"id":5})");
    const JSONValue withoutId = JSONValue::parse(R"({"noteId":"n"})");
    const JSONValue gone = JSONValue::parse(R"({"id":"att-1"})");
    const JSONValue kept = JSONValue::parse(R"({"id":"att-2"})");
    // The row to remove is there twice and both must go. The bare string "att-1" equals an id in
    // the set but is no object with an id, so it stays.
    const JSONArray rows = {numbered, gone, JSONValue("att-1"), withoutId, kept, gone};

    // The set holds the string "5" while the numbered row has the number 5. The two do not match,
    // so that row is kept, and the order of the rest is unchanged.
    EXPECT_EQ(VaultWrites::rawRows(rows, IdSet(std::vector<std::string>{"att-1", "5"})),
              (JSONArray{numbered, JSONValue("att-1"), withoutId, kept}));
    EXPECT_EQ(VaultWrites::rawRows(rows, IdSet()), rows);
}

}  // namespace
}  // namespace vevu
