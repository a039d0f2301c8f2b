// The record push against the fake service: what is sent and held, the
// page limits, refusals, conflicts and their limit, "legacy" answers, rate
// limits, and what a failed push leaves.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "RecordPushFixture.hpp"
#include "identity/IdentityClientError.hpp"
#include "model/JSONErrors.hpp"
#include "support/ErrorFixtures.hpp"
#include "sync/RecordSyncError.hpp"

namespace vevu::fixtures {
namespace {

using recordsync::attachmentRow;
using recordsync::noteRow;
using recordsync::vaultOf;
using Strings = std::vector<std::string>;
using Pages = std::vector<Strings>;
using E = IdentityClientError;

// A vault at `revision` with notes n0 .. n<count - 1>, each updated at 10.
VaultSnapshot vaultOfNotes(int count, std::int64_t revision = 0, std::string_view more = "") {
    // `more` goes into the text as raw JSON after the notes array, so it must be empty or begin
    // with a comma and a key, as in `,"brains":[...]`. With count 2 and revision 4 the vault is
    // read from `{"revision":4,"notes":[n0,n1]}`; with count 0 the array is empty.
    std::string rows;
    for (int i = 0; i < count; ++i) rows += (rows.empty() ? "" : ",") + noteRow("n" + std::to_string(i), 10);
    return vaultOf(R"({"revision":)" + std::to_string(revision) + R"(,"notes":[)" + rows + "]" + std::string(more) +
                   "}");
}

// The ids of the log's records (each key's latest), in log order.
Strings pushedIds(const JSONArray& records) {
    // The id's text is dereferenced without a check, so a record with no textual id must not be
    // passed in. Ids leave out the collection, so two records of different collections can show up
    // as the same id twice.
    Strings ids;
    for (const JSONValue& record : records) ids.push_back(*record.find("id")->stringValue());
    return ids;
}

// Shortens the calls to the engine for the tests below. Both helpers go through the same `engine`,
// so a clock, build, page limit or sleep that a test sets beforehand applies to its next push as
// well.
class RecordPush : public RecordPushTest {
protected:
    // By default no blobs are uploaded, no files are on disk, and the stop token has no source
    // behind it, so it can never ask for a stop. Tests name only the arguments they are about.
    [[nodiscard]] std::optional<RecordSyncResult> push(const VaultSnapshot& snapshot, const RecordSyncState& state,
                                                       bool uploadingBlobs = false, const StringSet& filesOnDisk = {},
                                                       std::stop_token stop = {}) const {
        return engine.push(snapshot, state, uploadingBlobs, filesOnDisk, std::move(stop));
    }

    // The state a push of `result` leaves, pushed again: what it still sends.
    [[nodiscard]] Pages pagesOfNextPush(const RecordSyncResult& result) {
        // Only the captured requests are cleared, not the records the service already took, so the
        // pages returned are those of the second push alone. The check on `again` keeps a vault
        // kept whole, which also writes nothing, from passing as a push with nothing left to send.
        fake().clearRequests();
        const auto again = push(result.snapshot, result.state);
        EXPECT_TRUE(again);
        return writtenPages();
    }
};

// The vault has an attachment with its bytes in the row and uploading is switched on, so there is
// both a blob and rows to send. That neither goes out shows that the legacy answer is acted on
// before the upload pass and before the first write.
TEST_F(RecordPush, AVaultKeptWholeGivesNoResultAndTouchesNothing) {
    fake().setFlag("records.legacy", true);
    RecordSyncState state = settledState();
    EXPECT_EQ(push(vaultOf(R"({"attachments":[)" + attachmentRow("a1", "n0") + "]}"), state, true), std::nullopt);
    EXPECT_TRUE(writtenPages().empty());
    EXPECT_TRUE(blobUploads().empty());
}

// The state starts with no table at all, which is not the same as an empty one: the vault's rows
// are taken as already synced and fill the table instead of being sent. The clock is moved so that
// `syncedAt` can only have come from this push.
TEST_F(RecordPush, NothingPendingWritesNothingAndSeedsTheTableWhenItHasNone) {
    const VaultSnapshot vault = vaultOfNotes(2, 4);
    RecordSyncState state = RecordSyncState::make(std::nullopt, {}, 0, true);
    // The refused key names a row this vault does not have. The push drops it, and since no other
    // refusal is left, the field must end up absent rather than as an empty map.
    state.refusedRecords = std::map<std::string, RefusedRecord>{{"notes:gone", {"h", 1, "7"}}};
    clock = kStart + 5;

    const auto result = push(vault, state);

    ASSERT_TRUE(result);
    EXPECT_TRUE(writtenPages().empty());
    EXPECT_EQ(result->state.syncedRows, RecordChanges::hashes(vault)) << "seeded with every row";
    EXPECT_EQ(result->state.syncedAt, kStart + 5);
    EXPECT_EQ(result->state.refusedRecords, std::nullopt);
    EXPECT_TRUE(result->heldRows.empty());
    EXPECT_EQ(result->snapshot.revision, 4);
    EXPECT_EQ(result->snapshot.notes, vault.notes);
    EXPECT_FALSE(result->unchanged);
}

// Fifty-one pending rows make a page of 50 and a page of 1. The fake raises its revision by one
// for each record, so the result ends at 51 and not at the 50 reached after the first page;
// keeping the earlier number would leave the vault behind its own writes.
TEST_F(RecordPush, PendingRowsGoInPagesOfFiftyAndTheTableTakesTheSentHashes) {
    // Fifty notes and the settings row.
    const VaultSnapshot vault = vaultOfNotes(50);
    const auto result = push(vault, settledState());
    ASSERT_TRUE(result);
    const Pages pages = writtenPages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].size(), 50u);
    EXPECT_EQ(pages[1].size(), 1u);
    EXPECT_EQ(logRecords().size(), 51u);
    EXPECT_EQ(result->snapshot.revision, 51) << "the revision of the last accepted page";
    EXPECT_EQ(result->state.syncedRows, RecordChanges::hashes(vault));
    EXPECT_EQ(result->state.syncedAt, kStart);
    EXPECT_TRUE(pagesOfNextPush(*result).empty());

