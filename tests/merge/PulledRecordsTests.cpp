// Applying pages of pulled records to the local vault.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "merge/RecordChanges.hpp"
#include "merge/VaultRecordSync.hpp"
#include "support/ErrorFixtures.hpp"
#include "support/RecordSyncFixtures.hpp"

namespace vevu {
namespace {

using fixtures::errorOf;
using namespace fixtures::recordsync;

// One case of a table test: a single page is merged into one local vault, and expectPage checks
// one member of the result plus the two key lists. The tables fill the fields by position, so
// reordering fields of the same type would compile and silently swap expectations.
struct PageCase {
    const char* name;
    const char* document;  // the local vault
    std::vector<VaultRecord> page;
    // Only one member is looked at per case. A page that touches both a deletion list and the rows
    // it deletes from therefore appears twice in a table, once for each member.
    const char* key;       // the member of the result to look at
    // The text is compared exactly, so the order of members inside a row matters, and "-" is a
    // different outcome from "[]", a list that is present but empty.
    const char* expected;  // that member as JSON text, "-" when absent
    // Keys have the form collection:id and are separated by one space, with "" for no keys. The
    // expectations list them alphabetically, not in page order: "deletedMailMessages:a emails:a"
    // holds even where the page names the emails record first.
    const char* applied;
    const char* keptLocal;
};

// Parses the vault afresh for each case, so no case sees the result of another. The checks are
// EXPECT and not ASSERT, so one wrong member still lets the key lists and the remaining cases be
// reported.
void expectPage(const PageCase& c) {
    // All cases fail on the same three lines below, and only this trace tells which entry of the
    // table was running.
    SCOPED_TRACE(c.name);
    const VaultRecordSync::Merge result = VaultRecordSync::merge(c.page, vaultOf(c.document));
    EXPECT_EQ(memberText(result.snapshot, c.key), c.expected);
    EXPECT_EQ(keysText(result.applied), c.applied);
    EXPECT_EQ(keysText(result.keptLocal), c.keptLocal);
}

// Ties go in opposite directions. A pulled row with the same time as the local row replaces it (5
// against 5), while a local deletion with the same time as the pulled row holds it back (5 against
// 5) and gives way only to a later row (6 against 5).
TEST(PulledRecordsTest, RowUpsertsFollowTheStampsAndLocalDeletions) {
    // A pulled row without a stamp loses to a local row at 3 but replaces a local row that has no
    // stamp either. The record's id overrides the one in the payload, and is appended when the
    // payload has none. In the canonical case the two spellings of the accented letter differ in
    // bytes, yet they match, and the pulled spelling is the one that remains.
    const std::vector<PageCase> cases = {
        {"a row this device lacks is appended",
         R"({"emails":[{"id":"a","updatedAt":1}]})",
         {upsert("emails", "b", R"({"id":"b","updatedAt":2})")},
         "emails",
         R"([{"id":"a","updatedAt":1},{"id":"b","updatedAt":2}])",
         "emails:b",
         ""},
        {"an older local row is replaced where it stands",
         R"({"emails":[{"id":"a","updatedAt":1,"s":"old"},{"id":"b"}]})",
         {upsert("emails", "a", R"({"id":"a","updatedAt":2,"s":"new"})")},
         "emails",
         R"([{"id":"a","updatedAt":2,"s":"new"},{"id":"b"}])",
         "emails:a",
         ""},
        {"equal times give the pulled row",
         R"({"emails":[{"id":"a","updatedAt":5,"s":"old"}]})",
         {upsert("emails", "a", R"({"id":"a","updatedAt":5,"s":"new"})")},
         "emails",
         R"([{"id":"a","updatedAt":5,"s":"new"}])",
         "emails:a",
         ""},
        {"a strictly newer local row stays",
         R"({"emails":[{"id":"a","updatedAt":6,"s":"old"}]})",
         {upsert("emails", "a", R"({"id":"a","updatedAt":5,"s":"new"})")},
         "emails",
         R"([{"id":"a","updatedAt":6,"s":"old"}])",
         "",
         "emails:a"},
        {"a local deletion at the row's time wins",
         R"({"deletedMailMessages":[{"id":"a","deletedAt":5}]})",
         {upsert("emails", "a", R"({"id":"a","updatedAt":5})")},
         "emails",
         "-",
         "",
         "emails:a"},
        {"a local deletion before the row's time loses",
         R"({"deletedMailMessages":[{"id":"a","deletedAt":5}]})",
         {upsert("emails", "a", R"({"id":"a","updatedAt":6})")},
         "emails",
         R"([{"id":"a","updatedAt":6}])",
         "emails:a",
         ""},
        {"the record's id names the row",
         R"({"emails":[]})",
         {upsert("emails", "a", R"({"updatedAt":1,"id":"other"})")},
         "emails",
         R"([{"updatedAt":1,"id":"a"}])",
         "emails:a",
         ""},
        {"an upsert without payload loses to any later local row",
         R"({"emails":[{"id":"a","updatedAt":3}]})",
         {upsert("emails", "a", std::nullopt)},
         "emails",
         R"([{"id":"a","updatedAt":3}])",
         "",
         "emails:a"},
        {"an upsert without payload and no local row leaves only the id",
         R"({})",
         {upsert("emails", "a", std::nullopt)},
         "emails",
         R"([{"id":"a"}])",
         "emails:a",
         ""},
        {"a payload that is no object counts as an empty one",
         R"({})",
         {upsert("emails", "a", "[1,2]")},
         "emails",
         R"([{"id":"a"}])",
         "emails:a",
         ""},
        {"of two local rows with one id the first is replaced",
         R"({"emails":[{"id":"a","n":1},{"id":"a","n":2}]})",
         {upsert("emails", "a", R"({"id":"a","n":3})")},
         "emails",
         R"([{"id":"a","n":3},{"id":"a","n":2}])",
         "emails:a",
         ""},
        {"ids match under canonical equivalence",
         "{\"emails\":[{\"id\":\"caf\xc3\xa9\",\"updatedAt\":1}]}",
         {upsert("emails", "cafe\xcc\x81", R"({"updatedAt":2})")},
         "emails",
         "[{\"updatedAt\":2,\"id\":\"cafe\xcc\x81\"}]",
         "emails:cafe\xcc\x81",
         ""},
    };
    for (const PageCase& c : cases) expectPage(c);
}

// A removal carries no time of its own. Without a local deletion entry for the id there is nothing
// to weigh the row against, so even a row stamped 9 goes.
TEST(PulledRecordsTest, RowRemovalsTakeOnlyTheFirstRowAndWriteNoTombstone) {
    // With rows a, b, a, one removal leaves b and the second a, so a repeated id needs one removal
    // per row. An emptied emails list is left out of the result, while habits, which is kept among
    // the extras, is written as an empty list even when it did not exist before.
    const std::vector<PageCase> cases = {
        {"the first of two rows with the id goes",
         R"({"emails":[{"id":"a","n":1},{"id":"b"},{"id":"a","n":2}]})",
         {removal("emails", "a")},
         "emails",
         R"([{"id":"b"},{"id":"a","n":2}])",
         "emails:a",
         ""},
        {"no tombstone is written",
         R"({"emails":[{"id":"a"}]})",
         {removal("emails", "a")},
         "deletedMailMessages",
         "-",
         "emails:a",
         ""},
        {"a removal of a row that is not there still writes the list",
         R"({})",
         {removal("habits", "h")},
         "habits",
         "[]",
         "habits:h",
         ""},
        {"a removal wins over any stamp",
         R"({"emails":[{"id":"a","updatedAt":9}]})",
         {removal("emails", "a")},
         "emails",
         "-",
         "emails:a",
         ""},
    };
    for (const PageCase& c : cases) expectPage(c);
}

// A pulled deletion does two things: it puts its entry into the deletion list, then removes the
// rows of that id. The removal is all or nothing, unlike a plain row removal, which takes just the
// first match.
TEST(PulledRecordsTest, PulledDeletionsJoinTheirListAndRemoveRowsNotEditedSince) {
    // The id a occurs twice, at 5 and at 9, to show that the first row decides for both. A
    // deletion at 5 ties with the first row and removes the two of them, including the one at 9; a
    // deletion at 4 is older than the first row and removes neither.
    const char* local = R"({"emails":[{"id":"a","updatedAt":5},{"id":"b"},{"id":"a","updatedAt":9}],
                            "deletedMailMessages":[{"id":"a","deletedAt":1},{"id":"b","deletedAt":1}]})";
    // A replaced entry moves to the end of its list and does not keep its old place. Removing a
    // deletion record touches only the list and brings no row back. In the deletedHabits case the
    // payload has only a time, so the stored entry gets its id from the record, and the rows are
    // still found under habits.
    const std::vector<PageCase> cases = {
        {"a deletion at the first row's time removes every row of the id",
         local,
         {upsert("deletedMailMessages", "a", R"({"id":"a","deletedAt":5})")},
         "emails",
         R"([{"id":"b"}])",
         "deletedMailMessages:a emails:a",
         ""},
        {"the deletion replaces the older entry of its id at the end of the list",
         local,
         {upsert("deletedMailMessages", "a", R"({"id":"a","deletedAt":5})")},
         "deletedMailMessages",
         R"([{"id":"b","deletedAt":1},{"id":"a","deletedAt":5}])",
         "deletedMailMessages:a emails:a",
         ""},
        {"a row edited after the deletion stays",
         local,
         {upsert("deletedMailMessages", "a", R"({"id":"a","deletedAt":4})")},
         "emails",
         R"([{"id":"a","updatedAt":5},{"id":"b"},{"id":"a","updatedAt":9}])",
         "deletedMailMessages:a",
         "emails:a"},
        {"taking a deletion back leaves the rows alone",
         local,
         {removal("deletedMailMessages", "a")},
         "emails",
         R"([{"id":"a","updatedAt":5},{"id":"b"},{"id":"a","updatedAt":9}])",
         "deletedMailMessages:a",
         ""},
        {"taking a deletion back empties its entries",
         local,
         {removal("deletedMailMessages", "a")},
         "deletedMailMessages",
         R"([{"id":"b","deletedAt":1}])",
         "deletedMailMessages:a",
         ""},
        {"a deletion of a list this build does not know",
         R"({"habits":[{"id":"h","updatedAt":2}]})",
         {upsert("deletedHabits", "h", R"({"deletedAt":3})")},
         "deletedHabits",
         R"([{"deletedAt":3,"id":"h"}])",
         "deletedHabits:h habits:h",
         ""},
    };
    for (const PageCase& c : cases) expectPage(c);
}

