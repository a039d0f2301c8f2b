/*
 * Pins down how a vault document is read into a VaultSnapshot and written back, mostly as round
 * trips that compare the written text. Typed rows such as notes sit beside raw lists such as
 * rawNotes, which hold the rows as received. Writing lays the first over the second, so content
 * the typed rows cannot hold still comes back. Tests about a single key parse the written text
 * again and look at that key alone, because the writer adds default keys around it. Each test
 * builds its own snapshots and shares no state with the others.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "SnapshotTestSupport.hpp"
#include "model/JSONErrors.hpp"

namespace vevu {
namespace {

using namespace fixtures::snapshots;

// Reading turns a missing deletion list into a present, empty one, so all three are written as [].
// The vault and the attachments stay absent instead, and their keys are left out of the text.
TEST(VaultSnapshot, AnEmptyDocumentReadsAsDefaultsWithTheOptionalDeletionListsPresent) {
    const VaultSnapshot s = decode("{}");
    EXPECT_EQ(s.revision, 0);
    EXPECT_EQ(s.updatedAt, 0);
    EXPECT_FALSE(s.vault);
    EXPECT_FALSE(s.attachments);
    // This has to be an ASSERT, because the next line dereferences one of these optionals.
    ASSERT_TRUE(s.deletedAttachments && s.deletedNotes && s.deletedTodos);
    EXPECT_TRUE(s.deletedNotes->empty());
    EXPECT_EQ(s.settings, SnapshotSettings());
    EXPECT_TRUE(s.extras.empty());
    EXPECT_EQ(encode(s), R"({"revision":0,"updatedAt":0,"brains":[],"notes":[],"tags":[],"todos":[],)"
                         R"("deletedAttachments":[],"deletedNotes":[],"deletedTodos":[],"settings":{}})");
}

TEST(VaultSnapshot, TheEmptySnapshotWritesOnlyTheAlwaysWrittenKeys) {
    // The snapshot made in code leaves the three optional deletion lists unset, which is why their
    // keys are missing here but present after reading {}.
    const VaultSnapshot empty = VaultSnapshot::empty();
    EXPECT_EQ(encode(empty),
              R"({"revision":0,"updatedAt":0,"brains":[],"notes":[],"tags":[],"todos":[],"settings":{}})");
    // Absent and empty deletion lists differ.
    EXPECT_NE(decode("{}"), empty);
    // Once read, a missing list and an empty one can no longer be told apart.
    EXPECT_EQ(decode("{}"), decode(R"({"deletedNotes":[]})"));
}

TEST(VaultSnapshot, OnlyADocumentThatIsNotAnObjectFails) {
    EXPECT_THROW(decode("[]"), JSONDecodeError);
    EXPECT_THROW(decode("null"), JSONDecodeError);
    EXPECT_THROW(VaultSnapshot::fromJSON(JSONValue(JSONArray{})), JSONDecodeError);
    // Broken text raises a parse error, while well-formed JSON with the wrong root raises a decode
    // error, so a caller can tell the two apart.
    EXPECT_THROW(decode("{"), JSONParseError);
}

TEST(VaultSnapshot, RevisionAndTimeFallBackToZero) {
    struct Case {
        const char* document;
        std::int64_t revision;
        double updatedAt;
    };
    // A fractional revision is cut towards zero, so -7.9 gives -7 and not -8. Strings, booleans
    // and null count as missing. 1e2 is a whole number and is taken as 100, 1e300 does not fit in
    // 64 bits and falls back to 0, and the smallest 64-bit integer must arrive exactly.
    const Case cases[] = {
        {R"({"revision":7.9,"updatedAt":5})", 7, 5.0},
        {R"({"revision":-7.9,"updatedAt":1.25})", -7, 1.25},
        {R"({"revision":"7","updatedAt":"5"})", 0, 0},
        {R"({"revision":true,"updatedAt":false})", 0, 0},
        {R"({"revision":1e2,"updatedAt":null})", 100, 0},
        {R"({"revision":1e300})", 0, 0},
        {R"({"revision":-9223372036854775808})", std::numeric_limits<std::int64_t>::min(), 0},
    };
    for (const Case& c : cases) {
        const VaultSnapshot s = decode(c.document);
        EXPECT_EQ(s.revision, c.revision) << c.document;
        EXPECT_EQ(s.updatedAt, c.updatedAt) << c.document;
    }
    // Thirty characters reach just past the two numbers, into the start of "brains". This shows
    // 7.9 settled to 7 and 5.0 written without its fraction.
    EXPECT_EQ(reencode(R"({"revision":7.9,"updatedAt":5.0})").substr(0, 30), R"({"revision":7,"updatedAt":5,"b)");
}

TEST(VaultSnapshot, TheLargestRevisionStaysALargeRevision) {
    VaultSnapshot s;
    // This value is 2^63 - 1, which a double cannot hold; the nearest double is 2^63, one too
    // large for the type. The check therefore asks only for a result above 2^62, which still
    // catches a fall back to 0 or a wrap to a negative number.
    s.revision = std::numeric_limits<std::int64_t>::max();
    EXPECT_GT(decode(encode(s)).revision, std::int64_t{1} << 62);
}

TEST(VaultSnapshot, AKeyOfTheWrongShapeCostsOnlyThatKey) {
    // Every key but the revision has a shape its reader refuses, and each falls back to its own
    // default without disturbing the 3 at the end.
    const VaultSnapshot s = decode(R"({"notes":{"id":"n1"},"tags":"x","themes":{},"deletedNotes":5,)"
                                   R"("deletedPeople":null,"settings":[1],"vault":"v","revision":3})");
    EXPECT_TRUE(s.notes.empty());
    // The raw list stays empty as well, so the misplaced object is not kept for writing and the
    // key comes out as [].
    EXPECT_TRUE(s.rawNotes.empty());
    EXPECT_TRUE(s.themes.empty());
    ASSERT_TRUE(s.deletedNotes);
    EXPECT_TRUE(s.deletedNotes->empty());
    EXPECT_EQ(s.settings, SnapshotSettings());
    EXPECT_EQ(s.revision, 3);
    // Empty lists such as themes and deletedPeople are left out altogether, while the empty
    // deletedNotes is written.
    EXPECT_EQ(encode(s), R"({"revision":3,"updatedAt":0,"brains":[],"notes":[],"tags":[],"todos":[],)"
                         R"("deletedAttachments":[],"deletedNotes":[],"deletedTodos":[],"settings":{}})");
}

TEST(VaultSnapshot, RowsThatDoNotDecodeStayInPlaceAndAreWrittenBackUnchanged) {
    // Of the four rows only n1 decodes: the second has no id, the third is a number, and the last
    // carries text where createdAt needs a number.
    const std::string document = R"({"notes":[)" + noteRow("n1") + R"(,{"title":"no id","n":1.5},7,)" +
                                 noteRow("n2", R"(,"createdAt":"soon")") + "]}";
    const VaultSnapshot s = decode(document);
    ASSERT_EQ(s.notes.size(), 1u);
    EXPECT_EQ(s.notes[0].id, "n1");
    // The raw list keeps all four rows in the order received, which lets the writer put the three
    // failed ones back between and after the good one.
    EXPECT_EQ(s.rawNotes.size(), 4u);
    const JSONValue written = JSONValue::parse(encode(s));
    EXPECT_EQ(writtenText(*written.find("notes")), writtenText(*JSONValue::parse(document).find("notes")));
}

TEST(VaultSnapshot, UnknownRowKeysSurviveWhetherOrNotTheRowChanged) {
    const std::string document = R"({"notes":[)" + noteRow("n1", R"(,"mood":{"x":[1,null]})") + "]}";
    VaultSnapshot s = decode(document);
    EXPECT_EQ(writtenText(*JSONValue::parse(encode(s)).find("notes")),
              "[" + noteRow("n1", R"(,"mood":{"x":[1,null]})") + "]");

    // The typed row now differs from its raw row. The writer must take the changed keys from the
    // typed side and still carry over mood, which only the raw row knows.
    s.notes[0].brainId = "b2";
    s.notes[0].pinned = true;
    // The row has to be copied out here. The parsed document is a temporary that dies at the end
    // of this statement, so a reference into it would dangle.
    const JSONValue row = (*JSONValue::parse(encode(s)).find("notes")->arrayValue())[0];
    EXPECT_EQ(*row.find("brainId"), JSONValue("b2"));
    EXPECT_EQ(*row.find("pinned"), JSONValue(true));
    EXPECT_EQ(writtenText(*row.find("mood")), R"({"x":[1,null]})");
}

TEST(VaultSnapshot, RepeatedRawIdsAreWrittenOnceAndNewTypedRowsLast) {
    // The raw ids are a, b, a. The second a must not produce another row, and the first one
    // decides the position.
    VaultSnapshot s =
        decode(R"({"notes":[)" + noteRow("a") + "," + noteRow("b") + "," + noteRow("a", R"(,"dup":true)") + "]}");
    // Copying a decoded row fills every field with a usable value. The new id matches no raw row,
    // so the row is appended after those that do.
    StoredNote added = s.notes[1];
    added.id = "c";
    s.notes.push_back(added);
    std::string ids;
    const JSONValue written = JSONValue::parse(encode(s));
    for (const JSONValue& row : *written.find("notes")->arrayValue()) {
        ids += *row.find("id")->stringValue();
        // The repeat is dropped whole: its extra key must not be merged into the row that is
        // written.
        EXPECT_FALSE(row.find("dup"));
    }
    EXPECT_EQ(ids, "abc");
}

// Integral and fractional numbers re-encode the way the row types and the
// overlay settle them: a fraction the row type refuses or reads as a default
// stays as received, and a rendering the writer shortens is shortened.
TEST(VaultSnapshot, FractionalIntegersInRowsSurviveAsReceived) {
    // The two row types treat a fraction differently. A keyEpoch of 2.5 makes the whole brain
    // fail, whereas a size of 12.5 reads as 0 and the attachment is kept. 3.0 and 1e1 are whole
    // numbers despite their spelling, so both are accepted.
    const std::string document =
        R"({"brains":[{"id":"b1","name":"A","keyEpoch":2.5},{"id":"b2","keyEpoch":3.0,"createdAt":1.0}],)"
        R"("attachments":[)" +
        attachmentRow("att-1", R"(,"size":12.5)") + "," + attachmentRow("att-2", R"(,"size":1e1)") + "]}";
    const VaultSnapshot s = decode(document);
    ASSERT_EQ(s.brains.size(), 1u);  // keyEpoch 2.5 fails the first brain
    // Index 0 is b2, since b1 did not decode.
    EXPECT_EQ(s.brains[0].keyEpoch, 3);
    ASSERT_TRUE(s.attachments);
    EXPECT_EQ((*s.attachments)[0].size, 0);
    const JSONValue written = JSONValue::parse(encode(s));
    // The failed brain comes back exactly as received, without defaults. The decoded one gains its
    // default name and colour, and 1.0 and 3.0 are shortened to 1 and 3.
    EXPECT_EQ(writtenText(*written.find("brains")),
              R"([{"id":"b1","name":"A","keyEpoch":2.5},)"
              R"({"id":"b2","name":"Brain","color":"#6B756E","createdAt":1,"keyEpoch":3}])");
    const JSONArray& attachments = *written.find("attachments")->arrayValue();
    // The typed size is 0, yet the received 12.5 is written. Writing the default over it would
    // lose data the user never changed.
    EXPECT_EQ(writtenText(*attachments[0].find("size")), "12.5");
    EXPECT_EQ(writtenText(*attachments[1].find("size")), "10");
}

TEST(VaultSnapshot, AttachmentsArePresentOnceAnyRowWasReceived) {
    // Presence follows the rows received, not the rows decoded. Both of these fail, so the typed
    // list is present but empty while the raw list holds two.
    const VaultSnapshot failing = decode(R"({"attachments":[{"id":"att-1"},3]})");
    ASSERT_TRUE(failing.attachments);
    EXPECT_TRUE(failing.attachments->empty());
    EXPECT_EQ(failing.rawAttachments.size(), 2u);
    EXPECT_EQ(writtenText(*JSONValue::parse(encode(failing)).find("attachments")), R"([{"id":"att-1"},3])");

    // An empty array counts as no attachments, so this key does not survive a round trip.
    const VaultSnapshot none = decode(R"({"attachments":[]})");
    EXPECT_FALSE(none.attachments);
    EXPECT_FALSE(JSONValue::parse(encode(none)).find("attachments"));
}

TEST(VaultSnapshot, TombstoneListsKeepTheElementsThatDecode) {
    // Tombstones have no raw list behind them, so elements that fail are gone for good: {"id":2}
    // and "x" vanish. Unknown keys inside a good one, here "by", are kept. The only deletedPeople
    // entry lacks an id, which empties that list and drops its key from the text.
    const VaultSnapshot s = decode(R"({"deletedNotes":[{"id":"n1","deletedAt":5,"by":"web"},{"id":2},"x"],)"
                                   R"("deletedPeople":[{"deletedAt":1}],)"
                                   R"("deletedMailAccounts":[{"id":"m","deletedAt":1.5}]})");
    ASSERT_EQ(s.deletedNotes->size(), 1u);
    EXPECT_TRUE(s.deletedPeople.empty());
    EXPECT_EQ(encode(s), R"({"revision":0,"updatedAt":0,"brains":[],"notes":[],"tags":[],"todos":[],)"
                         R"("deletedAttachments":[],"deletedNotes":[{"id":"n1","deletedAt":5,"by":"web"}],)"
                         R"("deletedTodos":[],"deletedMailAccounts":[{"id":"m","deletedAt":1.5}],"settings":{}})");
}

TEST(VaultSnapshot, TheSettingsConfigurationStandsInForAMissingOne) {
    // The top-level value is a string and cannot be read, so the configuration inside the settings
    // takes its place and is then written in both positions.
    const VaultSnapshot s = decode(R"({"vault":"broken","settings":{"vault":)" + kVault + "}}");
    ASSERT_TRUE(s.vault);
    EXPECT_EQ(s.vault, s.settings.vault);
    const JSONValue written = JSONValue::parse(encode(s));
    EXPECT_EQ(writtenText(*written.find("vault")), kVault);
    EXPECT_EQ(writtenText(*written.find("settings")->find("vault")), kVault);

    // The top-level one is also written inside the settings.
    const VaultSnapshot top = decode(R"({"vault":)" + kVault + R"(,"settings":{"weekStart":"monday"}})");
    // Reading does not copy the configuration into the settings; only writing does. The snapshot
    // in memory therefore still shows where it came from.
    EXPECT_FALSE(top.settings.vault);
    EXPECT_EQ(writtenText(*JSONValue::parse(encode(top)).find("settings")),
              R"({"vault":)" + kVault + R"(,"weekStart":"monday"})");
}

TEST(VaultSnapshot, MakeTakesTheSettingsConfigurationButAssignmentStoresWhatIsGiven) {
    SnapshotSettings settings;
    settings.vault = VaultConfigV2::fromJSON(JSONValue::parse(kVault));
    VaultSnapshot fields;
    fields.revision = 4;
    fields.settings = settings;
    // The settings' configuration is copied into the empty vault field once, when the snapshot is
    // made.
    const VaultSnapshot made = VaultSnapshot::make(fields);
    EXPECT_EQ(made.vault, settings.vault);
    EXPECT_EQ(made.revision, 4);

    VaultSnapshot assigned = made;
    // A later assignment is not corrected: the field stays empty, and resolvedVault() supplies the
    // fallback on request. Equality compares the field itself, so the two snapshots differ
    // although both resolve to the same configuration.
    assigned.vault = std::nullopt;
    EXPECT_FALSE(assigned.vault);
    EXPECT_EQ(assigned.resolvedVault(), settings.vault);
    EXPECT_NE(assigned, made);
}

TEST(VaultSnapshot, UnknownTopLevelKeysAreKeptAndWrittenLast) {
    // "rawNotes" and "extras" match members of the snapshot but are not document keys, so they
    // must land among the unknown keys and never fill those members.
    const std::string document =
        R"({"zeta":[1,{"a":null}],"rawNotes":["kept"],"revision":2,"extras":{"x":1},"settings":{"q":true}})";
    const VaultSnapshot s = decode(document);
    // The three are zeta, rawNotes and extras. The unknown "q" belongs to the settings and stays
    // inside them.
    EXPECT_EQ(s.extras.size(), 3u);
    EXPECT_FALSE(s.extras.contains("revision"));
    EXPECT_FALSE(s.extras.contains("settings"));
    EXPECT_TRUE(s.rawNotes.empty());  // a key named "rawNotes" is just an unknown key
    EXPECT_EQ(encode(s), R"({"revision":2,"updatedAt":0,"brains":[],"notes":[],"tags":[],"todos":[],)"
                         R"("deletedAttachments":[],"deletedNotes":[],"deletedTodos":[],"settings":{"q":true},)"
                         R"("zeta":[1,{"a":null}],"rawNotes":["kept"],"extras":{"x":1}})");
}

TEST(VaultSnapshot, AnExtraUnderADocumentKeyIsNeverWritten) {
    VaultSnapshot s;
    // Code can store any key here, including those the document owns. The writer skips such
    // entries, otherwise "notes" would appear twice, once as a list and once as a string.
    s.extras.set("notes", JSONValue("clobber"));
    s.extras.set("settings", JSONValue(1));
    s.extras.set("fine", JSONValue(2));
    EXPECT_EQ(encode(s), R"({"revision":0,"updatedAt":0,"brains":[],"notes":[],"tags":[],"todos":[],)"
                         R"("settings":{},"fine":2})");
}

// Every key in a shuffled document comes back in the document's order.
TEST(VaultSnapshot, WritesTheDocumentKeysInTheirOrder) {
    // One tombstone list serves all the deletion keys, because a list with no valid element would
    // be left out and its position could not be checked.
    const std::string tomb = R"([{"id":"x","deletedAt":1}])";
    const std::string document = R"({"extra":true,"deletedTodoTemplates":)" + tomb + R"(,"todoTemplates":[{"t":1}],)" +
                                 R"("deletedPeople":)" + tomb + R"(,"deletedMailMessages":)" + tomb +
                                 R"(,"deletedMailAccounts":)" + tomb + R"(,"deletedCalendarEvents":)" + tomb +
                                 R"(,"deletedCalendarAccounts":)" + tomb +
                                 R"(,"people":[1],"emails":[2],"mailAccounts":[3],"calendarEvents":[4],)"
                                 R"("calendarAccounts":[5],"settings":{"weekStart":"monday"},"themes":[6],)"
                                 R"("deletedTodos":)" +
                                 tomb + R"(,"deletedNotes":)" + tomb + R"(,"deletedAttachments":)" + tomb +
                                 R"(,"attachments":[8],"todos":[9],)"
                                 R"("tags":[10],"notes":[11],"brains":[12],"vault":)" +
                                 kVault + R"(,"updatedAt":1.5,"revision":3})";
    const JSONValue written = JSONValue::parse(reencode(document));
    std::string keys;
    // This relies on the parsed object keeping its keys in text order. The blank after every key
    // explains the one at the end of the expected string.
    for (const auto& [key, value] : *written.objectValue()) keys += key + " ";
    EXPECT_EQ(keys,
              "revision updatedAt vault brains notes tags todos attachments deletedAttachments deletedNotes "
              "deletedTodos themes calendarAccounts calendarEvents mailAccounts emails people "
              "deletedCalendarAccounts deletedCalendarEvents deletedMailAccounts deletedMailMessages deletedPeople "
              "todoTemplates deletedTodoTemplates settings extra ");
    // Writing is settled after one pass, and the text is that of the value.
    EXPECT_EQ(reencode(writtenText(written)), writtenText(written));
    // Writing straight to text and going through toJSON() must give the same result.
    EXPECT_EQ(writtenText(decode(document).toJSON()), writtenText(written));
}

TEST(VaultSnapshot, ANonFiniteNumberFailsTheWritingNotTheValue) {
    VaultSnapshot s;
    s.updatedAt = std::numeric_limits<double>::quiet_NaN();
    // A JSON value can hold NaN in memory; only JSON text has no spelling for it, so the error
    // belongs to the text step.
    EXPECT_NO_THROW(s.toJSON());
    EXPECT_THROW(s.toJSONText(), JSONEncodeError);
    // The first bad number is cleared so that the second failure can come only from the tombstone.
    s.updatedAt = 0;
    s.deletedPeople.push_back(Tombstone("p", std::numeric_limits<double>::infinity()));
    EXPECT_THROW(s.toJSONText(), JSONEncodeError);
}

TEST(VaultSnapshot, AValueBuiltInCodeWithANonFiniteNumberCostsThatKey) {
    // JSON text cannot spell these numbers, so the document is built by hand. A bad number deep
    // inside a list costs the whole top-level key, known or unknown, while revision is still read.
    JSONObject document;
    document.set("updatedAt", JSONValue(std::numeric_limits<double>::infinity()));
    document.set("themes", JSONValue(JSONArray{JSONValue(std::nan(""))}));
    document.set("odd", JSONValue(JSONArray{JSONValue(-std::numeric_limits<double>::infinity())}));
    document.set("revision", JSONValue(4));
    const VaultSnapshot s = VaultSnapshot::fromJSON(JSONValue(document));
    EXPECT_EQ(s.updatedAt, 0);
    EXPECT_TRUE(s.themes.empty());
    EXPECT_TRUE(s.extras.empty());
    EXPECT_EQ(s.revision, 4);
    // Nothing non-finite got into the snapshot, so writing it cannot fail.
    EXPECT_NO_THROW(s.toJSONText());
}

TEST(VaultSnapshot, EqualityComparesRawListsAndExtras) {
    const std::string base = R"({"notes":[)" + noteRow("n1") + "]}";
    EXPECT_EQ(decode(base), decode(base));
    // The typed notes carry no trace of "x"; the difference shows in the raw rows.
    EXPECT_NE(decode(base), decode(R"({"notes":[)" + noteRow("n1", R"(,"x":1)") + "]}"));
    EXPECT_NE(decode(R"({"a":1})"), decode(R"({"a":2})"));
    EXPECT_NE(decode(R"({"attachments":[{"id":1}]})"), decode("{}"));
}

}  // namespace
}  // namespace vevu