    // Removing a brain sends its removal and its deletion record; the
    // state forgets it once the page is taken.
    startAfresh();
    // The brain must first be sent and recorded in the table, because a removal is found by
    // comparing the table with the vault. The second push therefore starts from the first one's
    // snapshot and state.
    const VaultSnapshot withBrain =
        vaultOfNotes(0, 0, R"(,"brains":[{"id":"b1","name":"Work","color":"#112233","createdAt":1}])");
    const auto first = push(withBrain, settledState());
    ASSERT_TRUE(first);
    VaultSnapshot without = first->snapshot;
    // The vault holds its brains in two lists, and both are emptied so that no trace of b1 is left
    // in it.
    without.brains.clear();
    without.rawBrains.clear();
    // Moving the clock between the pushes tells the time of the deletion apart from the time of
    // the first push.
    clock = kStart + 9;
    const auto second = push(without, first->state);
    ASSERT_TRUE(second);
    // The id appears twice because the page has two records for it, one in `brains` and one in
    // `deletedBrains`. A record is told apart by its collection together with its id.
    EXPECT_EQ(writtenPages().back(), (Strings{"b1", "b1"}));
    EXPECT_FALSE(second->state.syncedRows->contains("brains:b1"));
    // The test never adds a deletion record to the vault: the push makes it and dates it by its
    // own clock. The flag is needed because the check inside the loop would pass unnoticed if no
    // such record were in the log.
    bool tombstone = false;
    for (const JSONValue& record : logRecords()) {
        if (*record.find("collection")->stringValue() == "deletedBrains") {
            tombstone = true;
            EXPECT_EQ(record.find("payload")->find("deletedAt")->numberValue(), kStart + 9);
        }
    }
    EXPECT_TRUE(tombstone);
}

TEST_F(RecordPush, ARecordTheServiceRefusesAsTooLargeIsHeldForADayFromThisBuild) {
    // One note far larger than the others; the fake takes at most 2000
    // bytes a record.
    fake().setFlag("records.maxRecordBytes", 2000);
    const std::string pad(3000, 'x');
    const VaultSnapshot vault =
        vaultOf(R"({"notes":[)" + noteRow("big", 10, R"("pad":")" + pad + "\"") + "," + noteRow("n1", 10) + "]}");

    const auto result = push(vault, settledState());