// A deletion travels as its tombstone and the row's removal. An edit made
// after the deletion, elsewhere, outlives both; of two deletions of a row
// the later one stays.
TEST(PulledRecordsTest, LaterLocalEditsAndDeletionsOutliveAPulledDeletion) {
    // A row at 20 beside its own deletion at 10 is what remains when a row is edited after it was
    // deleted. A removal has no stamp, so this local deletion time is what the row is measured
    // against.
    const char* edited = R"({"emails":[{"id":"a","updatedAt":20}],"deletedMailMessages":[{"id":"a","deletedAt":10}]})";
    // No row is left and the deletion is at 30, later than both the pulled deletion at 10 and the
    // pulled row at 20 used below.
    const char* deleted = R"({"emails":[],"deletedMailMessages":[{"id":"a","deletedAt":30}]})";
    // A removal spares the row at 20 because 20 is after the deletion at 10, and takes the row at
    // 10 because a tie goes to the deletion. In the third case the removal comes first in the
    // page, yet the page's deletion at 10 already counts for it. Between two deletions a tie goes
    // to the pulled one, so sharedId is lost. In the last case the pulled row at 20 is held
    // against the surviving 30, not against 10, and emails:a lands in both key lists.
    const std::vector<PageCase> cases = {
        {"a removal spares a row edited after its deletion",
         edited,
         {removal("emails", "a")},
         "emails",
         R"([{"id":"a","updatedAt":20}])",
         "",
         "emails:a"},
        {"a removal takes a row edited at its deletion's time",
         R"({"emails":[{"id":"a","updatedAt":10}],"deletedMailMessages":[{"id":"a","deletedAt":10}]})",
         {removal("emails", "a")},
         "emails",
         "-",
         "emails:a",
         ""},
        {"a deletion with its removal spares a row edited after it",
         R"({"emails":[{"id":"a","updatedAt":20}]})",
         {removal("emails", "a"), upsert("deletedMailMessages", "a", R"({"id":"a","deletedAt":10})")},
         "emails",
         R"([{"id":"a","updatedAt":20}])",
         "deletedMailMessages:a",
         "emails:a"},
        {"an older pulled deletion leaves the later local one",
         deleted,
         {upsert("deletedMailMessages", "a", R"({"id":"a","deletedAt":10})"), removal("emails", "a")},
         "deletedMailMessages",
         R"([{"id":"a","deletedAt":30}])",
         "emails:a",
         "deletedMailMessages:a"},
        {"a pulled deletion of the same time replaces the local one",
         R"({"deletedMailMessages":[{"id":"a","deletedAt":30,"sharedId":"s"}]})",
         {upsert("deletedMailMessages", "a", R"({"id":"a","deletedAt":30})")},
         "deletedMailMessages",
         R"([{"id":"a","deletedAt":30}])",
         "deletedMailMessages:a emails:a",
         ""},
        {"a pulled row between the two deletions stays deleted",
         deleted,
         {upsert("deletedMailMessages", "a", R"({"id":"a","deletedAt":10})"),
          upsert("emails", "a", R"({"id":"a","updatedAt":20})")},
         "emails",
         "-",
         "emails:a",
         "deletedMailMessages:a emails:a"},
    };
    for (const PageCase& c : cases) expectPage(c);
}

