// Carrying the edits made on this device into a vault that a pull produced.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "merge/VaultRecordSync.hpp"
#include "support/RecordSyncFixtures.hpp"

namespace vevu {
namespace {

using namespace fixtures::recordsync;

// "n1@1 n2@3": notes (or tombstones) by id and time, as a JSON list.
template <class MakeRow>
std::string listOf(std::string_view spec, MakeRow makeRow) {
    // An empty spec yields no words and so the list "[]".
    std::istringstream in{std::string(spec)};
    std::string list;
    for (std::string word; in >> word;) {
        // Each word needs an '@' followed by a number, because std::stod throws on a text that
        // doesn't begin with one.
        const std::size_t at = word.find('@');
        // makeRow has to return a std::string, since the separator it is added to is only a char
        // pointer.
        list += (list.empty() ? "" : ",") + makeRow(word.substr(0, at), std::stod(word.substr(at + 1)));
    }
    return "[" + list + "]";
}

// The id is pasted in without escaping, so it must not hold quotes or backslashes. The time goes
// through the JSON writer, which gives 5 and not the "5.000000" of std::to_string.
std::string tombstoneRow(std::string_view id, double deletedAt) {
    return R"({"id":")" + std::string(id) + R"(","deletedAt":)" + toJSONText(JSONValue(deletedAt)) + "}";
}

// A vault of notes and note deletions, both given as specs.
VaultSnapshot notesVault(std::string_view notes, std::string_view deleted = "") {
    // noteRow is called with two arguments here and with three elsewhere, so it needs the lambda,
    // while tombstoneRow can be passed by its name. An empty spec still writes its member, as an
    // empty list.
    return vaultOf(R"({"notes":)" + listOf(notes, [](std::string_view id, double t) { return noteRow(id, t); }) +
                   R"(,"deletedNotes":)" + listOf(deleted, tombstoneRow) + "}");
}

// The typed rows as "id@updatedAt".
template <class Row>
std::string stamped(const RowList<Row>& rows) {
    // The rows stay in list order, so comparisons with this text check positions as well as ids
    // and times.
    std::string text;
    for (const Row& row : rows) text += (text.empty() ? "" : " ") + row.id + "@" + toJSONText(JSONValue(row.updatedAt));
    return text;
}

// The ids of the rows the vault's document writes under `key`.
std::string writtenIds(const VaultSnapshot& vault, std::string_view key) {
    // The key must name a list that the document does write, because both pointers are followed
    // unchecked.
    const JSONValue document = vault.toJSON();
    return idsOf(*document.find(key)->arrayValue());
}

// With 5 as the time, n2@10 and t2@6 are carried, while n1@5 and t1@4 are not. n3 stays at the
// pulled 1 although the local row says 20: this merge only adds missing rows and replaces none.
// The carried rows go behind the pulled ones, whereas keepingEdits puts them in front.
TEST(KeepingLocalEditsTest, AppendsLocalNotesAndTodosThePullLacksUpdatedAfterTheTime) {
    VaultSnapshot local = notesVault("n1@5 n2@10 n3@20");
    local.todos = vaultOf(R"({"todos":[)" + todoRow("t1", 4) + "," + todoRow("t2", 6) + "]}").todos;
    const VaultSnapshot pulled = notesVault("n3@1 n0@1");

    const VaultSnapshot kept = VaultRecordSync::keepingLocalEdits(local, 5, pulled);
    // Exactly at the time is not after it; a note the pull has stays pulled.
    EXPECT_EQ(stamped(kept.notes), "n3@1 n0@1 n2@10");
    EXPECT_EQ(stamped(kept.todos), "t2@6");
    // The typed list and the written document are checked separately, as a carried note must reach
    // both.
    EXPECT_EQ(writtenIds(kept, "notes"), "n3 n0 n2");

    // A time of 0 or less carries nothing. Compared as an ordinary time, 0 would let n2@10
    // through.
    for (const double time : {0.0, -1.0}) EXPECT_EQ(VaultRecordSync::keepingLocalEdits(local, time, pulled), pulled);
}

TEST(KeepingLocalEditsTest, ACarriedNoteKeepsTheMembersThisBuildDoesNotKnow) {
    const VaultSnapshot local = vaultOf(R"({"notes":[)" + noteRow("n2", 10, R"("mood":"calm")") + "]}");
    const VaultSnapshot kept = VaultRecordSync::keepingLocalEdits(local, 5, notesVault("n1@1"));
    const JSONValue document = kept.toJSON();
    const JSONArray& notes = *document.find("notes")->arrayValue();
    // Stops the test here if the note was not carried, since the lines below read the second
    // element.
    ASSERT_EQ(notes.size(), 2u);
    // The expected row is parsed and written again so that both texts come from the same writer.
    EXPECT_EQ(toJSONText(notes[1]), toJSONText(JSONValue::parse(noteRow("n2", 10, R"("mood":"calm")"))));
}

// A local row that is new or differs from the base is an edit, and it goes in front of the pulled
// rows whatever their stamps: n2@2 replaces the pulled n2@3. An edit is dropped when the pull
// holds a deletion of its id that the local list lacks and that is not older than the edit. With
// new deletions at 3, 5 and 2, the 5 covers an edit at 4; a deletion at 3 alone does not.
TEST(KeepingEditsTest, NotesEditedLocallySinceTheBaseAreCarriedUnlessAPulledDeletionCoversThem) {
    struct Case {
        const char* name;
        const char* base;
        const char* local;
        const char* pulled;
        const char* localDeleted;
        const char* pulledDeleted;
        const char* expected;
    };
    const Case cases[] = {
        {"nothing changed locally", "n1@1 n2@1", "n1@1 n2@1", "n1@3 n3@3", "", "", "n1@3 n3@3"},
        {"an edit replaces the pulled row and comes first", "n1@1 n2@1", "n1@1 n2@2", "n1@3 n2@3 n3@3", "", "",
         "n2@2 n1@3 n3@3"},
        {"a local addition comes first", "n1@1", "n1@1 n4@2", "n1@3", "", "", "n4@2 n1@3"},
        {"a local deletion drops the row even when changed there", "n1@1 n2@1", "n1@1", "n1@1 n2@5", "", "", "n1@1"},
        {"a new pulled deletion at the edit's time wins", "n1@1", "n1@4", "n2@1", "", "n1@4", "n2@1"},
        {"a new pulled deletion before the edit loses", "n1@1", "n1@4", "n2@1", "", "n1@3", "n1@4 n2@1"},
        {"the latest of several new deletions counts", "n1@1", "n1@4", "n2@1", "", "n1@3 n1@5 n1@2", "n2@1"},
        {"a deletion both sides know is not new", "n1@1", "n1@4", "n2@1", "n1@4", "n1@4", "n1@4 n2@1"},
        {"the same id deleted at another time is new", "n1@1", "n1@4", "n2@1", "n1@3", "n1@4", "n2@1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The base gets no deletions, so whether a pulled one is new depends on the local list
        // here. It is known only with the same id and the same time: n1@3 locally does not make
        // the pulled n1@4 known.
        const VaultSnapshot merged = VaultRecordSync::keepingEdits(
            notesVault(c.base), notesVault(c.local, c.localDeleted), notesVault(c.pulled, c.pulledDeleted));
        EXPECT_EQ(stamped(merged.notes), c.expected);
        // The written rows follow the typed ones.
        EXPECT_EQ(VaultSnapshot::fromJSONText(merged.toJSONText()).notes, merged.notes);
    }
}

TEST(KeepingEditsTest, RawRowsFollowTheCarriedEdits) {
    // Deleted here: the pulled raw row must not bring it back.
    const VaultSnapshot deleted =
        VaultRecordSync::keepingEdits(notesVault("n1@1 n2@1"), notesVault("n1@1"), notesVault("n1@1 n2@1"));
    // Read from the written document, because a row left behind in its raw form would show up
    // there.
    EXPECT_EQ(writtenIds(deleted, "notes"), "n1");

    // Un-archived here: the pulled raw row's "archivedAt" must not return.
    const VaultSnapshot base = vaultOf(R"({"notes":[)" + noteRow("n1", 1, R"("archivedAt":5)") + "]}");
    const VaultSnapshot local = vaultOf(R"({"notes":[)" + noteRow("n1", 2, R"("mood":"calm")") + "]}");
    // The base also serves as the pulled vault, so an "archivedAt" in the result could only have
    // come from the pulled row.
    const VaultSnapshot cleared = VaultRecordSync::keepingEdits(base, local, base);
    const JSONValue document = cleared.toJSON();
    const JSONValue& note = (*document.find("notes")->arrayValue())[0];
    // A null pointer means the member is absent altogether, not that it is present with the value
    // null.
    EXPECT_EQ(note.find("archivedAt"), nullptr);
    EXPECT_EQ(toJSONText(note), toJSONText(JSONValue::parse(noteRow("n1", 2, R"("mood":"calm")"))));
}

// The deletion at 99 is later than the tag's update at 9 and would remove an edited note, but tags
// and brains are not held against pulled deletions. The brain rows carry no update time and differ
// only in their name, so that difference alone must make an edit.
TEST(KeepingEditsTest, BrainsAndTagsEditedLocallyAreAlwaysKept) {
    const std::string before = R"({"id":"g1","name":{"v":1,"iv":"aXY=","data":"b2xk"},"updatedAt":1})";
    const std::string after = R"({"id":"g1","name":{"v":1,"iv":"aXY=","data":"bmV3"},"updatedAt":9})";
    const VaultSnapshot base =
        vaultOf(std::string(R"({"brains":[{"id":"b1","name":"One","createdAt":1}],"tags":[)") + before + "]}");
    const VaultSnapshot local =
        vaultOf(std::string(R"({"brains":[{"id":"b1","name":"Uno","createdAt":1}],"tags":[)") + after + "]}");
    // The pull deleted both, after the local edits.
    const VaultSnapshot pulled = vaultOf(R"({"deletedTags":[{"id":"g1","deletedAt":99}]})");
    const VaultSnapshot merged = VaultRecordSync::keepingEdits(base, local, pulled);
    EXPECT_EQ(merged.brains, local.brains);
    EXPECT_EQ(merged.tags, local.tags);
}

// A row without an id can't be matched between the three vaults, so the local one is not carried
// and the pulled one stays where it is. For p1 the local edit at 2 beats the pulled row at 3, just
// as with notes.
TEST(KeepingEditsTest, PeopleRowsTakePartOnlyWithATextId) {
    const VaultSnapshot base = vaultOf(R"({"people":[{"id":"p1","updatedAt":1}]})");
    const VaultSnapshot local = vaultOf(R"({"people":[{"id":"p1","updatedAt":2},{"name":"local, no id"}]})");
    // The text ends inside the deletion list; each case adds its tombstones and then the closing
    // brackets.
    const std::string pulled = R"({"people":[{"id":"p1","updatedAt":3},{"name":"pulled, no id"}],"deletedPeople":[)";
    struct Case {
        const char* name;
        const char* pulledDeleted;
        const char* expected;
    };
    // In the second case the deletion at 2 stops only the local edit at 2. The pulled row at 3
    // stays because this step does not apply deletions to rows the pull still has.
    const Case cases[] = {
        {"the local edit comes first, rows without an id only from the pull", "",
         R"([{"id":"p1","updatedAt":2},{"name":"pulled, no id"}])"},
        {"a new pulled deletion at the edit's time keeps the pulled row", R"({"id":"p1","deletedAt":2})",
         R"([{"id":"p1","updatedAt":3},{"name":"pulled, no id"}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VaultSnapshot pulledVault = vaultOf(pulled + c.pulledDeleted + "]}");
        EXPECT_EQ(memberText(VaultRecordSync::keepingEdits(base, local, pulledVault), "people"), c.expected);
    }
}

// The local addition n9 comes first, then n1 and n8 in the pull's order, as with notes.
TEST(KeepingEditsTest, DeletionListsMergeLikeRowsAndStayAbsentWhenUntouched) {
    const VaultSnapshot base = notesVault("", "n1@1");
    const VaultSnapshot local = notesVault("", "n1@1 n9@5");
    const VaultSnapshot pulled = notesVault("", "n1@1 n8@6");
    EXPECT_EQ(memberText(VaultRecordSync::keepingEdits(base, local, pulled), "deletedNotes"),
              R"([{"id":"n9","deletedAt":5},{"id":"n1","deletedAt":1},{"id":"n8","deletedAt":6}])");

    VaultSnapshot absent = VaultSnapshot::empty();
    VaultSnapshot withEmpty = absent;
    // emplace() makes the optional hold an empty list, which the merge must tell apart from no
    // list at all.
    withEmpty.deletedTodos.emplace();
    withEmpty.attachments.emplace();
    // Both lack the lists: the pulled vault's absence stands.
    const VaultSnapshot untouched = VaultRecordSync::keepingEdits(absent, absent, absent);
    EXPECT_FALSE(untouched.deletedTodos);
    EXPECT_FALSE(untouched.attachments);
    // The local side made them: a missing list counts as empty and the
    // result holds one.
    const VaultSnapshot made = VaultRecordSync::keepingEdits(absent, withEmpty, absent);
    // Presence is tested before the list is read, since reading an empty optional is undefined.
    EXPECT_TRUE(made.deletedTodos && made.deletedTodos->empty());
    EXPECT_TRUE(made.attachments && made.attachments->empty());
}

// With no local change the pull stands in full: n1 and the deletion of n7, which only the base
// has, do not come back, and the pulled week start stays.
TEST(KeepingEditsTest, ALocalVaultEqualToTheBaseGivesThePulledVault) {
    const VaultSnapshot base = notesVault("n1@1", "n7@1");
    VaultSnapshot pulled = notesVault("n2@2");
    pulled.settings.weekStart = "monday";
    EXPECT_EQ(VaultRecordSync::keepingEdits(base, base, pulled), pulled);
}

SnapshotSettings settingsOf(std::string_view text) { return SnapshotSettings::fromJSON(JSONValue::parse(text)); }

// A member counts as changed when its local value differs from the base, and only those members
// override the pull. Objects are compared member by member at every depth shown: in x, a becomes 2
// and c.d becomes 2 from the local side, while b, c.e and f come from the pull. Where the pull has
// 5 instead of an object, only the changed a is put in its place; the unchanged b is not brought
// along.
TEST(SettingsKeepingFieldsTest, MembersChangedLocallyKeepTheirLocalValue) {
    struct Case {
        const char* name;
        const char* base;
        const char* local;
        const char* pulled;
        const char* expected;
    };
    const Case cases[] = {
        {"nothing changed locally", R"({"weekStart":"monday"})", R"({"weekStart":"monday"})",
         R"({"weekStart":"sunday","feedSort":"edited"})", R"({"feedSort":"edited","weekStart":"sunday"})"},
        {"a member changed on both sides keeps the local value", R"({"weekStart":"monday"})",
         R"({"weekStart":"tuesday"})", R"({"weekStart":"sunday"})", R"({"weekStart":"tuesday"})"},
        {"a member removed locally stays removed", R"({"weekStart":"monday","aiEnabled":true})",
         R"({"aiEnabled":true})", R"({"weekStart":"sunday","aiEnabled":false})", R"({"aiEnabled":false})"},
        {"a member added locally joins", R"({})", R"({"aiEnabled":true})", R"({"weekStart":"sunday"})",
         R"({"weekStart":"sunday","aiEnabled":true})"},
        {"objects merge member by member", R"({"x":{"a":1,"b":1,"c":{"d":1,"e":1}}})",
         R"({"x":{"a":2,"b":1,"c":{"d":2,"e":1}}})", R"({"x":{"a":1,"b":3,"c":{"d":1,"e":3},"f":4}})",
         R"({"x":{"a":2,"b":3,"c":{"d":2,"e":3},"f":4}})"},
        {"a pulled member that is no object gives way to the local members", R"({"x":{"a":1,"b":1}})",
         R"({"x":{"a":2,"b":1}})", R"({"x":5})", R"({"x":{"a":2}})"},
        {"change times merge like any object", R"({"prefsUpdatedAt":{"weekStart":1}})",
         R"({"prefsUpdatedAt":{"weekStart":1,"aiEnabled":7}})", R"({"prefsUpdatedAt":{"weekStart":4}})",
         R"({"prefsUpdatedAt":{"aiEnabled":7,"weekStart":4}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SnapshotSettings merged =
            VaultRecordSync::settingsKeepingFields(settingsOf(c.base), settingsOf(c.local), settingsOf(c.pulled));
        // Compares settings and not texts, so the order in which a case lists its members doesn't
        // matter; the text is only for the failure message.
        EXPECT_EQ(merged, settingsOf(c.expected)) << toJSONText(merged.toJSON());
    }
}

// JSON has no way to write NaN, so these pulled settings can't pass through it. The result is then
// the local settings as a whole, and the pulled "sunday" is dropped too.
TEST(SettingsKeepingFieldsTest, SettingsThatCannotMakeTheTripGiveTheLocalSettings) {
    SnapshotSettings pulled = settingsOf(R"({"weekStart":"sunday"})");
    pulled.awaitSweepDismissedAt = std::numeric_limits<double>::quiet_NaN();
    const SnapshotSettings local = settingsOf(R"({"weekStart":"monday"})");
    EXPECT_EQ(VaultRecordSync::settingsKeepingFields(SnapshotSettings(), local, pulled), local);
}

}  // namespace
}  // namespace vevu
