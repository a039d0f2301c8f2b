// The download of people's file bytes at the end of a pull, with its
// back-off, against the fake service.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "RecordPullFixture.hpp"
#include "support/BlobFixtures.hpp"

namespace vevu::fixtures {
namespace {

using recordsync::vaultOf;

// A local vault at the log's head (2) whose person lacks the bytes of the
// blob entries `missing` and holds those of "pf-held".
VaultSnapshot vaultLacking(const std::vector<std::string>& missing, std::string_view size = "10") {
    // "pf-held" always opens the list, so each further entry can start with its comma. Its data is
    // a complete envelope, which the fill has to leave as it is.
    std::string files = R"({"id":"pf-held","blob":true,"data":{"v":1,"iv":"aXY=","data":"aGVsZA=="}})";
    for (const std::string& id : missing) {
        // The size is spliced in as bare JSON text and so becomes a number, not a string.
        files += R"(,{"id":")" + id + R"(","blob":true,"size":)" + std::string(size) + "}";
    }
    return vaultOf(R"({"revision":2,"people":[{"id":"p1","updatedAt":1,"files":[)" + files + "]}]}");
}

// The "data" of the person's file entry `id`, or "-".
std::string entryData(const VaultSnapshot& snapshot, std::string_view id) {
    // Expects at least one person, with a "files" list whose entries all have a text id, as
    // vaultLacking builds them; the lookups are dereferenced without a check.
    for (const JSONValue& file : *snapshot.people.front().find("files")->arrayValue()) {
        if (*file.find("id")->stringValue() != id) continue;
        const JSONValue* data = file.find("data");
        return data ? toJSONText(*data) : "-";
    }
    // No entry with this id at all, kept apart from "-", which is an entry that has no data.
    return "?";
}

// Starts each test with two notes in the log, which puts its head at the revision 2 that
// vaultLacking stamps. A pull of such a vault finds no news, so whatever changes comes from the
// fill.
class PersonBlobFill : public RecordPullTest {
protected:
    void SetUp() override {
        RecordPullTest::SetUp();
        appendRecords({recordText("notes", "n1", recordsync::noteRow("n1", 10)),
                       recordText("notes", "n2", recordsync::noteRow("n2", 20))});
    }
};

// A pull without news may still report a change: when bytes were filled in, when a new miss was
// noted, or when an old miss was dropped. The last two change only the back-off in the state, yet
// that state has to be kept, so unchanged must be false for them.
TEST_F(PersonBlobFill, ANoNewsPullIsUnchangedOnlyWhenTheFillDidNothing) {
    const CipherEnvelope sealed = sealedEnvelope(32, 3);
    // Only this blob is on the service. "pf-lost" is not stored, so asking for it ends in a miss.
    storeBlob("pf-on-server", sealed);
    struct Case {
        const char* name;
        std::vector<std::string> missing;
        std::optional<BlobFetchBackoff> backoff;
        bool unchanged;
        bool filled;
        std::size_t requests;
    };
    BlobFetchBackoff waiting;
    // A miss noted 1000 before kStart, recent enough that the pull still holds back and makes no
    // request.
    waiting.record({"pf-lost"}, {}, RecordPullTest::kStart - 1000, false);
    BlobFetchBackoff stale;
    // A miss of an id that no row's vault lacks, so the fill has no reason to remember it.
    stale.record({"pf-gone"}, {}, RecordPullTest::kStart - 1000, false);
    const std::vector<Case> cases = {
        {"nothing missing", {}, std::nullopt, true, false, 0},
        {"bytes downloaded", {"pf-on-server"}, std::nullopt, false, true, 1},
        {"asked and not answered: a miss", {"pf-lost"}, std::nullopt, false, false, 1},
        {"still waiting after a miss", {"pf-lost"}, waiting, true, false, 0},
        {"a miss of a blob no longer missing is dropped", {}, stale, false, false, 0},
        {"too large for a background pass", {"pf-lost"}, std::nullopt, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by all rows, so the requests of earlier rows must go before
        // blobRequests and logReads are counted.
        fake().clearRequests();
        RecordSyncState state = settledState();
        state.blobFetch = c.backoff;
        // The row is recognised by the start of its name, so renaming it would silently give it
        // the small size. With 16777217 the blob is passed over: no request, no miss and an
        // unchanged result.
        const bool tooLarge = std::string_view(c.name).starts_with("too large");
        const VaultSnapshot local = vaultLacking(c.missing, tooLarge ? "16777217" : "10");

        const auto result = pull(local, state);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->unchanged, c.unchanged);
        EXPECT_EQ(result->filledBlobs, c.filled);
        EXPECT_EQ(blobRequests(), c.requests);
        // One read after revision 2 and no more: the log had nothing new, and the fill runs even
        // so.
        EXPECT_EQ(logReads(), std::vector<std::string>{"after=2"});
        // The filled entry holds exactly the stored envelope, the entry that had bytes keeps its
        // own, the id is now known to be on the service, and no back-off is left.
        if (c.filled) {
            EXPECT_EQ(entryData(result->snapshot, "pf-on-server"), toJSONText(sealed.toJSON()));
            EXPECT_EQ(entryData(result->snapshot, "pf-held"), R"({"v":1,"iv":"aXY=","data":"aGVsZA=="})");
            EXPECT_TRUE(result->state.serverBlobIds.contains("pf-on-server"));
            EXPECT_EQ(result->state.blobFetch, std::nullopt);
        }
        if (c.unchanged) {
            EXPECT_EQ(result->snapshot, local);
        }
    }
}

// Five ways for the blob request to bring nothing. In each the pull itself succeeds and merges its
// note, and both ids get a miss that holds back the next request.
TEST_F(PersonBlobFill, MissesAndFailedRequestsWaitAndNeverFailThePull) {
    struct Case {
        const char* name;
        // Without a plan the service answers normally, but it does not have the blobs.
        std::optional<FakeSwitchPlan> plan;
        bool requestFailed;
        std::vector<double> sleeps;
    };
    // A Retry-After of 1 is slept out once, and the second refusal then ends the attempt, hence
    // one sleep. A Retry-After of 60 is not slept at all.
    const std::vector<Case> cases = {
        {"not on the service", std::nullopt, false, {}},
        {"service fails", FakeSwitchPlan("/v1/sync/blobs").count(10).status(500), true, {}},
        {"connection dropped", FakeSwitchPlan("/v1/sync/blobs").count(10).dropBefore(), true, {}},
        {"rate limited twice",
         FakeSwitchPlan("/v1/sync/blobs").count(2).status(429).header("Retry-After", "1"),
         true,
         {1}},
        {"rate limited for long", FakeSwitchPlan("/v1/sync/blobs").status(429).header("Retry-After", "60"), true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        appendRecords({recordText("notes", "n1", recordsync::noteRow("n1", 10))});
        if (c.plan) fake().addSwitch(*c.plan);
        // Each reading of the clock is a second later than the one before.
        engine.now = [this] {
            // Returns the time before moving it on, so the first reading is kStart and the second
            // kStart + 1000. That makes the stamp of a miss show which reading it came from.
            const double at = clock;
            clock += 1000;
            return at;
        };
        const VaultSnapshot local = vaultLacking({"pf-1", "pf-2"});
        const RecordSyncState state = settledState();

        // The log moved on, so the pull is incremental and merges n1.
        VaultSnapshot behind = local;
        // The log's head is 1 after startAfresh and one record, so a vault at 0 has n1 to fetch.
        behind.revision = 0;
        const auto result = pull(behind, state);
        ASSERT_TRUE(result);
        EXPECT_EQ(rowIds(result->snapshot.notes), "n1");
        EXPECT_FALSE(result->filledBlobs);
        EXPECT_EQ(sleeps, c.sleeps);
        ASSERT_TRUE(result->state.blobFetch);
        for (const char* id : {"pf-1", "pf-2"}) {
            SCOPED_TRACE(id);
            const auto miss = result->state.blobFetch->misses.find(id);
            ASSERT_NE(miss, result->state.blobFetch->misses.end());
            // A request that failed says nothing about the blob itself, so its count stays 0 and
            // the flag is set. An answer without the blob counts as one real miss and leaves the
            // flag unset.
            EXPECT_EQ(miss->second.count, c.requestFailed ? 0 : 1);
            EXPECT_EQ(miss->second.requestFailed, c.requestFailed ? std::optional(true) : std::nullopt);
            // Stamped with the clock as read again after the request.
            EXPECT_EQ(miss->second.at, kStart + 1000);
        }
        // The next pull a moment later does not ask again.
        fake().clearRequests();
        // Feeds the first result back in, snapshot and state together. The misses travel in that
        // state, so the wait holds without anything kept in the engine.
        const auto again = pull(result->snapshot, result->state);
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->unchanged);
        EXPECT_EQ(blobRequests(), 0u);
    }
}

}  // namespace
}  // namespace vevu::fixtures