// Brains differ from the other collections: a pulled deletion acts on the rows and leaves no entry
// behind. The reported key is therefore brains:b1 and not one of deletedBrains, and there is
// nothing stored that a later brain could be compared with.
TEST(PulledRecordsTest, BrainDeletionsKeepNoListAndAreNeverHeldAgainstPulledBrains) {
    // The brain has no updatedAt, so a deletion at 1 is enough to remove it.
    const char* local = R"({"brains":[{"id":"b1","name":"One","color":"#6B756E","createdAt":1}]})";
    // Taking a deletion back finds no list to change, so it reports neither an applied nor a kept
    // key. In the last case the brain has no stamp and the deletion is at 5, but the brain is
    // still added and only brains:b2 is reported. A list emptied of brains stays in the result as
    // [].
    const std::vector<PageCase> cases = {
        {"a brain without a time goes",
         local,
         {upsert("deletedBrains", "b1", R"({"deletedAt":1})")},
         "brains",
         "[]",
         "brains:b1",
         ""},
        {"no deletion list is written",
         local,
         {upsert("deletedBrains", "b1", R"({"deletedAt":1})")},
         "deletedBrains",
         "-",
         "brains:b1",
         ""},
        {"a brain updated after the deletion stays",
         R"({"brains":[{"id":"b1","name":"One","color":"#6B756E","createdAt":1,"updatedAt":9}]})",
         {upsert("deletedBrains", "b1", R"({"deletedAt":5})")},
         "brains",
         R"([{"id":"b1","name":"One","color":"#6B756E","createdAt":1,"updatedAt":9}])",
         "",
         "brains:b1"},
        {"taking a brain deletion back does nothing",
         local,
         {removal("deletedBrains", "b1")},
         "brains",
         R"([{"id":"b1","name":"One","color":"#6B756E","createdAt":1}])",
         "",
         ""},
        {"a pulled brain ignores a brain deletion of the same page",
         R"({})",
         {upsert("brains", "b2", R"({"id":"b2","name":"Two","color":"#6B756E","createdAt":1})"),
          upsert("deletedBrains", "b2", R"({"deletedAt":5})")},
         "brains",
         R"([{"id":"b2","name":"Two","color":"#6B756E","createdAt":1}])",
         "brains:b2",
         ""},
    };
    for (const PageCase& c : cases) expectPage(c);
}

// Both pages name the upsert before the deletion. Applied in page order, the deletion at 7 would
// remove the row just written at 5 and nothing would be reported as kept; the expected emails:a
// under keptLocal shows that the deletion went first.
TEST(PulledRecordsTest, DeletionsOfAPageApplyBeforeItsUpserts) {
    const char* local = R"({"emails":[{"id":"a","updatedAt":1}]})";
    // The deletion at 7 first removes the local row at 1. The upsert is then compared with that
    // deletion: 5 is not later and is held back, 8 is later and brings the row back. In the first
    // case emails:a is both applied, for the removal, and kept, for the refused upsert.
    const std::vector<PageCase> cases = {
        {"an upsert older than the page's deletion is held back",
         local,
         {upsert("emails", "a", R"({"id":"a","updatedAt":5})"),
          upsert("deletedMailMessages", "a", R"({"id":"a","deletedAt":7})")},
         "emails",
         "-",
         "deletedMailMessages:a emails:a",
         "emails:a"},
        {"an upsert after the page's deletion comes back",
         local,
         {upsert("emails", "a", R"({"id":"a","updatedAt":8})"),
          upsert("deletedMailMessages", "a", R"({"id":"a","deletedAt":7})")},
         "emails",
         R"([{"id":"a","updatedAt":8}])",
         "deletedMailMessages:a emails:a",
         ""},
    };
    for (const PageCase& c : cases) expectPage(c);
}

// One element of a list that is no row object never costs the rows beside
// it: the list is neither emptied nor replaced.
TEST(PulledRecordsTest, ElementsThatAreNoRowsStayInPlace) {
    // The lists mix real rows with a number, a string, a null, an array, an object without an id
    // and an object whose id is the number 3. None of these can be matched by a record, because
    // record ids are strings.
    const char* local = R"({"emails":[7,{"id":"a","updatedAt":1},"x",{"n":1},{"id":3}],
                            "habits":[null,{"id":"h","updatedAt":1}],
                            "deletedHabits":[[],{"id":"k","deletedAt":5}]})";
    // Searches pass over the foreign elements and go on. The local deletion of k at 5 is found
    // behind an empty array and holds back the pulled row at 5, and deleting h leaves the null
    // beside it. Replacing a row keeps its position, so the order of the other elements does not
    // change.
    const std::vector<PageCase> cases = {
        {"an upsert appends after them",
         local,
         {upsert("emails", "b", R"({"id":"b"})")},
         "emails",
         R"([7,{"id":"a","updatedAt":1},"x",{"n":1},{"id":3},{"id":"b"}])",
         "emails:b",
         ""},
        {"an upsert replaces its row among them",
         local,
         {upsert("emails", "a", R"({"id":"a","updatedAt":2})")},
         "emails",
         R"([7,{"id":"a","updatedAt":2},"x",{"n":1},{"id":3}])",
         "emails:a",
         ""},
        {"a deletion removes its rows among them",
         local,
         {upsert("deletedHabits", "h", R"({"id":"h","deletedAt":2})")},
         "habits",
         "[null]",
         "deletedHabits:h habits:h",
         ""},
        {"a deletion list keeps them",
         local,
         {upsert("deletedHabits", "h", R"({"id":"h","deletedAt":2})")},
         "deletedHabits",
         R"([[],{"id":"k","deletedAt":5},{"id":"h","deletedAt":2}])",
         "deletedHabits:h habits:h",
         ""},
        {"a local deletion is found among them",
         local,
         {upsert("habits", "k", R"({"id":"k","updatedAt":5})")},
         "habits",
         R"([null,{"id":"h","updatedAt":1}])",
         "",
         "habits:k"},
    };
    for (const PageCase& c : cases) expectPage(c);
}

