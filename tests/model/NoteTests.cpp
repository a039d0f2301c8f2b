/*
 * Checks how the two forms of a note are read from JSON and written back: the stored form, whose
 * title, body and plain text are envelopes, and the opened form, where they are readable. Two
 * complete rows serve as the basis, and tables of cases replace or remove one field at a time and
 * state what must come out. Later tests cover equality, the source names and the properties
 * derived from a note's fields.
 */
#include <gtest/gtest.h>

#include "RowTestSupport.hpp"
#include "model/Note.hpp"

namespace vevu {
namespace {

using namespace fixtures::rows;

// The opened form's real body (the document tree) belongs to a library above
// this one. The field rules of the opened form are the same whatever the
// body is, so they are checked here with a stand-in body that, like the
// document tree, must be an object with a string "type".
struct StandInDoc {
    // The whole object is kept and not just its "type", so members such as "content" survive a
    // round trip.
    JSONValue json;

    static StandInDoc fromJSON(const JSONValue& json) {
        const JSONValue* type = json.find("type");
        // A missing "type" and one that is not a string are treated alike. This is what makes a
        // body given as plain text fail.
        if (!type || !type->isString()) throw JSONDecodeError(JSONDecodeError::Kind::typeMismatch, {});
        return StandInDoc{json};
    }
    JSONValue toJSON() const { return json; }
    friend bool operator==(const StandInDoc&, const StandInDoc&) = default;
};

using OpenedNote = NoteRecord<std::string, StandInDoc, std::vector<std::string>>;

// The optional fields are all filled in, and the keys stand in the order in which they are
// written, because the row is compared as text. The empty "habitId" checks that an empty string is
// written and not dropped.
const std::string kStoredNote = R"({"id":"note-1","title":)" + kEnv + R"(,"body":)" + kEnv + R"(,"plainText":)" + kEnv +
                                R"(,"brainId":"brain-inbox","tagIds":["t1","t2"],"personIds":["p1"],)"
                                R"("source":"extension","externalId":"ext","eventId":"ev","datedAt":1.5,)"
                                R"("pinned":false,"archivedAt":3,"habitId":"","createdAt":1000,"updatedAt":2000,)"
                                R"("sealedAt":1500})";
constexpr std::string_view kOpenedNote =
    R"({"id":"note-1","title":"Groceries","body":{"type":"doc","content":[]},"plainText":"milk",)"
    R"("brainId":"brain-inbox","tagIds":[],"personIds":[],"source":"web","createdAt":1000,"updatedAt":2000})";

TEST(StoredNoteJSON, FullRowRoundTripsInDeclarationOrder) {
    // Comparing text instead of values also catches a changed key order, which value equality
    // would ignore.
    EXPECT_EQ(reencoded<StoredNote>(kStoredNote), kStoredNote);
    const StoredNote note = decoded<StoredNote>(kStoredNote);
    EXPECT_EQ(note.source, NoteSource::extensionSource);
    EXPECT_EQ(note.pinned, false);
}

TEST(StoredNoteJSON, PeopleMayBeLeftOut) {
    const JSONValue json = withField(kStoredNote, "personIds", std::nullopt);
    const StoredNote note = StoredNote::fromJSON(json);
    EXPECT_FALSE(note.personIds);
    // An absent list is left out on writing and does not come back as null or as an empty array.
    EXPECT_EQ(note.toJSON().find("personIds"), nullptr);
    EXPECT_FALSE(StoredNote::fromJSON(withField(kStoredNote, "personIds", "null")).personIds);
}

TEST(StoredNoteJSON, EachFieldFollowsItsReadingRule) {
    // Each row names a key, its new JSON text or nothing to remove it, and the text expected after
    // reading and writing. For optional fields null means absent, but a wrong type fails the whole
    // note. "source" is the exception: unknown texts, null and numbers fall back to "web". That
    // includes "share", which is a feed label and not a stored value.
    const FieldCase cases[] = {
        {"id", std::nullopt, kFails},
        {"title", "\"plain\"", kFails},
        {"body", R"({"type":"doc","content":[]})", kFails},
        {"plainText", "null", kFails},
        {"brainId", "3", kFails},
        {"tagIds", std::nullopt, kFails},
        {"tagIds", "null", kFails},
        {"tagIds", "[1]", kFails},
        {"tagIds", "[]", "[]"},
        {"personIds", "[null]", kFails},
        {"personIds", "\"p1\"", kFails},
        // The source key must be there; its value never fails.
        {"source", std::nullopt, kFails},
        {"source", "null", "\"web\""},
        {"source", "5", "\"web\""},
        {"source", "\"WEB\"", "\"web\""},
        {"source", "\"share\"", "\"web\""},
        {"source", "\"mcp\"", "\"mcp\""},
        {"externalId", "null", kAbsent},
        {"externalId", "1", kFails},
        {"eventId", "\"\"", "\"\""},
        {"datedAt", "\"x\"", kFails},
        {"datedAt", "null", kAbsent},
        {"pinned", "\"true\"", kFails},
        {"pinned", "1", kFails},
        {"pinned", "true", "true"},
        {"pinned", std::nullopt, kAbsent},
        {"archivedAt", "false", kFails},
        {"habitId", "0", kFails},
        {"createdAt", "\"1000\"", kFails},
        {"createdAt", "null", kFails},
        {"updatedAt", std::nullopt, kFails},
        {"createdAt", "1700000000000", "1700000000000"},
        {"sealedAt", "[]", kFails},
        {"unknownKey", "1", kAbsent},
    };
    expectFieldCases<StoredNote>(kStoredNote, cases);
}

TEST(OpenedNoteJSON, RoundTripsAndRequiresPeople) {
    EXPECT_EQ(reencoded<OpenedNote>(kOpenedNote), kOpenedNote);
    // Here "personIds" is required, unlike in the stored form, and an envelope is refused where
    // plain text is expected.
    const FieldCase cases[] = {
        {"personIds", std::nullopt, kFails}, {"personIds", "null", kFails}, {"body", "\"text\"", kFails},
        {"title", kEnvelope, kFails},        {"pinned", "false", "false"},
    };
    expectFieldCases<OpenedNote>(kOpenedNote, cases);
}

TEST(NoteForms, NeitherFormReadsTheOther) {
    // A stored row fails as an opened note because its texts are envelopes, and an opened row
    // fails the other way round. A note can therefore not be taken for the wrong form without an
    // error.
    EXPECT_EQ(reencoded<OpenedNote>(kStoredNote), std::nullopt);
    EXPECT_EQ(reencoded<StoredNote>(kOpenedNote), std::nullopt);
}

TEST(NoteEquality, AbsentAndFalseOrEmptyDiffer) {
    const OpenedNote bare = decoded<OpenedNote>(kOpenedNote);
    // Each variant starts as a copy of the same note, so exactly one field decides the comparison.
    OpenedNote pinnedFalse = bare;
    pinnedFalse.pinned = false;
    EXPECT_NE(bare, pinnedFalse);
    OpenedNote emptyHabit = bare;
    emptyHabit.habitId = "";
    EXPECT_NE(bare, emptyHabit);
    OpenedNote decomposed = bare;
    // The two titles differ in bytes but are canonically equivalent, and such notes count as
    // equal.
    decomposed.title = "Cafe\u0301";
    OpenedNote composed = bare;
    composed.title = "Caf\u00e9";
    EXPECT_EQ(composed, decomposed);
    OpenedNote otherSource = bare;
    otherSource.source = NoteSource::api;
    EXPECT_NE(bare, otherSource);
}

TEST(NoteSourceValues, RawValuesAndFeedLabels) {
    // This source has three different names: the enumerator, the stored text "extension" and the
    // feed label "share". Reading accepts the stored text and is case-sensitive, so "Email" is
    // refused.
    EXPECT_EQ(rawValue(NoteSource::extensionSource), "extension");
    EXPECT_EQ(feedLabel(NoteSource::extensionSource), "share");
    EXPECT_EQ(feedLabel(NoteSource::pocket), "pocket");
    EXPECT_EQ(noteSourceFromRawValue("extension"), NoteSource::extensionSource);
    EXPECT_EQ(noteSourceFromRawValue("extensionSource"), std::nullopt);
    EXPECT_EQ(noteSourceFromRawValue("Email"), std::nullopt);
    EXPECT_EQ(noteSourceFromRawValue("sms"), NoteSource::sms);
}

TEST(NoteDerived, EditedHabitAndFeed) {
    OpenedNote note = decoded<OpenedNote>(kOpenedNote);
    struct EditCase {
        double createdAt;
        std::optional<double> sealedAt;
        double updatedAt;
        bool edited;
    };
    // A note counts as edited when it was updated more than 60000 after it was sealed, or after it
    // was created if it has no seal time. From 1000 the limit is 61000, which is not yet an edit,
    // while 61001 is. Sealed at 5000, the limit moves to 65000.
    const EditCase edits[] = {
        {1000, std::nullopt, 61000, false},
        {1000, std::nullopt, 61001, true},
        {1000, 5000, 61001, false},
        {1000, 5000, 65001, true},
    };
    for (const EditCase& c : edits) {
        note.createdAt = c.createdAt;
        note.sealedAt = c.sealedAt;
        note.updatedAt = c.updatedAt;
        EXPECT_EQ(note.wasEdited(), c.edited) << c.updatedAt;
    }

    struct FeedCase {
        std::optional<std::string> habitId;
        std::optional<double> archivedAt;
        bool habit;
        bool feed;
    };
    // An empty habit id counts as none, so that note still shows in the feed. For archiving the
    // presence of a time matters and not its size: 0.0 already hides the note.
    const FeedCase feeds[] = {
        {std::nullopt, std::nullopt, false, true},
        {"", std::nullopt, false, true},
        {"habit-1", std::nullopt, true, false},
        {std::nullopt, 0.0, false, false},
    };
    for (const FeedCase& c : feeds) {
        // Both fields are set in every round, so nothing carries over from the case before.
        note.habitId = c.habitId;
        note.archivedAt = c.archivedAt;
        EXPECT_EQ(note.isHabitNote(), c.habit);
        EXPECT_EQ(note.showsInFeed(), c.feed);
    }
}

}  // namespace
}  // namespace vevu