    ASSERT_TRUE(result);
    // A refusal of the page does not settle which record was too large, so its rows go again in
    // smaller pages: the three become {big} and {n1, settings}. Once big is refused alone it is
    // held, and the other two still get through in the same push.
    EXPECT_EQ(writtenPages(), (Pages{{"big", "n1", "settings"}, {"big"}, {"n1", "settings"}}));
    EXPECT_EQ(pushedIds(logRecords()), (Strings{"n1", "settings"}));
    EXPECT_EQ(result->heldRows, Strings{"notes:big"});
    // The refusal is stored with the row's hash, so it applies to this content only. The row also
    // stays out of the synced table; if it were entered there, it would count as sent and never be
    // tried again.
    const std::string bigHash = RecordChanges::hashes(vault).at("notes:big");
    ASSERT_TRUE(result->state.refusedRecords);
    EXPECT_EQ(*result->state.refusedRecords,
              (std::map<std::string, RefusedRecord>{{"notes:big", {.hash = bigHash, .at = kStart, .build = "7"}}}));
    EXPECT_FALSE(result->state.syncedRows->contains("notes:big"));

    struct Case {
        const char* name;
        double after;
        std::string build;
        Pages pages;
    };
    // Every case starts from the same first result, not from the case before it, so each is
    // measured against a refusal made at `kStart`. The hold covers times below `retryAfter`: one
    // unit before it nothing is sent, exactly at it big goes again. A new build sends it at once.
    // Big is the only row still pending, so it makes a page of one, and a refusal of that page
    // leaves nothing to split.
    const std::vector<Case> cases = {
        {"within the day", RefusedRecord::retryAfter - 1, "7", {}},
        {"a day later", RefusedRecord::retryAfter, "7", {{"big"}}},
        {"another build", 0, "8", {{"big"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock = kStart + c.after;
        engine.build = c.build;
        const Pages pages = pagesOfNextPush(*result);
        EXPECT_EQ(pages, c.pages);
    }
}

TEST_F(RecordPush, ARecordPastTheLargestSizeIsHeldAtEveryPushWithoutARefusal) {
    // The padding alone is as long as the limit, so the record is past it once its other fields
    // are added. It appears in no page, which means that the size is judged before sending. No
    // refusal needs storing, since each push can measure the row again.
    const std::string pad(RecordSyncEngine::recordMaxBytes, 'x');
    const VaultSnapshot vault =
        vaultOf(R"({"notes":[)" + noteRow("huge", 10, R"("pad":")" + pad + "\"") + "," + noteRow("n1", 10) + "]}");
    const auto result = push(vault, settledState());
    ASSERT_TRUE(result);
    EXPECT_EQ(writtenPages(), (Pages{{"n1", "settings"}}));
    EXPECT_EQ(result->heldRows, Strings{"notes:huge"});
    EXPECT_EQ(result->state.refusedRecords, std::nullopt);
    EXPECT_TRUE(pagesOfNextPush(*result).empty());
}

TEST_F(RecordPush, AttachmentsWaitForTheirBlobsAndTheirRemovalsGoAtOnce) {
    // a-here has its bytes in the row, a-file in a sealed file; the blob of
    // a-lost the state believes on the service is not there.
    fake().setFlag("records.requireBlobs", true);
    const std::string rows = attachmentRow("a-here", "n0") + "," + attachmentRow("a-file", "n0", 1, std::nullopt) +
                             "," + attachmentRow("a-lost", "n0", 1, std::nullopt);
    const VaultSnapshot vault = vaultOfNotes(1, 0, R"(,"attachments":[)" + rows + "]");
    // The table is replaced by one that knows only a-gone, which the vault no longer has. That
    // makes a-gone a pending removal and every row of the vault a pending write.
    RecordSyncState state = settledState();
    state.serverBlobIds = {"a-lost"};
    state.syncedRows = RecordChanges::Synced{{"attachments:a-gone", "h"}};

    const auto result = push(vault, state, false, {"a-file"});

    ASSERT_TRUE(result);
    // a-here and a-file are left out because this device has their bytes but the service does not
    // yet. a-lost goes, is refused for its missing blob, and the page is sent again without it.
    // The removal of a-gone needs no blob and stays in both pages, after the rows.
    EXPECT_EQ(writtenPages(), (Pages{{"a-lost", "n0", "settings", "a-gone"}, {"n0", "settings", "a-gone"}}));
    EXPECT_EQ(result->heldRows, Strings{"attachments:a-lost"}) << "waiting blobs are not held rows";
    // The service's answer overrides what the state believed. With the id taken out of
    // `serverBlobIds`, a later push no longer counts on that blob being there.
    EXPECT_FALSE(result->state.serverBlobIds.contains("a-lost"));
    ASSERT_TRUE(result->state.refusedRecords);
    EXPECT_TRUE(result->state.refusedRecords->contains("attachments:a-lost"));
    EXPECT_FALSE(result->state.syncedRows->contains("attachments:a-gone"));

    // With the upload pass first, the blobs go up and their rows follow in
    // the same push.
    startAfresh();
    fake().setFlag("records.requireBlobs", true);
    const auto uploaded = push(vault, settledState(), true, {"a-file"});
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(blobUploads(), Strings{"a-here"});
    // Here the state claims no blobs, yet a-lost is still sent: it has no bytes in its row and no
    // file on disk, so there is no upload to wait for. a-file is on disk but not uploaded by this
    // pass, so its row goes on waiting. a-here goes in both pages because its upload came before
    // the first write.
    EXPECT_EQ(writtenPages(), (Pages{{"a-here", "a-lost", "n0", "settings"}, {"a-here", "n0", "settings"}}));
    EXPECT_TRUE(uploaded->state.serverBlobIds.contains("a-here"));
    EXPECT_EQ(uploaded->heldRows, Strings{"attachments:a-lost"});
}

TEST_F(RecordPush, AConflictTakesTheNewerRecordsInAndSendsWhatIsStillPending) {
    // Another device wrote three notes, one of them a row this device
    // changed too, later; pages of one record make the conflict answer
    // carry a cursor.
    appendRecords({recordText("notes", "other-1", noteRow("other-1", 20)),
                   recordText("notes", "n0", noteRow("n0", 5, R"("pinned":true)")),
                   recordText("notes", "other-2", noteRow("other-2", 20))});
    fake().setFlag("records.pageSize", 1);
    const VaultSnapshot vault = vaultOfNotes(2);

    const auto result = push(vault, settledState());

    ASSERT_TRUE(result);
    Strings reads;
    for (const CapturedRequest& request : fake().requests()) {
        if (request.method == "GET" && request.path == "/v1/sync/records") reads.push_back(request.query.value_or(""));
    }
    // The first read finds no cursor to follow. The refused write already brings the first of the
    // three records with it, at one record a page, so two more reads fetch the rest.
    ASSERT_EQ(reads.size(), 3u);
    EXPECT_EQ(reads[0], "after=0") << "the head";
    // After the conflict the pages follow with the refused write's base.
    EXPECT_TRUE(reads[1].starts_with("after=0&cursor=")) << reads[1];
    EXPECT_TRUE(reads[2].starts_with("after=0&cursor=")) << reads[2];
    // n0 is sent again because this device's row, updated at 10, is newer than the other device's,
    // updated at 5. other-1 and other-2 are taken into the vault and the table together, so they
    // do not come back as pending rows.
    EXPECT_EQ(writtenPages(), (Pages{{"n0", "n1", "settings"}, {"n0", "n1", "settings"}}));
    EXPECT_EQ(rowIds(result->snapshot.notes), "n0 n1 other-1 other-2");
    // Three records were in the log before the push and three were accepted in it, which makes 6.
    EXPECT_EQ(result->snapshot.revision, 6);
    EXPECT_EQ(result->state.syncedRows, RecordChanges::hashes(result->snapshot));
    // The log keeps the latest record of each key, so n0 moves from its place between the other
    // two to behind them when it is written again.
    EXPECT_EQ(pushedIds(logRecords()), (Strings{"other-1", "other-2", "n0", "n1", "settings"}));
    EXPECT_TRUE(pagesOfNextPush(*result).empty());
}

TEST_F(RecordPush, EightConflictsInARowAreTakenInAndTheNinthEndsThePush) {
    // These conflicts bring no records and no cursor, so nothing in the vault changes and the same
    // page is simply tried again. What is measured is the count of conflicts alone.
    const auto conflicts = [](int count) {
        return FakeSwitchPlan("/v1/sync/records")
            .method("PUT")
            .count(count)
            .status(409)
            .json(JSONObject{{"conflict", true}, {"records", JSONArray{}}});
    };
    fake().addSwitch(conflicts(8));
    const auto taken = push(vaultOfNotes(1), settledState());
    ASSERT_TRUE(taken);
    // Eight refused writes and the accepted one make nine. In the next part the ninth write is
    // itself refused and ends the push, so the count is nine again, with no tenth attempt.
    EXPECT_EQ(writtenPages().size(), 9u);

    startAfresh();
    fake().addSwitch(conflicts(9));
    const auto error = errorOf<RecordSyncError>([&] { (void)push(vaultOfNotes(1), settledState()); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), RecordSyncError::Kind::keptConflicting);
    EXPECT_STREQ(error->what(), "Another device kept changing the vault. Vevu will try again.");
    EXPECT_EQ(writtenPages().size(), 9u);

    // An accepted page between conflicts starts the count again.
    startAfresh();
    fake().addSwitch(conflicts(8));
    fake().addSwitch(
        FakeSwitchPlan("/v1/sync/records").method("PUT").count(1).status(200).json(JSONObject{{"revision", 0}}));
    fake().addSwitch(conflicts(8));
    EXPECT_TRUE(push(vaultOfNotes(51), settledState()));
}

TEST_F(RecordPush, AConflictWhosePagesNeverEndFailsInsteadOfReadingForever) {
    appendRecords(
        {recordText("notes", "other", noteRow("other", 20)), recordText("notes", "more", noteRow("more", 20))});
    // The conflict answer carries a cursor; every page after it another.
    fake().setFlag("records.pageSize", 1);
    fake().setFlag("records.endlessPages", true);
    engine.pageLimit = 5;
    const auto error = errorOf<RecordSyncError>([&] { (void)push(vaultOfNotes(1), settledState()); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), RecordSyncError::Kind::endlessLog);
    // The head is read without a cursor and is not counted here. At least one counted read shows
    // that the push did follow the conflict's pages, and did not fail at the conflict itself.
    std::size_t reads = 0;
    for (const CapturedRequest& request : fake().requests()) {
        if (request.method == "GET" && request.query && request.query->find("cursor=") != std::string::npos) ++reads;
    }
    EXPECT_GT(reads, 0u);
    EXPECT_LE(reads, 5u) << "no more pages than the limit";
}

TEST_F(RecordPush, ACancelledPushEndsWithTheCancellationAndWritesNothing) {
    std::stop_source stopped;
    stopped.request_stop();
    // Blob uploads are on and three notes are pending, so there would be work at each stage. The
    // stop comes before the first of them: not even the head is read.
    EXPECT_THROW((void)push(vaultOfNotes(3), settledState(), true, {}, stopped.get_token()), RecordSyncCancelled);
    EXPECT_TRUE(fake().requests().empty());

    // Stopped while a rate limit's sleep waits: the write is not made again.
    std::stop_source waiting;
    // This replacement asks for the stop from inside the wait and throws what a stopped sleep
    // throws, so the test takes no real time. The single written page is the one answered with
    // 429.
    engine.sleep = [&](double, std::stop_token) {
        waiting.request_stop();
        throw RecordSyncCancelled();
    };
    fake().addSwitch(FakeSwitchPlan("/v1/sync/records").method("PUT").status(429).header("Retry-After", "1"));
    EXPECT_THROW((void)push(vaultOfNotes(3), settledState(), false, {}, waiting.get_token()), RecordSyncCancelled);
    EXPECT_EQ(writtenPages().size(), 1u);
    EXPECT_TRUE(logRecords().empty());
}

// Sixty notes and the settings row make pages of 50 and 11. `skip(1)` lets the fake take the first
// page itself and answers the second with legacy, so the push has to give up its result after part
// of it was accepted.
TEST_F(RecordPush, LegacyOnAnyPageDiscardsTheWholePush) {
    fake().addSwitch(
        FakeSwitchPlan("/v1/sync/records").method("PUT").skip(1).status(200).json(JSONObject{{"legacy", true}}));
    EXPECT_EQ(push(vaultOfNotes(60), settledState()), std::nullopt);
    EXPECT_EQ(writtenPages().size(), 2u);
    EXPECT_EQ(logRecords().size(), 50u) << "the first page stays on the service";
}

TEST_F(RecordPush, AShortRateLimitIsSleptOutOnceAndAnythingElseFailsThePush) {
    struct Case {
        const char* retryAfter;
        int refusals;
        std::vector<double> sleeps;
        bool fails;
    };
    // A wait of 0.1 is raised to 0.5, and one of 2 is slept as it stands. A second refusal of the
    // same write fails without a second sleep, and a wait of 6 is too long to be slept at all.
    // `sleeps` has to start empty for each case, which is why each begins with `startAfresh`.
    const std::vector<Case> cases = {
        {"2", 1, {2.0}, false},
        {"0.1", 1, {0.5}, false},
        {"2", 2, {2.0}, true},
        {"6", 1, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.retryAfter) + " x" + std::to_string(c.refusals));
        startAfresh();
        fake().addSwitch(FakeSwitchPlan("/v1/sync/records")
                             .method("PUT")
                             .count(c.refusals)
                             .status(429)
                             .header("Retry-After", c.retryAfter));
        if (c.fails) {
            const auto error = identityErrorOf([&] { (void)push(vaultOfNotes(1), settledState()); });
            ASSERT_TRUE(error);
            EXPECT_EQ(error->kind(), E::Kind::rateLimited);
        } else {
            EXPECT_TRUE(push(vaultOfNotes(1), settledState()));
            // One note and the settings row: the write that was refused is made again after the
            // sleep and loses nothing.
            EXPECT_EQ(logRecords().size(), 2u);
        }
        EXPECT_EQ(sleeps, c.sleeps);
    }
}

TEST_F(RecordPush, AFailedPushLeavesTheCallersValuesAndItsPagesAreSentAgain) {
    const VaultSnapshot vault = vaultOfNotes(60);
    const RecordSyncState state = settledState();
    // The copies are taken before the first push, so a change made by any of the failing cases
    // would show, and the later cases really do start from the same values.
    const VaultSnapshot vaultBefore = vault;
    const RecordSyncState stateBefore = state;
    struct Case {
        const char* name;
        FakeSwitchPlan plan;
        E error;
    };
    const std::vector<Case> cases = {
        {"the second page fails",
         FakeSwitchPlan("/v1/sync/records").method("PUT").skip(1).status(500).json(JSONObject{{"error", "Broken."}}),
         E::server("Broken.")},
        {"the second page does not read",
         FakeSwitchPlan("/v1/sync/records").method("PUT").skip(1).status(200).json(JSONObject{{"revision", "fifty"}}),
         E::unreadableAnswer()},
        {"the session ended", FakeSwitchPlan("/v1/sync/records").method("PUT").status(401), E::unauthorized()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        fake().addSwitch(c.plan);
        EXPECT_EQ(errorOf<E>([&] { (void)push(vault, state); }), c.error);
        EXPECT_EQ(vault, vaultBefore);
        EXPECT_EQ(state, stateBefore);
        // The rows count as unsent: the next push sends all of them.
        fake().clearRequests();
        // In the first two cases the service already holds fifty of the rows, but the failed push
        // gave back no state that says so. The caller's table still lacks them, and the first page
        // is full again.
        ASSERT_TRUE(push(vault, state));
        Pages pages = writtenPages();
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(pages.front().size(), 50u);
    }
}

// The push on values handed over writes and gives what the push on the
// caller's values does; a vault kept whole leaves the handed values alone.
TEST_F(RecordPush, AVaultHandedOverIsPushedAsACopiedOneIs) {
    const VaultSnapshot vault = vaultOfNotes(60, 0, R"(,"people":[{"id":"p1","name":"Ann"}])");
    const std::vector<std::pair<const char*, RecordSyncState>> states = {
        {"a settled table", settledState()},
        {"no table yet", RecordSyncState::make(std::nullopt, {}, 0, true)},
    };
    for (const auto& [name, state] : states) {
        SCOPED_TRACE(name);
        startAfresh();
        const auto copied = push(vault, state);
        const Pages copiedPages = writtenPages();
        // The service and the clock are put back so that both pushes meet the same conditions.
        // Without this the second would find the first one's records in the log and could not be
        // compared with it.
        startAfresh();
        // The values given away are copies of their own, because their contents may be moved out
        // during the push while `vault` and `state` are needed again for the next round.
        VaultSnapshot handedVault = vault;
        RecordSyncState handedState = state;
        const auto handed = engine.push(std::move(handedVault), std::move(handedState), false, {});
        ASSERT_TRUE(copied && handed);
        EXPECT_EQ(writtenPages(), copiedPages);
        EXPECT_EQ(handed->snapshot, copied->snapshot);
        EXPECT_EQ(handed->state, copied->state);
        EXPECT_EQ(handed->heldRows, copied->heldRows);
    }

    fake().setFlag("records.legacy", true);
    VaultSnapshot handedVault = vault;
    RecordSyncState handedState = settledState();
    EXPECT_EQ(engine.push(std::move(handedVault), std::move(handedState), false, {}), std::nullopt);
    // `std::move` only allows the values to be taken; it does not empty them. Reading them here is
    // deliberate: the engine must not take anything out of them before it knows that the vault is
    // not kept whole, or the caller would lose its vault with no result in return.
    EXPECT_EQ(handedVault, vault);
    EXPECT_EQ(handedState, settledState());
}

}  // namespace
}  // namespace vevu::fixtures
