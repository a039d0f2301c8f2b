/*
 * Builds request bodies and compares their JSON: MembersBody is the outer object, and snapshotBody
 * turns a VaultSnapshot into the object that goes under its "snapshot" key. The tests fix which
 * keys are written and in what order, which values in the rows are dropped or overwritten, and how
 * odd rows come through. snapshotBody takes the rows, the shared id, the revision, the key epoch
 * and the time, in that order. A value JSON cannot hold is reported only later, when toJSONText
 * writes the whole body.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "SharedFixtures.hpp"
#include "model/JSONWriter.hpp"
#include "shared/SharedBrainInvites.hpp"

namespace vevu {
namespace {

using SharedBrainInvites::MembersBody;
using SharedBrainInvites::snapshotBody;
using SharedBrainInvites::Wrap;

// Keys come back in the order the object iterates them, so comparing the result with a list checks
// order as well as presence. The value must be an object, because the result of objectValue() is
// dereferenced unchecked.
std::vector<std::string> keysOf(const JSONValue& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : *object.objectValue()) keys.push_back(key);
    return keys;
}

// The order matters twice: it is compared with the body's own key order, and the first three
// entries are the single values while the rest, from index 3 on, are lists. A new single value
// belongs before "brains", and the loop that starts at 3 has to move with it.
const std::vector<std::string> snapshotKeys = {
    "revision",     "updatedAt",    "keyEpoch",           "brains",   "notes",          "tags", "todos", "attachments",
    "deletedNotes", "deletedTodos", "deletedAttachments", "comments", "deletedComments"};

// The empty body is compared as text, so a missing snapshot has to appear as null and an unset
// epoch as 0 rather than being left out.
TEST(MembersBody, WritesItsSixKeysInOrderEvenWhenEmpty) {
    const MembersBody empty;
    EXPECT_EQ(toJSONText(empty.toJSON()),
              R"({"memberEmails":[],"wraps":[],"snapshot":null,"keyEpoch":0,"files":"staged","resealId":""})");

    const BrainKeyWrap wrap = BrainKeyWrap::fromJSON(JSONValue::parse(fixtures::wrapText()));
    const MembersBody body{.memberEmails = {"m@x.org", "i@x.org"},
                           .wraps = {Wrap{.accountId = "o1", .wrap = wrap}, Wrap{.accountId = "i1", .wrap = wrap}},
                           .snapshot = snapshotBody(VaultSnapshot::empty(), "s1", 8, 5, 1000),
                           .keyEpoch = 5,
                           .resealId = "reseal-1"};
    // Going through text and back checks the order that is really written, not just the order held
    // in memory.
    const JSONValue written = JSONValue::parse(toJSONText(body.toJSON()));
    EXPECT_EQ(keysOf(written),
              (std::vector<std::string>{"memberEmails", "wraps", "snapshot", "keyEpoch", "files", "resealId"}));
    // The body above never sets files, so "staged" comes from the default.
    EXPECT_EQ(*written.find("files"), JSONValue("staged"));
    EXPECT_EQ(*written.find("keyEpoch"), JSONValue(5));
    const JSONArray& wraps = *written.find("wraps")->arrayValue();
    // Stops the test here on a wrong count, since wraps[0] and wraps[1] are indexed below.
    ASSERT_EQ(wraps.size(), 2u);
    EXPECT_EQ(keysOf(wraps[0]), (std::vector<std::string>{"accountId", "wrap"}));
    EXPECT_EQ(*wraps[1].find("accountId"), JSONValue("i1"));
    EXPECT_EQ(keysOf(*wraps[1].find("wrap")), (std::vector<std::string>{"v", "alg", "epk", "iv", "data"}));
}

TEST(SnapshotBody, HoldsExactlyTheSharedListsCleanedOfThisDevicesState) {
    const VaultSnapshot rows = VaultSnapshot::fromJSONText(fixtures::sharedRowsText());
    // The time has a fraction on purpose: 1700000000123.9 must go out as 1700000000123.
    const JSONValue body = snapshotBody(rows, "s1", 8, 3, 1700000000123.9);
    EXPECT_EQ(keysOf(body), snapshotKeys);
    EXPECT_EQ(*body.find("revision"), JSONValue(8));
    EXPECT_EQ(*body.find("updatedAt"), JSONValue(1700000000123.0));
    EXPECT_EQ(*body.find("keyEpoch"), JSONValue(3));

    const JSONValue& brain = (*body.find("brains")->arrayValue())[0];
    // The keys must be absent, not null, since find gives nullptr only for a missing key. The
    // brain row loses its own keyEpoch while the body keeps one at its top level.
    for (const char* key : {"sharedRole", "sharedToken", "sharedRevision", "keyEpoch", "pinned"}) {
        EXPECT_EQ(brain.find(key), nullptr) << key;
    }
    EXPECT_EQ(*brain.find("sharedId"), JSONValue("s1"));
    EXPECT_EQ(*brain.find("name"), JSONValue("Garden"));
    const JSONValue& note = (*body.find("notes")->arrayValue())[0];
    EXPECT_EQ(note.find("pinned"), nullptr);
    EXPECT_NE(note.find("title"), nullptr);
    const JSONValue& attachment = (*body.find("attachments")->arrayValue())[0];
    EXPECT_EQ(attachment.find("data"), nullptr);
    EXPECT_NE(attachment.find("filename"), nullptr);
    // Rows the service keeps as they are, the assignee of a todo included.
    const JSONValue document = rows.toJSON();
    // Both finds are dereferenced, so the fixture rows must hold all seven of these lists.
    for (const char* key :
         {"tags", "todos", "deletedNotes", "deletedTodos", "deletedAttachments", "comments", "deletedComments"}) {
        EXPECT_EQ(*body.find(key), *document.find(key)) << key;
    }
    EXPECT_EQ(*(*body.find("todos")->arrayValue())[0].find("assigneeAccountId"), JSONValue("acct-me"));
}

TEST(SnapshotBody, SendsEveryListEvenWhenTheRowsLackIt) {
    VaultSnapshot rows = VaultSnapshot::empty();
    // A value of the wrong type under a list key counts as no list: the text is replaced by [] in
    // the body.
    rows.extras.set("comments", JSONValue("not a list"));
    rows.extras.set("people", JSONArray{JSONValue("private")});  // never sent
    // People are set both as an extra and in the field, and the exact key comparison below shows
    // that neither way reaches the body.
    rows.people = JSONArray{JSONObject{{"id", "person-1"}}};
    const JSONValue body = snapshotBody(rows, "s1", 1, 1, 0);
    EXPECT_EQ(keysOf(body), snapshotKeys);
    // Starts at 3 to skip revision, updatedAt and keyEpoch, which are not lists.
    for (std::size_t i = 3; i < snapshotKeys.size(); ++i) {
        EXPECT_EQ(*body.find(snapshotKeys[i]), JSONValue(JSONArray{})) << snapshotKeys[i];
    }
}

TEST(SnapshotBody, PutsTheSharedIdOnEveryBrainAndLeavesOtherValuesAlone) {
    VaultSnapshot rows = VaultSnapshot::fromJSONText(
        R"({"brains":[{"id":"b1","name":"A","createdAt":1,"sharedId":"other"},{"id":"b2","name":"B","createdAt":1}],)"
        R"("todos":[7,"x",{"id":"t1"}],"attachments":[{"id":"a1","noteId":"n1","filename":null,"data":"inline"}]})");
    const JSONValue body = snapshotBody(rows, "s1", 1, 1, 0);
    for (const JSONValue& brain : *body.find("brains")->arrayValue())
        EXPECT_EQ(*brain.find("sharedId"), JSONValue("s1"));
    EXPECT_EQ(*body.find("todos"), JSONValue::parse(R"([7,"x",{"id":"t1"}])"));
    EXPECT_EQ(*body.find("attachments"), JSONValue::parse(R"([{"id":"a1","noteId":"n1","filename":null}])"));
}

// The negative case tells cutting from rounding down: -2.5 gives -2, where a floor would give -3.
// The 5.9 case rules out rounding to the nearest, which would give 6.
TEST(SnapshotBody, CutsTheTimeTowardZero) {
    const std::vector<std::pair<double, double>> cases = {
        {1700000000123.999, 1700000000123}, {5.9, 5}, {0.5, 0}, {-2.5, -2}, {42, 42}};
    for (const auto& [now, sent] : cases) {
        EXPECT_EQ(*snapshotBody(VaultSnapshot::empty(), "s1", 1, 1, now).find("updatedAt"), JSONValue(sent)) << now;
    }
}

TEST(SnapshotBody, RowsThatCannotBeWrittenStopTheBodyBeforeItIsSent) {
    // A row list lost to one unwritable number would replace the brain's
    // content on the service with nothing; the body keeps the rows so that
    // writing it fails instead.
    VaultSnapshot rows = VaultSnapshot::fromJSONText(fixtures::sharedRowsText());
    // NaN has no form in JSON, so this one number makes the list unwritable.
    rows.extras.set("comments",
                    JSONArray{JSONObject{{"id", "comment-1"}, {"at", std::numeric_limits<double>::quiet_NaN()}}});
    // snapshotBody runs outside errorOf, so it has to accept the NaN without throwing; only the
    // writing below may fail.
    MembersBody body{.memberEmails = {},
                     .wraps = {},
                     .snapshot = snapshotBody(rows, "s1", 8, 3, 1000),
                     .keyEpoch = 3,
                     .resealId = "r"};
    EXPECT_EQ(body.snapshot.find("brains")->arrayValue()->size(), 1u);
    EXPECT_EQ(body.snapshot.find("notes")->arrayValue()->size(), 1u);
    const std::optional<JSONEncodeError> error =
        fixtures::errorOf<JSONEncodeError>([&] { (void)toJSONText(body.toJSON()); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), JSONEncodeError::Kind::nonFiniteNumber);
}

}  // namespace
}  // namespace vevu
