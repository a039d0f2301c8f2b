/*
 * Checks how the saved state of the record sync is read from JSON and written back, and the rules
 * the state and its refusals follow. Most tests go through `read` and `written`, so they cover the
 * text as it would be stored and not just the fields in memory. One full state and one with only
 * the required keys mark the two ends, and a table of unreadable texts covers the failures between
 * them. The remaining tests set fields directly to check re-reading, equality and how long a
 * refusal holds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/JSONErrors.hpp"
#include "model/JSONWriter.hpp"
#include "support/ErrorFixtures.hpp"
#include "sync/RecordSyncState.hpp"

namespace {

using vevu::JSONDecodeError;
using vevu::JSONValue;
using vevu::RecordSyncState;
using vevu::RefusedRecord;
using vevu::fixtures::errorOf;

// Parsing and decoding both happen here, so either can throw. A test about decoding has to pass
// text that is valid JSON.
RecordSyncState read(std::string_view text) { return RecordSyncState::fromJSON(JSONValue::parse(text)); }

std::string written(const RecordSyncState& state) { return vevu::toJSONText(state.toJSON()); }

// Gives the keys in the order the object holds them, which is what makes the order of writing
// testable. `json` must be an object, since the result of `objectValue` is dereferenced unchecked.
std::vector<std::string> keysOf(const JSONValue& json) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : *json.objectValue()) keys.push_back(key);
    return keys;
}

// Gives a value to every optional field, so that one lost in writing or reading shows up in the
// comparison. A field added to the state belongs here too. The blob ids are given in reverse order
// to make the sorting visible, and the time ends in .5 to show that fractions survive.
RecordSyncState fullState() {
    RecordSyncState state =
        RecordSyncState::make(vevu::SyncedRowFiles::SyncedRows{{"notes:n1", "h1"}, {"vault:vault", "h2"}},
                              {"att-2", "att-1"}, 1700000000123.5, true);
    state.refusedRecords = {{{"notes:big", RefusedRecord{"h9", 1700000000000, "42"}}}};
    state.blobFailedAt = {{{"att-1", 1699999999000}}};
    // The field is optional, so it needs an empty value before `record` can be called through it.
    state.blobFetch = vevu::BlobFetchBackoff{};
    state.blobFetch->record({"pfile-1"}, {}, 1700000000000, false);
    state.reread = 2;
    return state;
}

TEST(RecordSyncStateJSON, EveryFieldSurvivesTheFileInFieldOrder) {
    const RecordSyncState state = fullState();
    const JSONValue json = state.toJSON();
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"syncedRows", "serverBlobIds", "syncedAt", "rebased",
                                                      "refusedRecords", "blobFailedAt", "blobFetch", "reread"}));
    // The set is written sorted, so one state always gives one text.
    EXPECT_EQ(vevu::toJSONText(*json.find("serverBlobIds")), R"(["att-1","att-2"])");
    EXPECT_EQ(vevu::toJSONText(*json.find("refusedRecords")),
              R"({"notes:big":{"hash":"h9","at":1700000000000,"build":"42"}})");
    // The comparison goes through text and back, so it also covers how numbers are printed and
    // parsed.
    EXPECT_EQ(read(written(state)), state);
}

// Only `serverBlobIds`, `syncedAt` and `rebased` are required. An optional field without a value
// is left out of the text altogether, not written as null, so reading and writing this state adds
// no keys.
TEST(RecordSyncStateJSON, TheLeastStateReadsWithEveryOptionalAbsentAndWritesBackTheSameKeys) {
    const RecordSyncState state = read(R"({"serverBlobIds": [], "syncedAt": 0, "rebased": false})");
    EXPECT_FALSE(state.syncedRows);
    EXPECT_FALSE(state.refusedRecords);
    EXPECT_FALSE(state.blobFailedAt);
    EXPECT_FALSE(state.blobFetch);
    EXPECT_FALSE(state.reread);
    EXPECT_TRUE(state.needsReread());
    EXPECT_EQ(written(state), R"({"serverBlobIds":[],"syncedAt":0,"rebased":false})");
}

// An empty map is written as `{}` and an absent one not at all, and the two must not be merged.
// The push fills an absent table of synced rows from the vault without sending them, but sends
// what a present table lacks. The unknown key `extra` is ignored on reading and is gone after
// writing.
TEST(RecordSyncStateJSON, AbsentAndEmptyStayApart) {
    const RecordSyncState state =
        read(R"({"syncedRows": {}, "serverBlobIds": [], "syncedAt": 0, "rebased": false, "refusedRecords": {},
                 "blobFailedAt": {}, "blobFetch": {"misses": {}}, "reread": null, "extra": 5})");
    ASSERT_TRUE(state.syncedRows);
    EXPECT_TRUE(state.syncedRows->empty());
    ASSERT_TRUE(state.refusedRecords);
    ASSERT_TRUE(state.blobFailedAt);
    ASSERT_TRUE(state.blobFetch);
    EXPECT_FALSE(state.reread);  // null reads as absent
    EXPECT_NE(state, read(R"({"serverBlobIds": [], "syncedAt": 0, "rebased": false})"));
    EXPECT_EQ(written(state), R"({"syncedRows":{},"serverBlobIds":[],"syncedAt":0,"rebased":false,"refusedRecords":{},)"
                              R"("blobFailedAt":{},"blobFetch":{"misses":{}}})");
}

// A repeated id is not an error: the three entries are read into a set of two.
TEST(RecordSyncStateJSON, DuplicateBlobIdsCollapse) {
    const RecordSyncState state = read(R"({"serverBlobIds": ["a", "b", "a"], "syncedAt": 1, "rebased": true})");
    EXPECT_EQ(state.serverBlobIds, (vevu::StringSet{"a", "b"}));
}

// One text that cannot be read, with the kind of error it must give. `name` becomes part of the
// test's name, so it has to be unique and made of letters, digits or underscores.
struct Unreadable {
    const char* name;
    const char* text;
    JSONDecodeError::Kind kind;
};

class RecordSyncStateUnreadable : public testing::TestWithParam<Unreadable> {};

TEST_P(RecordSyncStateUnreadable, FailsWithTheDecodeErrorOfItsKey) {
    // The texts are all valid JSON, so the error comes from reading the state and not from the
    // parser.
    const auto error = errorOf<JSONDecodeError>([&] { (void)read(GetParam().text); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), GetParam().kind);
}

// A required key that is missing gives `keyNotFound`, and one that is null gives `valueNotFound`.
// No value is converted: 1 is not taken for true, nor "0" for a number. A fault deep inside, such
// as one refusal without its build, fails the whole state. For `reread`, 2.5 is no whole number,
// and 1e19 is beyond the largest 64-bit signed integer, about 9.22e18.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordSyncStateUnreadable,
    testing::Values(
        Unreadable{"NoBlobIds", R"({"syncedAt": 0, "rebased": false})", JSONDecodeError::Kind::keyNotFound},
        Unreadable{"NullSyncedAt", R"({"serverBlobIds": [], "syncedAt": null, "rebased": false})",
                   JSONDecodeError::Kind::valueNotFound},
        Unreadable{"NoRebased", R"({"serverBlobIds": [], "syncedAt": 0})", JSONDecodeError::Kind::keyNotFound},
        Unreadable{"RebasedAsNumber", R"({"serverBlobIds": [], "syncedAt": 0, "rebased": 1})",
                   JSONDecodeError::Kind::typeMismatch},
        Unreadable{"SyncedAtAsText", R"({"serverBlobIds": [], "syncedAt": "0", "rebased": false})",
                   JSONDecodeError::Kind::typeMismatch},
        Unreadable{"BlobIdNotText", R"({"serverBlobIds": ["a", 1], "syncedAt": 0, "rebased": false})",
                   JSONDecodeError::Kind::typeMismatch},
        Unreadable{"SyncedRowsAsList", R"({"syncedRows": [], "serverBlobIds": [], "syncedAt": 0, "rebased": false})",
                   JSONDecodeError::Kind::typeMismatch},
        Unreadable{"SyncedHashNotText",
                   R"({"syncedRows": {"notes:a": 1}, "serverBlobIds": [], "syncedAt": 0, "rebased": false})",
                   JSONDecodeError::Kind::typeMismatch},
        Unreadable{"RefusedWithoutBuild",
                   R"({"serverBlobIds": [], "syncedAt": 0, "rebased": false,
                       "refusedRecords": {"notes:a": {"hash": "h", "at": 1}}})",
                   JSONDecodeError::Kind::keyNotFound},
        Unreadable{"FailedAtAsText",
                   R"({"serverBlobIds": [], "syncedAt": 0, "rebased": false, "blobFailedAt": {"a": "1"}})",
                   JSONDecodeError::Kind::typeMismatch},
        Unreadable{"BlobFetchWithoutMisses",
                   R"({"serverBlobIds": [], "syncedAt": 0, "rebased": false, "blobFetch": {}})",
                   JSONDecodeError::Kind::keyNotFound},
        Unreadable{"RereadAsText", R"({"serverBlobIds": [], "syncedAt": 0, "rebased": false, "reread": "2"})",
                   JSONDecodeError::Kind::typeMismatch},
        // A re-read version must be a whole number that fits: anything else
        // is as unreadable as a value of the wrong type.
        Unreadable{"RereadFractional", R"({"serverBlobIds": [], "syncedAt": 0, "rebased": false, "reread": 2.5})",
                   JSONDecodeError::Kind::dataCorrupted},
        Unreadable{"RereadBeyondRange", R"({"serverBlobIds": [], "syncedAt": 0, "rebased": false, "reread": 1e19})",
                   JSONDecodeError::Kind::dataCorrupted},
        Unreadable{"NotAnObject", R"([])", JSONDecodeError::Kind::typeMismatch}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(RecordSyncState, NeedsAReReadBelowTheCurrentVersion) {
    // The version in force is 2. An absent version counts as older, while 3, a higher one, asks
    // for nothing. Raising the version in the code moves the line between the third and fourth
    // rows.
    const std::vector<std::pair<std::optional<std::int64_t>, bool>> cases = {
        {std::nullopt, true}, {0, true}, {1, true}, {2, false}, {3, false}};
    for (const auto& [reread, needs] : cases) {
        RecordSyncState state;
        state.reread = reread;
        EXPECT_EQ(state.needsReread(), needs) << (reread ? std::to_string(*reread) : "absent");
    }
    // An integral number written as a fraction reads as the whole number.
    EXPECT_FALSE(read(R"({"serverBlobIds": [], "syncedAt": 0, "rebased": false, "reread": 2.0})").needsReread());
}

TEST(RecordSyncState, EqualityComparesContentsNotOrder) {
    RecordSyncState a = RecordSyncState::make(std::nullopt, {"x", "y", "z"}, 5, true);
    RecordSyncState b = RecordSyncState::make(std::nullopt, {"z", "y", "x"}, 5, true);
    EXPECT_EQ(a, b);
    b.reread = 2;
    EXPECT_NE(a, b);
    // NaN is unequal even to itself, and the state inherits that from its time. The time is set
    // back to 5 afterwards, so that the last comparison differs only in an empty table against an
    // absent one.
    a.syncedAt = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(a, a);
    a.syncedAt = 5;
    a.syncedRows = vevu::SyncedRowFiles::SyncedRows{};
    EXPECT_NE(a, RecordSyncState::make(std::nullopt, {"x", "y", "z"}, 5, true));
}

TEST(RefusedRecord, HoldsOnlyTheSameRowFromTheSameBuildForADay) {
    const RefusedRecord refused{"h1", 1000, "42"};
    struct Case {
        std::optional<std::string> hash;
        double now;
        const char* build;
        bool holds;
    };
    // A refusal holds only if the hash, the build and the time all agree. Made at 1000, it still
    // holds at 1000 + `retryAfter` - 1 and is over at 1000 + `retryAfter`. A row without a hash is
    // never held, even at the moment of the refusal.
    const std::vector<Case> cases = {
        {std::nullopt, 1000, "42", false},
        {"h1", 1000, "42", true},
        {"h1", 1000 + RefusedRecord::retryAfter - 1, "42", true},
        {"h1", 1000 + RefusedRecord::retryAfter, "42", false},
        {"h2", 1000, "42", false},
        {"h1", 1000, "43", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refused.holds(c.hash, c.now, c.build), c.holds) << c.hash.value_or("absent") << " " << c.now;
    }
}

}  // namespace