TEST(PulledRecordsTest, RecordsOfCollectionsThisBuildDoesNotKnowSurviveInExtras) {
    const VaultRecordSync::Merge result = VaultRecordSync::merge(
        {upsert("habits", "h", R"({"id":"h","name":"Run","updatedAt":2})")}, vaultOf(R"({"revision":3})"));
    // This has to be an ASSERT: the next line dereferences the result of find, which would be null
    // if the list were missing.
    ASSERT_TRUE(result.snapshot.extras.contains("habits"));
    EXPECT_EQ(toJSONText(*result.snapshot.extras.find("habits")), R"([{"id":"h","name":"Run","updatedAt":2}])");
    // Writing the merged vault and reading it back gives an equal snapshot, so the in-memory
    // result has the same form as one loaded from text.
    EXPECT_EQ(VaultSnapshot::fromJSONText(result.snapshot.toJSONText()), result.snapshot);
    // Merging a page leaves the local revision as it was.
    EXPECT_EQ(result.snapshot.revision, 3);
}

// For data, a missing member and a null one mean different things. A pulled row without data says
// nothing about the contents, so the local ones are carried over; an explicit null is a value and
// replaces them.
TEST(PulledRecordsTest, SealedContentsTravelApartFromTheirRows) {
    // Carried contents are appended at the end of the pulled row, which is otherwise taken whole.
    // Inside a person the files are matched by id and not by position: the local order f1, f2
    // becomes f2, f1, f3, each known file gets its own contents back, and f3, which has no local
    // copy, stays without data. The expected attachment text has an escaped slash because the JSON
    // writer escapes it.
    const std::vector<PageCase> cases = {
        {"a row pulled without data keeps the local data",
         R"({"emails":[{"id":"a","data":"bytes","n":1}]})",
         {upsert("emails", "a", R"({"id":"a","n":2})")},
         "emails",
         R"([{"id":"a","n":2,"data":"bytes"}])",
         "emails:a",
         ""},
        {"a pulled null data stays null",
         R"({"emails":[{"id":"a","data":"bytes"}]})",
         {upsert("emails", "a", R"({"id":"a","data":null})")},
         "emails",
         R"([{"id":"a","data":null}])",
         "emails:a",
         ""},
        {"pulled data replaces the local data",
         R"({"emails":[{"id":"a","data":"old"}]})",
         {upsert("emails", "a", R"({"id":"a","data":"new"})")},
         "emails",
         R"([{"id":"a","data":"new"}])",
         "emails:a",
         ""},
        {"an attachment row keeps its ciphertext",
         R"({"attachments":[{"id":"att-1","noteId":"n","kind":"image","mimeType":"image/png",
             "filename":{"v":1,"iv":"aXY=","data":"Zg=="},"size":3,"createdAt":1,"updatedAt":1,
             "data":{"v":1,"iv":"aXY=","data":"Ynl0ZXM="}}]})",
         {upsert("attachments", "att-1",
                 R"({"id":"att-1","noteId":"n","kind":"image","mimeType":"image/png",
                     "filename":{"v":1,"iv":"aXY=","data":"Zg=="},"size":3,"createdAt":1,"updatedAt":2})")},
         "attachments",
         R"([{"id":"att-1","noteId":"n","kind":"image","mimeType":"image\/png",)"
         R"("filename":{"v":1,"iv":"aXY=","data":"Zg=="},"size":3,"createdAt":1,"updatedAt":2,)"
         R"("data":{"v":1,"iv":"aXY=","data":"Ynl0ZXM="}}])",
         "attachments:att-1",
         ""},
        {"a pulled person takes the contents of its avatar and files from the local copy",
         R"({"people":[{"id":"p","avatar":{"id":"av","blob":true,"data":"face"},
             "files":[{"id":"f1","blob":true,"data":"one"},{"id":"f2","data":"two"}]}]})",
         {upsert("people", "p",
                 R"({"id":"p","name":"Ann","avatar":{"id":"av","blob":true},
                     "files":[{"id":"f2"},{"id":"f1","blob":true},{"id":"f3"}]})")},
         "people",
         R"([{"id":"p","name":"Ann","avatar":{"id":"av","blob":true,"data":"face"},)"
         R"("files":[{"id":"f2","data":"two"},{"id":"f1","blob":true,"data":"one"},{"id":"f3"}]}])",
         "people:p",
         ""},
    };
    for (const PageCase& c : cases) expectPage(c);
}

