// The record pull against the fake service: its modes, paging, "legacy"
// answers, rate limits, failures and cancellation, the synced table it
// leaves and the blob ids it learns.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "RecordPullFixture.hpp"
#include "identity/IdentityClientError.hpp"
#include "model/JSONCoding.hpp"
#include "platform/http/HttpExchangeError.hpp"
#include "support/ErrorFixtures.hpp"
#include "sync/RecordSyncError.hpp"

namespace vevu::fixtures {
namespace {

using recordsync::noteRow;
using recordsync::vaultOf;
using Strings = std::vector<std::string>;

// A local vault at `revision` holding one old note of its own.
VaultSnapshot localAt(std::int64_t revision) {
    // The pieces join into one JSON object, so revision 2 gives {"revision":2,"notes":[...]}
    // around the single row. Its id tells the tests whether a pull merged into this vault or
    // replaced its rows.
    return vaultOf(R"({"revision":)" + std::to_string(revision) + R"(,"notes":[)" + noteRow("local", 5) + "]}");
}

class RecordPullModes : public RecordPullTest {};

// Each pull first asks for the head after the local revision, then reads its page from where the
// chosen mode starts. At local revision 2 a rebuild or a re-read therefore logs after=2 and then
// after=0, while the incremental pull at revision 1 logs after=1 twice and receives just n2. A
// re-read merges and keeps "local"; a rebuild leaves only the rows the log holds.
TEST_F(RecordPullModes, TheStateAndTheHeadChooseWhatIsReadAndWhereItGoes) {
    struct Case {
        const char* name;
        bool rebased;
        // A value of 2 means the state is up to date. The no-news case expects its state back
        // unchanged and also expects rereadVersion in it, so it can pass only while that constant
        // is 2; raising the constant means raising the 2s of this table too.
        std::optional<std::int64_t> reread;
        bool fromZero;
        std::int64_t revision;
        Strings reads;
        const char* notes;
        bool unchanged;
    };
    const std::vector<Case> cases = {
        {"rebuild while not rebased, even at the head", false, 2, false, 2, {"after=2", "after=0"}, "n1 n2", false},
        {"re-read when the state needs one",
         true,
         std::nullopt,
         false,
         2,
         {"after=2", "after=0"},
         "local n1 n2",
         false},
        {"re-read under an older version", true, 1, false, 2, {"after=2", "after=0"}, "local n1 n2", false},
        {"re-read when asked from zero", true, 2, true, 2, {"after=2", "after=0"}, "local n1 n2", false},
        {"incremental after the local revision", true, 2, false, 1, {"after=1", "after=1"}, "local n2", false},
        {"no news at the head", true, 2, false, 2, {"after=2"}, "local", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fake. The two records appended next bring the head to 2 only if the
        // log starts out empty.
        startAfresh();
        appendRecords({recordText("notes", "n1", noteRow("n1", 10)), recordText("notes", "n2", noteRow("n2", 20))});
        RecordSyncState state = RecordSyncState::make(RecordChanges::Synced{}, {"blob-1"}, 0, c.rebased);
        state.reread = c.reread;
        const VaultSnapshot local = localAt(c.revision);

        const auto result = pull(local, state, 0, c.fromZero);
        // A failed ASSERT leaves the whole test, which keeps the lines below from reading an empty
        // optional; the cases after it do not run then.
        ASSERT_TRUE(result);
        EXPECT_EQ(logReads(), c.reads);
        EXPECT_EQ(rowIds(result->snapshot.notes), c.notes);
        EXPECT_EQ(result->snapshot.revision, 2);
        EXPECT_EQ(result->unchanged, c.unchanged);
        EXPECT_FALSE(result->filledBlobs);
        EXPECT_TRUE(result->state.rebased);
        EXPECT_EQ(result->state.reread, RecordSyncState::rereadVersion);
        // The log holds notes alone, so no record says anything about a blob. The known id must
        // survive every mode, a rebuild that replaces the rows included.
        EXPECT_EQ(result->state.serverBlobIds, StringSet{"blob-1"});
        if (c.unchanged) {
            // With no news the pull must hand back exactly what it was given, so the whole
            // snapshot and state are compared and not just the fields checked above.
            EXPECT_EQ(result->snapshot, local);
            EXPECT_EQ(result->state, state);
        }
    }
}

// "Legacy" gives an empty optional, not an error. It does so midway as well: the rows merged from
// the first page are not handed out as a partial vault.
TEST_F(RecordPullModes, AVaultKeptOnlyAsAWholeSnapshotGivesNoResult) {
    // A head that says "legacy", and a later page that says so after the
    // first page was merged.
    struct Case {
        const char* name;
        bool legacyFlag;
        Strings reads;
    };
    const std::vector<Case> cases = {
        {"legacy head", true, {"after=0"}},
        {"legacy second page", false, {"after=0", "after=0", "after=0&cursor="}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        appendRecords({recordText("notes", "n1", noteRow("n1", 10)), recordText("notes", "n2", noteRow("n2", 20))});
        // Two records at one a page force a continuation. With a larger page the second case would
        // finish normally and not meet the "legacy" answer.
        fake().setFlag("records.pageSize", 1);
        if (c.legacyFlag) fake().setFlag("records.legacy", true);
        // Added for both cases, though with a "legacy" head the pull stops after its first read
        // and does not get this far.
        fake().addSwitch(
            FakeSwitchPlan("/v1/sync/records?after=0&cursor=").status(200).json(JSONObject{{"legacy", true}}));

        EXPECT_EQ(pull(localAt(0), RecordSyncState::make(std::nullopt, {}, 0, false)), std::nullopt);
        Strings reads = logReads();
        // The fake's cursors are its own; only their presence counts here.
        for (std::string& read : reads) {
            // "&cursor=" is 8 characters long, so "after=0&cursor=xyz", where it is found at 7, is
            // cut to 15 characters: "after=0&cursor=". Reads without a cursor stay whole.
            if (const std::size_t cursor = read.find("&cursor="); cursor != std::string::npos) read.resize(cursor + 8);
        }
        EXPECT_EQ(reads, c.reads);
    }
}

// Three records at one a page make four reads: the head request, a first page without a cursor and
// two continuations. `after` stays 0 although rows are merged by then, because the cursor alone
// moves the reading on.
TEST_F(RecordPullModes, PagesFollowTheirCursorsWithTheSameAfterAndTheLastHeadWins) {
    appendRecords({recordText("notes", "n1", noteRow("n1", 10)), recordText("notes", "n2", noteRow("n2", 20)),
                   recordText("notes", "n3", noteRow("n3", 30))});
    fake().setFlag("records.pageSize", 1);
    const auto paged = pull(localAt(0), settledState());
    ASSERT_TRUE(paged);
    const Strings reads = logReads();
    // The lines below index up to reads[3], so a shorter log of requests has to end the test here.
    ASSERT_EQ(reads.size(), 4u);
    EXPECT_EQ(reads[1], "after=0");
    EXPECT_TRUE(reads[2].starts_with("after=0&cursor=")) << reads[2];
    EXPECT_TRUE(reads[3].starts_with("after=0&cursor=")) << reads[3];
    // Two equal cursors would mean that the same page was asked for twice.
    EXPECT_NE(reads[2], reads[3]);
    EXPECT_EQ(rowIds(paged->snapshot.notes), "local n1 n2 n3");
    EXPECT_EQ(paged->snapshot.revision, 3);

    // Pages of the test's own after revision 2: the head of the last page
    // that gave one, else the head request's answer (3).
    struct Case {
        const char* name;
        // The first page hands out cursor c1 and the second gives none, which is what ends the
        // read after three requests.
        JSONObject first;
        JSONObject second;
        std::int64_t revision;
    };
    const JSONValue n4 = JSONValue::parse(recordText("notes", "n4", noteRow("n4", 40)));
    const JSONValue n5 = JSONValue::parse(recordText("notes", "n5", noteRow("n5", 50)));
    const std::vector<Case> cases = {
        {"heads 7 then 9",
         {{"head", 7}, {"cursor", "c1"}, {"records", JSONArray{n4}}},
         {{"head", 9}, {"records", JSONArray{n5}}},
         9},
        {"a head only on the first page",
         {{"head", 7}, {"cursor", "c1"}, {"records", JSONArray{n4}}},
         {{"records", JSONArray{n5}}},
         7},
        {"no page with a head", {{"cursor", "c1"}, {"records", JSONArray{n4}}}, {{"records", JSONArray{n5}}}, 3},
        {"revision, conflict and error of a page are not looked at",
         {{"cursor", "c1"}, {"revision", 40}, {"conflict", true}, {"error", "no"}, {"records", JSONArray{n4}}},
         {{"records", JSONArray{n5}}},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only requests and switches are cleared between cases. The three appended records stay,
        // so the head request goes on answering 3, while the reads of the case before do not mix
        // into logReads.
        fake().clearRequests();
        fake().clearSwitches();
        // The head request passes; the first page and the continuation are
        // the test's.
        fake().addSwitch(FakeSwitchPlan("/v1/sync/records?after=2").skip(1).status(200).json(c.first));
        fake().addSwitch(FakeSwitchPlan("/v1/sync/records?after=2&cursor=c1").status(200).json(c.second));
        // Local revision 2 lies below the head of 3, so there is news and the pages are read.
        // Starting at 3 would end the pull after the head request.
        const auto result = pull(localAt(2), settledState());
        ASSERT_TRUE(result);
        EXPECT_EQ(logReads(), (Strings{"after=2", "after=2", "after=2&cursor=c1"}));
        EXPECT_EQ(rowIds(result->snapshot.notes), "local n4 n5");
        EXPECT_EQ(result->snapshot.revision, c.revision);
    }
}

// Two separate guards end such a log: a limit on the number of pages, and the return of a cursor
// already seen in this pull. Both give the same endlessLog error.
TEST_F(RecordPullModes, ALogThatNeverEndsFailsAndLeavesTheCallersValuesAsTheyWere) {
    struct Case {
        const char* name;
        std::size_t pageLimit;
        bool endlessPages;
        // Pages of the test's own: target prefix -> cursor the page gives.
        std::vector<std::pair<const char*, const char*>> pages;
        // One head request plus the pages read. Three records at one a page under a limit of 3
        // give 4 reads and a result; under a limit of 2 they give 1 + 2 = 3 and the error. The
        // cursor cases stay far below their limit of 100: "same" is seen again on the second page,
        // 1 + 2 = 3, and a, b, a on the third, 1 + 3 = 4.
        std::size_t reads;  // head request included
        bool ends;
    };
    const char* first = "/v1/sync/records?after=0";
    const std::vector<Case> cases = {
        {"a log of exactly the limit's pages is read", 3, false, {}, 4, true},
        {"one page more than the limit", 2, false, {}, 3, false},
        {"fresh cursors without an end", 25, true, {}, 26, false},
        {"the same cursor again", 100, false, {{first, "same"}}, 3, false},
        {"a cursor that comes back after another",
         100,
         false,
         {{"/v1/sync/records?after=0&cursor=a", "b"}, {"/v1/sync/records?after=0&cursor=b", "a"}, {first, "a"}},
         4,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        engine.pageLimit = c.pageLimit;
        fake().setFlag("records.pageSize", 1);
        if (c.endlessPages) fake().setFlag("records.endlessPages", true);
        appendRecords({recordText("notes", "n1", noteRow("n1", 10)), recordText("notes", "n2", noteRow("n2", 20)),
                       recordText("notes", "n3", noteRow("n3", 30))});
        // These targets are prefixes: the plain one also matches its continuations, which is how
        // the case with one entry gives the same cursor on every page.
        for (const auto& [target, cursor] : c.pages) {
            // The head request passes.
            const int skip = std::string_view(target) == first ? 1 : 0;
            // The count lets a switch answer again and again; the pull has to stop by its own
            // guard, not because the scripted answers run out. The pages carry no records, so
            // nothing but their cursors matters.
            fake().addSwitch(FakeSwitchPlan(target).skip(skip).count(100).status(200).json(
                JSONObject{{"head", 3}, {"cursor", cursor}, {"records", JSONArray{}}}));
        }
        const VaultSnapshot local = localAt(0);
        const VaultSnapshot localBefore = local;
        const RecordSyncState state = settledState();
        const RecordSyncState stateBefore = state;
        if (c.ends) {
            const auto result = pull(local, state);
            ASSERT_TRUE(result);
            EXPECT_EQ(rowIds(result->snapshot.notes), "local n1 n2 n3");
        } else {
            // Pages were already merged when the guard struck, so the comparisons below show that
            // the merging did not touch the caller's vault or state.
            EXPECT_EQ(errorOf<RecordSyncError>([&] { (void)pull(local, state); }), RecordSyncError::endlessLog());
        }
        EXPECT_EQ(logReads().size(), c.reads);
        EXPECT_EQ(local, localBefore);
        EXPECT_EQ(state, stateBefore);
    }
}

class RecordPullRetries : public RecordPullTest {};

// A wait of up to 5 seconds is slept and the call tried once more; 30 seconds fails without any
// sleep. Waits below half a second are raised to it, so "0.2" sleeps 0.5. A second refusal of the
// same call is final, even with a short wait.
TEST_F(RecordPullRetries, AShortRateLimitIsSleptOutOnceAndEveryOtherIsFinal) {
    using E = IdentityClientError;
    struct Case {
        const char* name;
        const char* path;  // the request refused
        // The plain target matches the head request as well as the first page, so 0 refuses the
        // head and 1 lets it pass and refuses the page. The target with a cursor does not match
        // the head request and needs no skip.
        int skip;          // matching requests let through first
        int count;         // refusals
        const char* wait;
        std::vector<double> sleeps;
        // Empty where the pull recovers. Otherwise the error carries the wait the server named,
        // such as 2 after the second refusal.
        std::optional<E> error;
    };
    const char* page = "/v1/sync/records?after=0";
    const std::vector<Case> cases = {
        {"head, 1 second", page, 0, 1, "1", {1}, std::nullopt},
        {"page, 2 seconds", page, 1, 1, "2", {2}, std::nullopt},
        {"page, at the longest wait", page, 1, 1, "5", {5}, std::nullopt},
        {"page, a short wait sleeps half a second", page, 1, 1, "0.2", {0.5}, std::nullopt},
        {"page, refused twice", page, 1, 2, "2", {2}, E::rateLimited(2, "Too many requests. Try again in a minute.")},
        {"page, a long wait fails at once",
         page,
         1,
         1,
         "30",
         {},
         E::rateLimited(30, "Too many requests. Try again in a minute.")},
        {"second page, 3 seconds", "/v1/sync/records?after=0&cursor=", 0, 1, "3", {3}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        fake().setFlag("records.pageSize", 1);
        appendRecords({recordText("notes", "n1", noteRow("n1", 10)), recordText("notes", "n2", noteRow("n2", 20))});
        fake().addSwitch(
            FakeSwitchPlan(c.path).method("GET").skip(c.skip).count(c.count).status(429).header("Retry-After", c.wait));
        const VaultSnapshot local = localAt(0);
        if (c.error) {
            EXPECT_EQ(errorOf<E>([&] { (void)pull(local, settledState()); }), c.error);
        } else {
            const auto result = pull(local, settledState());
            ASSERT_TRUE(result);
            EXPECT_EQ(rowIds(result->snapshot.notes), "local n1 n2");
        }
        // Checked for failures too: the call refused twice has slept its 2 seconds exactly once,
        // and the long wait leaves the list empty.
        EXPECT_EQ(sleeps, c.sleeps);
    }
}

// The failures strike at different depths: at the head request, after the first page has arrived,
// and while a page merges. The caller can try again with the same values after each of them.
TEST_F(RecordPullRetries, AFailedPullLeavesTheCallersValuesAsTheyWere) {
    using E = IdentityClientError;
    const VaultSnapshot local = localAt(0);
    // Holds a blob id and no synced table, so a pull that seeded the table or changed the ids in
    // place would show in the comparison.
    RecordSyncState state = RecordSyncState::make(std::nullopt, {"blob-1"}, 0, true);
    const VaultSnapshot localBefore = local;
    const RecordSyncState stateBefore = state;
    struct Case {
        const char* name;
        FakeSwitchPlan plan;
        std::optional<E> error;
    };
    const std::vector<Case> cases = {
        {"head refused: session ended", FakeSwitchPlan("/v1/sync/records").status(401), E::unauthorized()},
        {"second page fails",
         FakeSwitchPlan("/v1/sync/records?after=0&cursor=").status(500).json(JSONObject{{"error", "Broken."}}),
         E::server("Broken.")},
        {"second page does not read",
         FakeSwitchPlan("/v1/sync/records?after=0&cursor=").status(200).body(R"({"records":[{"id":"x"}]})"),
         E::server("The server sent a response this build could not read.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        fake().setFlag("records.pageSize", 1);
        appendRecords({recordText("notes", "n1", noteRow("n1", 10)), recordText("notes", "n2", noteRow("n2", 20))});
        // One record a page puts n1 on the first page, so both switches with a cursor strike only
        // once that page has been fetched.
        fake().addSwitch(c.plan);
        EXPECT_EQ(errorOf<E>([&] { (void)pull(local, state); }), c.error);
        EXPECT_EQ(local, localBefore);
        EXPECT_EQ(state, stateBefore);
    }

    // A configuration record that does not read fails the merge of its page.
    startAfresh();
    appendRecords({recordText("vault", "vault", R"({"version":"two"})")});
    // The error type differs from the unreadable page above. There the answer itself could not be
    // read and the client reports a server error; here the page reads well and its payload fails
    // later, in the merge, with a decoding error.
    EXPECT_TRUE(errorOf<JSONDecodeError>([&] { (void)pull(local, state); }));
    EXPECT_EQ(state, stateBefore);
}

// The kind of error depends on where the stop lands: RecordSyncCancelled before a request or
// during a sleep, and an HttpExchangeError of kind cancelled while an answer is awaited.
TEST_F(RecordPullRetries, ACancelledPullEndsPromptlyWithTheCancellation) {
    appendRecords({recordText("notes", "n1", noteRow("n1", 10))});
    const VaultSnapshot local = localAt(0);

    // Stopped before it starts: no request is made.
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_TRUE(
        errorOf<RecordSyncCancelled>([&] { (void)pull(local, settledState(), 0, false, stopped.get_token()); }));
    EXPECT_TRUE(logReads().empty());

    // Stopped while the sleep of a rate limit waits: the call is not tried
    // again.
    std::stop_source waiting;
    // This sleep requests the stop itself, so no timing is involved. It throws only if the token
    // it receives is tied to the one given to pull; with an unrelated token it would return, the
    // page would be tried again, and the expectation would fail.
    engine.sleep = [&](double seconds, std::stop_token stop) {
        sleeps.push_back(seconds);
        waiting.request_stop();
        if (stop.stop_requested()) throw RecordSyncCancelled();
    };
    fake().clearRequests();
    fake().addSwitch(FakeSwitchPlan("/v1/sync/records").skip(1).status(429).header("Retry-After", "1"));
    EXPECT_TRUE(
        errorOf<RecordSyncCancelled>([&] { (void)pull(local, settledState(), 0, false, waiting.get_token()); }));
    // The head request and the refused page. A third read would mean that the call was repeated
    // after the stop.
    EXPECT_EQ(logReads().size(), 2u);

    // Stopped while a page is on its way: the exchange ends at once.
    startAfresh();
    appendRecords({recordText("notes", "n1", noteRow("n1", 10))});
    // The head request passes and the page is held back, so the stop after 200 milliseconds lands
    // while the pull waits for that answer.
    fake().addSwitch(FakeSwitchPlan("/v1/sync/records").skip(1).delay(10));
    std::stop_source slow;
    // Declared after `slow`, so it is destroyed first: the jthread joins before the stop source it
    // uses goes away, also when an ASSERT leaves the test early.
    std::jthread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        slow.request_stop();
    });
    const auto started = std::chrono::steady_clock::now();
    const auto error =
        errorOf<http::HttpExchangeError>([&] { (void)pull(local, settledState(), 0, false, slow.get_token()); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), http::HttpExchangeError::Kind::cancelled);
    // The bound is generous for slow machines, yet the pull meets it only by giving up the delayed
    // answer.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

// Pages are fetched ahead while earlier ones merge: a page that fails to
// merge ends the read at once, its error the pull's, even with a later page
// still on its way.
TEST_F(RecordPullRetries, APageThatFailsToMergeEndsTheReadOfThePagesAhead) {
    fake().setFlag("records.pageSize", 1);
    appendRecords({recordText("vault", "vault", R"({"version":"two"})"), recordText("notes", "n1", noteRow("n1", 10)),
                   recordText("notes", "n2", noteRow("n2", 20)), recordText("notes", "n3", noteRow("n3", 30))});
    // Four records make four pages. The skip lets the first continuation through, so the delay
    // falls on the third page while the unreadable record sits on the first.
    fake().addSwitch(FakeSwitchPlan("/v1/sync/records?after=0&cursor=").skip(1).delay(10));
    const VaultSnapshot local = localAt(0);
    const RecordSyncState state = settledState();
    const auto started = std::chrono::steady_clock::now();
    // The decoding error must come through as it is, not replaced by the cancellation of the
    // fetches still running.
    EXPECT_TRUE(errorOf<JSONDecodeError>([&] { (void)pull(local, state, 0, true); }));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(local, localAt(0));
}

class RecordPullBookkeeping : public RecordPullTest {};

// A pulled row enters the table with the hash it has in the merged vault. "mine" is newer here,
// 9000 against 100, so the local row wins and stays out of the table, which leaves it to be
// pushed. "recent" stays out for the same reason: the log has no record of it.
TEST_F(RecordPullBookkeeping, PulledRowsSettleTheSyncedTableUnlessTheLocalRowWon) {
    // Local: an old note, a recent one never pushed, and one edited here
    // after the log's version of it.
    const VaultSnapshot local = vaultOf(R"({"revision":0,"notes":[)" + noteRow("old", 5) + "," +
                                        noteRow("recent", 5000) + "," + noteRow("mine", 9000) + "]}");
    appendRecords({recordText("notes", "n1", noteRow("n1", 10)), recordText("notes", "mine", noteRow("mine", 100))});
    struct Case {
        const char* name;
        std::optional<RecordChanges::Synced> synced;
        Strings keys;
    };
    // Seeding takes up rows no later than the last push: "old" at 5 passes the limit of 1000,
    // "recent" at 5000 and "mine" at 9000 do not. The settings row is seeded although the vault
    // text names none. A table that exists is not seeded, so the second case lacks it.
    const std::vector<Case> cases = {
        // Seeded from the local vault with the last push's time, 1000.
        {"no table yet", std::nullopt, {"notes:n1", "notes:old", "settings:settings"}},
        {"the table as it is", RecordChanges::Synced{{"notes:old", "stale"}}, {"notes:n1", "notes:old"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordSyncState state = RecordSyncState::make(c.synced, {}, 1000, true);
        const auto result = pull(local, state);
        ASSERT_TRUE(result);
        EXPECT_EQ(rowIds(result->snapshot.notes), "old recent mine n1");
        const RecordChanges::Synced hashes = RecordChanges::hashes(result->snapshot);
        Strings keys;
        for (const auto& [key, hash] : *result->state.syncedRows) {
            keys.push_back(key);
            // The existing table keeps its made-up hash "stale" for a row the pull did not touch,
            // so only that entry is left out here and checked below.
            if (key != "notes:old" || !c.synced) {
                EXPECT_EQ(hash, hashes.at(key)) << key;
            }
        }
        EXPECT_EQ(keys, c.keys);
        if (c.synced) {
            EXPECT_EQ(result->state.syncedRows->at("notes:old"), "stale");
        }
    }
}

// A positive byteLength, or none at all, counts an attachment's blob as stored; 0 counts it as
// lacking. The later page overrules the earlier one and the ids known before, while a removal
// changes nothing, even with a byteLength of 0.
TEST_F(RecordPullBookkeeping, BlobIdsFollowTheLastWordOfEveryPage) {
    const auto attachment = [](std::string_view id, std::optional<int> byteLength, bool remove = false) {
        JSONObject record{{"collection", "attachments"}, {"id", std::string(id)}};
        if (remove) record.append("remove", true);
        if (!remove) {
            record.append(
                "payload",
                JSONValue::parse(
                    R"({"id":")" + std::string(id) +
                    R"(","noteId":"local","kind":"file","mimeType":"text/plain","size":1,"createdAt":1,"updatedAt":1})"));
        }
        if (byteLength) record.append("byteLength", *byteLength);
        return JSONValue(std::move(record));
    };
    // Of a person, the avatar and the files marked "blob" count. pf-2 has no such mark, so its id
    // must not appear in the result.
    const JSONValue person = JSONValue::parse(recordText(
        "people", "p1",
        R"({"id":"p1","updatedAt":1,"avatar":{"id":"pa-1","blob":true},"files":[{"id":"pf-1","blob":true},{"id":"pf-2"}]})"));
    const JSONObject first{
        {"head", 2},
        {"cursor", "c1"},
        {"records", JSONArray{attachment("att-lacking-then-stored", 0), attachment("att-stored-then-lacking", 10),
                              attachment("att-stored", std::nullopt), person}}};
    const JSONObject second{
        {"head", 2},
        {"records", JSONArray{attachment("att-lacking-then-stored", 7), attachment("att-stored-then-lacking", 0),
                              attachment("att-removed", 0, true)}}};
    // The head request passes to the fake, whose own log is empty here. Asking from zero below
    // makes the pull read the scripted pages although that head brings no news.
    fake().addSwitch(FakeSwitchPlan("/v1/sync/records?after=0").skip(1).status(200).json(first));
    fake().addSwitch(FakeSwitchPlan("/v1/sync/records?after=0&cursor=c1").status(200).json(second));

    RecordSyncState state = settledState();
    // att-stored-then-lacking starts out known, is confirmed with 10 and then dropped by the 0 of
    // the second page. "old" is named by no record and stays.
    state.serverBlobIds = {"old", "att-stored-then-lacking", "att-removed"};
    const auto result = pull(localAt(0), state, 0, true);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->state.serverBlobIds,
              (StringSet{"old", "att-removed", "att-lacking-then-stored", "att-stored", "pa-1", "pf-1"}));
}

}  // namespace
}  // namespace vevu::fixtures