TEST(PulledRecordsTest, PulledNotesReplaceTypedRowsAndKeepMembersThisBuildDoesNotKnow) {
    // The local n1 has a member that the pulled n1 lacks, so the checks below can tell a
    // replacement from a merge of members. Both notes are at time 1.
    const VaultSnapshot local =
        vaultOf(R"({"notes":[)" + noteRow("n1", 1, R"("clientVersion":"old")") + "," + noteRow("n2", 1) + "]}");
    // The pulled n1 at 2 is later than the local 1 and replaces it. The deletion of n2 at 1 ties
    // with the note's own time, which is enough to remove it.
    const VaultRecordSync::Merge result =
        VaultRecordSync::merge({upsert("notes", "n1", noteRow("n1", 2, R"("mood":"calm")")),
                                upsert("deletedNotes", "n2", R"({"deletedAt":1})")},
                               local);
    ASSERT_EQ(result.snapshot.notes.size(), 1u);
    EXPECT_EQ(result.snapshot.notes[0].id, "n1");
    EXPECT_EQ(result.snapshot.notes[0].updatedAt, 2);
    // The written form is kept in a variable because note refers into it; taking the reference
    // from a temporary would leave it dangling. The mood member is looked up here, in the JSON,
    // and not on the typed note.
    const JSONValue written = result.snapshot.toJSON();
    const JSONValue& note = (*written.find("notes")->arrayValue())[0];
    EXPECT_EQ(toJSONText(*note.find("mood")), R"("calm")");
    EXPECT_EQ(note.find("clientVersion"), nullptr);  // the pulled row replaces the local one whole
    // The id comes first although the payload had only a time. A list such as deletedHabits
    // instead keeps the received order, with the id appended last.
    EXPECT_EQ(memberText(result.snapshot, "deletedNotes"), R"([{"id":"n2","deletedAt":1}])");
    EXPECT_EQ(keysText(result.applied), "deletedNotes:n2 notes:n1 notes:n2");
}

TEST(PulledRecordsTest, PulledSettingsMergeWithThePulledSideAsBase) {
    // Each setting has its own time under prefsUpdatedAt, so the two sides can win different
    // fields of the same record. preferredName has no time on either side.
    const VaultSnapshot local = vaultOf(R"({"settings":{
        "weekStart":"monday","feedSort":"edited","preferredName":"Ann",
        "prefsUpdatedAt":{"weekStart":10,"feedSort":1}}})");
    // weekStart is at 10 here and 5 there, so the local monday stays; feedSort is at 1 here and 5
    // there, so the pulled newest wins. homeColour exists only in the pulled settings and comes
    // through because they are the base.
    const VaultRecordSync::Merge result = VaultRecordSync::merge(
        {upsert("settings", "settings", R"({"weekStart":"sunday","feedSort":"newest","homeColour":"teal",
            "prefsUpdatedAt":{"weekStart":5,"feedSort":5}})")},
        local);
    const SnapshotSettings& merged = result.snapshot.settings;
    EXPECT_EQ(merged.weekStart, "monday");                                    // changed later here
    EXPECT_EQ(toJSONText(*merged.toJSON().find("feedSort")), R"("newest")");  // changed later there
    EXPECT_EQ(merged.preferredName, "Ann");                                   // a real name beats none
    ASSERT_NE(merged.unknown.find("homeColour"), nullptr);
    // The report is per record and not per field: the settings count as applied, and nothing marks
    // that weekStart and preferredName kept their local values.
    EXPECT_EQ(keysText(result.applied), "settings:settings");
}

// A vault configuration that reads.
constexpr const char* kVaultConfig =
    R"({"version":2,"enabled":true,"kdf":"pbkdf2-sha256","iterations":10000,"passphraseSalt":"c2FsdA==",)"
    R"("recoverySalt":"c2FsdA==","passphraseWrap":{"v":1,"iv":"aXY=","data":"ZA=="},)"
    R"("recoveryWrap":{"v":1,"iv":"aXY=","data":"ZA=="},"verifier":{"v":1,"iv":"aXY=","data":"ZA=="}})";

TEST(PulledRecordsTest, AVaultRecordReplacesTheConfigurationWhole) {
    const VaultRecordSync::Merge result =
        VaultRecordSync::merge({upsert("vault", "vault", kVaultConfig)}, vaultOf(R"({"revision":1})"));
    ASSERT_TRUE(result.snapshot.vault);
    EXPECT_EQ(result.snapshot.vault->passphraseSalt, "c2FsdA==");
    EXPECT_EQ(keysText(result.applied), "vault:vault");
}

TEST(PulledRecordsTest, AConfigurationThatDoesNotReadFailsTheWholePage) {
    const VaultSnapshot local = vaultOf(R"({"emails":[{"id":"a"}]})");
    // The first record could be merged by itself, but the configuration after it lacks required
    // members. The merge throws and returns no result at all, so the caller never gets a vault
    // holding half of the page.
    const std::vector<VaultRecord> page = {upsert("emails", "b", R"({"id":"b"})"),
                                           upsert("vault", "vault", R"({"version":2})")};
    const auto error = errorOf<JSONDecodeError>([&] { (void)VaultRecordSync::merge(page, local); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), JSONDecodeError::Kind::keyNotFound);
    // A later record of the same page that mends it lets the page through.
    std::vector<VaultRecord> mended = page;
    // The unreadable record is still in the page, ahead of the good one. Only the configuration
    // that stands after the last record has to read, so decoding each record as it is met would
    // break this.
    mended.push_back(upsert("vault", "vault", kVaultConfig));
    EXPECT_TRUE(VaultRecordSync::merge(mended, local).snapshot.vault);
}

TEST(PulledRecordsTest, PagesMergedIntoOneDocumentMatchMergingPageAfterPage) {
    // What reading the vault between pages changes: the settings take a new
    // configuration, an emptied attachment list goes, and a deletion without
    // a time is dropped before it can hold back a later page's row.
    std::string otherConfig = kVaultConfig;
    // Only the first match is replaced, which is the passphraseSalt; the recoverySalt has the same
    // text and stays. The count 8 is the length of the text taken out.
    otherConfig.replace(otherConfig.find("c2FsdA=="), 8, "b3RoZXI=");
    struct Case {
        const char* name;
        std::vector<std::vector<VaultRecord>> pages;
    };
    // Every case has two pages, so that the effect of the first has to be carried correctly into
    // the second. In the last case a deletion without a time, if it were kept and read as time 0,
    // would tie with the note at 0 and hold it back; both ways of merging must let the note in.
    const std::vector<Case> cases = {
        {"a new configuration, then settings",
         {{upsert("vault", "vault", otherConfig)}, {upsert("settings", "settings", R"({"weekStart":"sunday"})")}}},
        {"settings, then a new configuration",
         {{upsert("settings", "settings", R"({"weekStart":"sunday"})")}, {upsert("vault", "vault", otherConfig)}}},
        {"the last attachment removed, then a note",
         {{removal("attachments", "att-1")}, {upsert("notes", "n2", noteRow("n2", 1))}}},
        {"a deletion without a time, then its row at time 0",
         {{upsert("deletedNotes", "n2", R"({"note":"no time"})")}, {upsert("notes", "n2", noteRow("n2", 0))}}},
    };
    // The vault needs a configuration, settings, a note and exactly one attachment, so that each
    // case has something to change and the removal really empties the attachment list.
    const VaultSnapshot local = vaultOf(
        std::string(R"({"revision":3,"vault":)") + kVaultConfig + R"(,"notes":[)" + noteRow("n1", 5) +
        R"(],"attachments":[{"id":"att-1","noteId":"n1","kind":"file","mimeType":"text/plain","filename":)" +
        std::string(kEnvelope) + R"(,"size":1,"createdAt":1,"updatedAt":1}],"settings":{"weekStart":"monday"}})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VaultSnapshot pageAfterPage = local;
        // The same pages take two routes: merge produces a complete snapshot that is passed to the
        // next merge, while PageMerge carries its state from page to page and yields a snapshot
        // only at the end.
        VaultRecordSync::PageMerge oneDocument(local);
        for (const std::vector<VaultRecord>& page : c.pages) {
            VaultRecordSync::Merge merged = VaultRecordSync::merge(page, pageAfterPage);
            // Only the snapshot is moved out of merged; its key lists are untouched and can still
            // be compared below.
            pageAfterPage = std::move(merged.snapshot);
            const VaultRecordSync::PageKeys keys = oneDocument.apply(page);
            // Comparing the keys after every page points to the page where the two routes part,
            // which the final comparison alone could not show.
            EXPECT_EQ(keysText(keys.applied), keysText(merged.applied));
            EXPECT_EQ(keysText(keys.keptLocal), keysText(merged.keptLocal));
        }
        // take is called on an rvalue and gives up the merged state, so it has to follow the last
        // apply and is called once.
        const VaultSnapshot result = std::move(oneDocument).take();
        EXPECT_EQ(result.toJSONText(), pageAfterPage.toJSONText());
        // The settings hold a configuration of their own, so a vault record has to reach it too,
        // whether the settings came before or after it.
        EXPECT_EQ(result.settings.vault, pageAfterPage.settings.vault);
    }
}

// The whole-document form serves as the reference for the row-by-row form: each case applies the
// same pages to both, and keys and final vault must agree. No expected text is written out, so a
// rule that is wrong in both forms would pass here and has to be caught by the tables above.
TEST(PulledRecordsTest, PagesMergedRowByRowMatchTheWholeDocumentInEveryShapeOfList) {
    const std::string attachment =
        std::string(R"({"id":"a1","noteId":"n1","kind":"file","mimeType":"text/plain","filename":)") +
        std::string(kEnvelope) + R"(,"size":1,"createdAt":1,"updatedAt":1})";
    struct Case {
        const char* name;
        std::string vault;
        // A null function leaves the vault as it was read; the loop tests for that before calling,
        // since calling an empty std::function throws.
        std::function<void(VaultSnapshot&)> shape;  // a change made in code, not read
        std::vector<std::vector<VaultRecord>> pages;
    };
    // The cases aim at what row-by-row merging has to keep straight across pages: the position of
    // a row after others were removed or appended, repeated ids, ids with two spellings, rows that
    // do not read as their type, and absent against empty lists. In the first case the second page
    // mixes a revision record with a note, and a third page follows to check that merging goes on
    // correctly after the switch.
    const std::vector<Case> cases = {
        {"a record of the document's head turns the pages to the whole document",
         R"({"revision":3,"notes":[)" + noteRow("n1", 5) + "]}",
         nullptr,
         {{upsert("notes", "n2", noteRow("n2", 1))},
          {upsert("revision", "r", R"({"id":"r"})"), upsert("notes", "n3", noteRow("n3", 2))},
          {upsert("notes", "n1", noteRow("n1", 9))}}},
        {"a typed note without a row as received",
         R"({"notes":[)" + noteRow("n1", 5) + "]}",
         [](VaultSnapshot& vault) {
             // A copy of n1 with a new id makes a note that exists only in the typed list, which
             // parsing a vault could not produce. It is a copy so that n1 itself keeps its id.
             StoredNote typedOnly = vault.notes.front();
             typedOnly.id = "n9";
             vault.notes.push_back(typedOnly);
         },
         {{upsert("notes", "n1", noteRow("n1", 7)), upsert("notes", "n2", noteRow("n2", 7))}}},
        {"a note list repeating an id",
         R"({"notes":[)" + noteRow("n1", 5) + "," + noteRow("n1", 6, R"("title":"second")") + "]}",
         nullptr,
         {{upsert("notes", "n1", noteRow("n1", 7))}, {removal("notes", "n1")}}},
        {"a row replaced, then deleted on a later page, then brought back",
         R"({"notes":[)" + noteRow("n1", 5) + "," + noteRow("n2", 5) + "]}",
         nullptr,
         {{upsert("notes", "n1", noteRow("n1", 6))},
          {upsert("deletedNotes", "n1", R"({"deletedAt":8})")},
          {upsert("notes", "n1", noteRow("n1", 9)), removal("notes", "n2")}}},
        {"a row appended, removed, appended again and replaced on later pages",
         R"({"notes":[)" + noteRow("n1", 5) + "]}",
         nullptr,
         {{upsert("notes", "n2", noteRow("n2", 1))},
          {removal("notes", "n2")},
          {upsert("notes", "n2", noteRow("n2", 2, R"("title":"again")"))},
          {upsert("notes", "n2", noteRow("n2", 3)), upsert("deletedNotes", "n3", R"({"deletedAt":4})")},
          {upsert("notes", "n3", noteRow("n3", 5)), removal("notes", "n1")},
          {upsert("notes", "n1", noteRow("n1", 6))}}},
        {"ids that differ only canonically name one row",
         R"({"notes":[)" + noteRow("caf\xc3\xa9", 5) + "," + noteRow("n1", 5) + "]}",
         nullptr,
         {{upsert("notes", "cafe\xcc\x81", noteRow("cafe\xcc\x81", 6))},
          {upsert("notes", "n\xc3\xa9", noteRow("n\xc3\xa9", 1))},
          {upsert("notes", "ne\xcc\x81", noteRow("ne\xcc\x81", 2)), removal("notes", "caf\xc3\xa9")},
          {upsert("notes", "caf\xc3\xa9", noteRow("caf\xc3\xa9", 7))}}},
        {"a row that does not read, replaced after a later row joined",
         R"({"notes":[{"id":"n0","updatedAt":1},)" + noteRow("n1", 5) + "," + noteRow("n2", 5) + "]}",
         nullptr,
         {{upsert("notes", "n3", noteRow("n3", 1))},
          {upsert("notes", "n0", noteRow("n0", 2)), upsert("notes", "n2", R"({"updatedAt":6})")},
          {removal("notes", "n2")}}},
        {"an absent attachment list that a removal leaves absent",
         R"({"notes":[)" + noteRow("n1", 5) + "]}",
         nullptr,
         {{removal("attachments", "a1")}}},
        {"an absent attachment list that a row makes present",
         R"({"notes":[)" + noteRow("n1", 5) + "]}",
         nullptr,
         {{upsert("attachments", "a1", attachment)}}},
        {"the last attachment removed",
         R"({"attachments":[)" + attachment + "]}",
         nullptr,
         {{removal("attachments", "a1")}}},
        {"an attachment row that does not read, replaced by one that does",
         R"({"attachments":[{"id":"a1","updatedAt":1}]})",
         nullptr,
         {{upsert("attachments", "a1", attachment)}}},
        {"rows of a collection this build does not know",
         R"({"habits":[{"id":"h1","updatedAt":1}],"zeta":1})",
         nullptr,
         {{upsert("habits", "h2", R"({"updatedAt":2})"), upsert("zeta", "z", R"({"updatedAt":2})")},
          {upsert("deletedHabits", "h1", R"({"deletedAt":3})")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VaultSnapshot local = vaultOf(c.vault);
        if (c.shape) c.shape(local);
        VaultRecordSync::PageMerge rowByRow(local);
        // Both merges start from the same vault, already shaped, and differ only in the form asked
        // for.
        VaultRecordSync::PageMerge wholeDocument(local, VaultRecordSync::PageMerge::Form::wholeDocument);
        for (const std::vector<VaultRecord>& page : c.pages) {
            const VaultRecordSync::PageKeys rows = rowByRow.apply(page);
            const VaultRecordSync::PageKeys whole = wholeDocument.apply(page);
            EXPECT_EQ(keysText(rows.applied), keysText(whole.applied));
            EXPECT_EQ(keysText(rows.keptLocal), keysText(whole.keptLocal));
        }
        const VaultSnapshot rows = std::move(rowByRow).take();
        const VaultSnapshot whole = std::move(wholeDocument).take();
        EXPECT_EQ(rows.toJSONText(), whole.toJSONText());
        // The optional tells an absent attachment list from one that is present but empty, a
        // difference the row keys do not show.
        EXPECT_EQ(rows.attachments.has_value(), whole.attachments.has_value());
        EXPECT_EQ(rows.revision, whole.revision);
    }
}

TEST(PulledRecordsTest, AVaultOrPayloadThatJSONTextCannotCarryFailsThePage) {
    // This vault is built in code because JSON text has no way to write infinity, so it could not
    // come from vaultOf.
    VaultSnapshot withInfinity;
    withInfinity.people.push_back(JSONObject{{"id", "p"}, {"n", std::numeric_limits<double>::infinity()}});
    // The page is empty and the merge still throws, so the local vault itself has to be
    // expressible as JSON text, whatever the page contains.
    const auto vaultError = errorOf<JSONEncodeError>([&] { (void)VaultRecordSync::merge({}, withInfinity); });
    ASSERT_TRUE(vaultError);
    EXPECT_EQ(vaultError->kind(), JSONEncodeError::Kind::nonFiniteNumber);

    VaultRecord notANumber = upsert("emails", "a", R"({"id":"a"})");
    // The bad number is set on the finished payload, since a NaN cannot be written in the text
    // given to upsert. It shows that a payload is checked just as the local vault is.
    notANumber.payload->objectValue()->set("updatedAt", std::numeric_limits<double>::quiet_NaN());
    const auto payloadError = errorOf<JSONEncodeError>([&] { (void)VaultRecordSync::merge({notANumber}, {}); });
    ASSERT_TRUE(payloadError);
    EXPECT_EQ(payloadError->kind(), JSONEncodeError::Kind::nonFiniteNumber);

    // A row as deep as JSON text allows on its own no longer fits once it
    // sits in a list of the document.
    JSONValue deep = JSONValue(JSONObject{});
    // The starting object is the first level and the loop adds kMaxJSONDepth - 1 around it, so the
    // value is exactly as deep as allowed. The check below confirms that it is still valid by
    // itself.
    for (std::size_t depth = 1; depth < kMaxJSONDepth; ++depth) deep = JSONValue(JSONObject{{"d", std::move(deep)}});
    ASSERT_TRUE(deep.survivesJSONText());
    VaultRecord tooDeep{"emails", "a"};
    tooDeep.payload = deep;
    // In the document the row sits inside a list, which sits inside the root object, so the depth
    // goes over the limit. This failure is a parse error, unlike the two above, which are encode
    // errors; a caller that handles only one type would miss the other.
    const auto depthError = errorOf<JSONParseError>([&] { (void)VaultRecordSync::merge({tooDeep}, {}); });
    ASSERT_TRUE(depthError);
    EXPECT_EQ(depthError->kind(), JSONParseError::Kind::tooDeep);
}

TEST(PulledRecordsTest, AdoptingKeepsOnlyTheReplacedConfigurationAndSettings) {
    // The configuration is placed inside the settings, and there are also an old row and a
    // revision of 9 that must not carry over.
    VaultSnapshot replaced =
        vaultOf(std::string(R"({"revision":9,"emails":[{"id":"old"}],"settings":{"weekStart":"monday","vault":)") +
                kVaultConfig + "}}");
    replaced.vault.reset();  // the configuration kept in the settings counts
    // adopting builds the vault from the page alone: the old email is gone and the revision starts
    // again at 0. From the replaced vault come only the configuration, found here in the settings,
    // and the settings themselves.
    const VaultSnapshot adopted = VaultRecordSync::adopting({upsert("emails", "new", R"({"id":"new"})")}, replaced);
    EXPECT_EQ(memberText(adopted, "emails"), R"([{"id":"new"}])");
    EXPECT_EQ(adopted.revision, 0);
    ASSERT_TRUE(adopted.vault);
    EXPECT_EQ(adopted.vault->passphraseSalt, "c2FsdA==");
    EXPECT_EQ(adopted.settings.weekStart, "monday");
    // The same page merged into the same vault keeps revision 9, which shows that the 0 above
    // comes from adopting and not from the page.
    EXPECT_EQ(VaultRecordSync::merging({upsert("emails", "new", R"({"id":"new"})")}, replaced).revision, 9);
}

TEST(PulledRecordsTest, DeletionListsMapToTheCollectionsTheyDeleteFrom) {
    const auto& lists = RecordChanges::tombstones();
    // The 15 lists include the one for brains. The reverse map has 14, because brain deletions
    // keep no list and so there is none to look up. A new deletion list changes both counts.
    EXPECT_EQ(lists.size(), 15u);
    EXPECT_EQ(lists.at("deletedMailMessages"), "emails");
    EXPECT_EQ(lists.at(std::string(RecordChanges::brainTombstone)), "brains");
    const auto& byCollection = VaultRecordSync::tombstoneKeyByCollection();
    EXPECT_EQ(byCollection.size(), 14u);
    EXPECT_FALSE(byCollection.contains("brains"));
    // Each collection leads to a list that leads back to it, so no two collections share one. With
    // 14 entries here and brains accounted for apart, the two maps cover the same lists. A list
    // missing from the first map makes at throw and fails the test.
    for (const auto& [collection, list] : byCollection) EXPECT_EQ(lists.at(list), collection);
}

TEST(PulledRecordsTest, RecordTimesReadNumbersAndFlagsOnly) {
    // Values and expectations are matched by index, and the loop takes its bound from this array,
    // so both have to grow together.
    const JSONValue values[] = {JSONValue(5.5), JSONValue(-2), JSONValue(true),       JSONValue(false),
                                JSONValue("5"), JSONValue(),   JSONValue(JSONArray{})};
    // Flags read as 1 and 0. The string "5" is not parsed, and like null and an array it gives no
    // time at all, which is distinct from time 0.
    const std::optional<double> expected[] = {5.5, -2, 1, 0, std::nullopt, std::nullopt, std::nullopt};
    for (std::size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(RecordChanges::doubleValue(&values[i]), expected[i]) << toJSONText(values[i]);
    }
    // A null pointer is accepted, so the result of find can be passed on directly when a row has
    // no such member.
    EXPECT_EQ(RecordChanges::doubleValue(nullptr), std::nullopt);
    // A colon inside the id is not escaped, so a key cannot be split at its last colon to get the
    // id back.
    EXPECT_EQ(RecordChanges::key("notes", "a:b"), "notes:a:b");
}

}  // namespace
}  // namespace vevu
