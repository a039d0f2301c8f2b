// The compact record pull against the fake service: its three modes, paging
// and "legacy" answers, the blob ids it learns, what a rebuild keeps, the
// local edits made while it reads, and its failures.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "RecordPullFixture.hpp"
#include "identity/IdentityClientError.hpp"
#include "model/JSONErrors.hpp"
#include "support/ErrorFixtures.hpp"
#include "sync/PhoneRecordPull.hpp"
#include "sync/RecordSyncError.hpp"

namespace vevu::fixtures {
namespace {

using recordsync::keysText;
using recordsync::noteRow;
using recordsync::todoRow;
using recordsync::vaultOf;
using Strings = std::vector<std::string>;
using State = PhoneRecordPull::State;

// The updatedAt of the local vault when a run begins, and so the line between old rows and later
// edits: a rebuild keeps a local row stamped 5000 but not one stamped 500 or exactly 1000.
constexpr double kWatermark = 1000;

// A local vault stamped at kWatermark, with the rows (JSON text of its
// members, without braces).
VaultSnapshot localVault(const std::string& members) {
    // The cast makes to_string write 1000 instead of 1000.000000.
    return vaultOf(R"({"updatedAt":)" + std::to_string(static_cast<int>(kWatermark)) +
                   (members.empty() ? "" : "," + members) + "}");
}

// An empty table says that no row is known to be in step with the service. Passing nullopt says
// there is no table yet, and the run has to build one itself.
State stateOf(bool rebased, bool reread, std::int64_t revision,
              std::optional<RecordChanges::Synced> syncedRows = RecordChanges::Synced{}) {
    return State{
        .revision = revision, .rebased = rebased, .syncedAt = 0, .syncedRows = std::move(syncedRows), .reread = reread};
}

// Gives the tests a local vault and a run that reads it through a callback. The number of looks at
// the vault shows how far a run got: none when it ends at the head request, one when it breaks off
// among the pages, two when it pulls.
class PhoneRecordPullTest : public RecordPullTest {
protected:
    // Runs the pull with `local` as the device's vault. `editWhileReading`
    // changes that vault right after the run first looks at it, as an edit
    // made while the pages are on their way would.
    PhoneRecordPull::Outcome run(const State& state, std::function<void(VaultSnapshot&)> editWhileReading = {},
                                 std::stop_token stop = {}, std::size_t pageLimit = RecordSyncEngine::logPageLimit) {
        IdentityRecordSyncServer server(*client);
        // Counted afresh for each run, so a test with several rows can compare the count directly.
        currentCalls = 0;
        return PhoneRecordPull::run(
            server, state,
            [&] {
                ++currentCalls;
                // The copy is taken before the edit, so the first look returns the vault as it was
                // and only the second one sees the edit. Editing first would hide the very race
                // these tests are about.
                VaultSnapshot now = local;
                if (currentCalls == 1 && editWhileReading) editWhileReading(local);
                return now;
            },
            std::move(stop), pageLimit);
    }

    // The outcome's pulled result; fails the test when the run did not pull.
    static PhoneRecordPull::Pulled pulledOf(PhoneRecordPull::Outcome outcome) {
        // The outcome is taken by value, so its content can be moved out while the caller's own
        // outcome stays usable for another call.
        auto* pulled = std::get_if<PhoneRecordPull::Pulled>(&outcome);
        if (!pulled) {
            ADD_FAILURE() << "the run did not pull";
            // ADD_FAILURE marks the test as failed without leaving it, so an empty result is
            // returned for the caller to go on with.
            return {};
        }
        return std::move(*pulled);
    }

    // The note is stamped 5, below the watermark, so a rebuild drops it and a merge keeps it. That
    // makes it the mark that tells the two apart.
    VaultSnapshot local = localVault(R"("notes":[)" + noteRow("local", 5) + "]");
    int currentCalls = 0;
};

class PhoneRecordPullModes : public PhoneRecordPullTest {};

// Every run first asks for the head with the state's own revision. A rebuild or a re-read then
// reads from 0 whatever that revision is, while an incremental run goes on from it, or stops when
// there is nothing new.
TEST_F(PhoneRecordPullModes, TheStateChoosesWhatIsReadAndWhereItGoes) {
    enum class Kind { pulled, current };
    struct Case {
        const char* name;
        bool rebased;
        bool reread;
        std::int64_t revision;
        Strings reads;
        Kind kind;
        const char* notes;
    };
    // Rebuilding replaces the local rows, so "local" is gone from the notes; the other modes merge
    // into them and keep it. The incremental run from revision 1 gets n2 only.
    const std::vector<Case> cases = {
        {"rebuild from nothing", false, false, 0, {"after=0", "after=0"}, Kind::pulled, "n1 n2"},
        {"rebuild even at the head", false, false, 2, {"after=2", "after=0"}, Kind::pulled, "n1 n2"},
        {"re-read at the head", true, true, 2, {"after=2", "after=0"}, Kind::pulled, "local n1 n2"},
        {"re-read behind the head", true, true, 1, {"after=1", "after=0"}, Kind::pulled, "local n1 n2"},
        {"incremental", true, false, 1, {"after=1", "after=1"}, Kind::pulled, "local n2"},
        {"nothing new at the head", true, false, 2, {"after=2"}, Kind::current, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        appendRecords({recordText("notes", "n1", noteRow("n1", 10)), recordText("notes", "n2", noteRow("n2", 20))});
        const PhoneRecordPull::Outcome outcome = run(stateOf(c.rebased, c.reread, c.revision));
        EXPECT_EQ(logReads(), c.reads);
        if (c.kind == Kind::current) {
            EXPECT_EQ(outcome, PhoneRecordPull::Outcome(PhoneRecordPull::Current{}));
            // Being up to date is known from the head request alone, without looking at the vault.
            EXPECT_EQ(currentCalls, 0);
            continue;
        }
        const PhoneRecordPull::Pulled pulled = pulledOf(outcome);
        // One look before the pages for the starting point, and one after them to pick up edits
        // made meanwhile.
        EXPECT_EQ(currentCalls, 2);
        EXPECT_EQ(rowIds(pulled.snapshot.notes), c.notes);
        EXPECT_EQ(pulled.snapshot.revision, 2);
        EXPECT_EQ(pulled.watermark, kWatermark);
        // Nothing changed here: every row the service gave is settled.
        EXPECT_EQ(pulled.syncedRows.at("notes:n2"), RecordChanges::hashes(pulled.snapshot).at("notes:n2"));
    }
}

// A legacy answer may come from the head request or from any later page, and in both cases the
// outcome is Legacy alone, without the rows read so far.
TEST_F(PhoneRecordPullModes, ALegacyAnswerEndsTheRunWhateverEarlierPagesBrought) {
    struct Case {
        const char* name;
        bool legacyHead;
        std::size_t reads;
        int currentCalls;
    };
    // The second row makes three reads: the head, the first page with n1, and the cursor page that
    // answers legacy. By then the vault has been looked at once, for the starting point.
    const std::vector<Case> cases = {
        {"legacy head", true, 1, 0},
        {"legacy second page", false, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        appendRecords({recordText("notes", "n1", noteRow("n1", 10)), recordText("notes", "n2", noteRow("n2", 20))});
        // One record per page, so that two records are enough to make the run follow a cursor.
        fake().setFlag("records.pageSize", 1);
        if (c.legacyHead) fake().setFlag("records.legacy", true);
        // The path ends in "cursor=", so neither the head request nor the first page matches it.
        fake().addSwitch(
            FakeSwitchPlan("/v1/sync/records?after=0&cursor=").status(200).json(JSONObject{{"legacy", true}}));
        EXPECT_EQ(run(stateOf(true, true, 0)), PhoneRecordPull::Outcome(PhoneRecordPull::Legacy{}));
        EXPECT_EQ(logReads().size(), c.reads);
        EXPECT_EQ(currentCalls, c.currentCalls);
    }
}

TEST_F(PhoneRecordPullModes, PagesFollowTheirCursorsAndTheLastPageNamesTheRevision) {
    appendRecords({recordText("notes", "n1", noteRow("n1", 10)), recordText("notes", "n2", noteRow("n2", 20)),
                   recordText("notes", "n3", noteRow("n3", 30))});
    fake().setFlag("records.pageSize", 1);
    const PhoneRecordPull::Outcome paged = run(stateOf(true, false, 0));
    const Strings reads = logReads();
    // One head request and three pages of one record each.
    ASSERT_EQ(reads.size(), 4u);
    EXPECT_EQ(reads[1], "after=0");
    EXPECT_TRUE(reads[2].starts_with("after=0&cursor=")) << reads[2];
    EXPECT_TRUE(reads[3].starts_with("after=0&cursor=")) << reads[3];
    // The cursor has to move on from page to page; sending the same one again would read the same
    // page twice.
    EXPECT_NE(reads[2], reads[3]);
    EXPECT_EQ(rowIds(pulledOf(paged).snapshot.notes), "local n1 n2 n3");
    EXPECT_EQ(pulledOf(paged).snapshot.revision, 3);

    // Pages of the test's own after revision 2; the head request answers 3.
    struct Case {
        const char* name;
        JSONObject first;
        JSONObject last;
        std::int64_t revision;
    };
    const JSONValue n4 = JSONValue::parse(recordText("notes", "n4", noteRow("n4", 40)));
    const JSONValue n5 = JSONValue::parse(recordText("notes", "n5", noteRow("n5", 50)));
    // The revision is the head named by the last page, or else the one from the head request. In
    // the second row the 7 of the first page is therefore ignored and 3 is used, even though a
    // later head was seen on the way.
    const std::vector<Case> cases = {
        {"heads 7 then 9",
         {{"head", 7}, {"cursor", "c1"}, {"records", JSONArray{n4}}},
         {{"head", 9}, {"records", JSONArray{n5}}},
         9},
        {"a head on the first page only",
         {{"head", 7}, {"cursor", "c1"}, {"records", JSONArray{n4}}},
         {{"records", JSONArray{n5}}},
         3},
        {"a head on the last page only",
         {{"cursor", "c1"}, {"records", JSONArray{n4}}},
         {{"head", 8}, {"records", JSONArray{n5}}},
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake().clearRequests();
        fake().clearSwitches();
        // The head request has the same path as the first page, so one match is skipped: the
        // service's own answer, 3, goes to the head request and the prepared page to the read
        // after it.
        fake().addSwitch(FakeSwitchPlan("/v1/sync/records?after=2").skip(1).status(200).json(c.first));
        fake().addSwitch(FakeSwitchPlan("/v1/sync/records?after=2&cursor=c1").status(200).json(c.last));
        const PhoneRecordPull::Outcome outcome = run(stateOf(true, false, 2));
        EXPECT_EQ(logReads(), (Strings{"after=2", "after=2", "after=2&cursor=c1"}));
        EXPECT_EQ(rowIds(pulledOf(outcome).snapshot.notes), "local n4 n5");
        EXPECT_EQ(pulledOf(outcome).snapshot.revision, c.revision);
    }
}

// The only page has no records, no cursor and no head, so revision 2 comes from the head request.
// What is left is the bare base: nothing for a rebuild, the local rows for a re-read, and the
// settings for both.
TEST_F(PhoneRecordPullModes, ALogWithoutRecordsStillPullsItsBaseToTheHead) {
    appendRecords({recordText("notes", "n1", noteRow("n1", 10)), recordText("notes", "n2", noteRow("n2", 20))});
    local.settings.preferredName = "Ana";
    struct Case {
        const char* name;
        bool rebased;
        const char* notes;
    };
    for (const Case& c : {Case{"rebuild", false, ""}, Case{"re-read", true, "local"}}) {
        SCOPED_TRACE(c.name);
        fake().clearSwitches();
        fake().addSwitch(
            FakeSwitchPlan("/v1/sync/records?after=0").skip(1).status(200).json(JSONObject{{"records", JSONArray{}}}));
        const PhoneRecordPull::Pulled pulled = pulledOf(run(stateOf(c.rebased, true, 0)));
        EXPECT_EQ(rowIds(pulled.snapshot.notes), c.notes);
        EXPECT_EQ(pulled.snapshot.settings.preferredName, "Ana");
        EXPECT_EQ(pulled.snapshot.revision, 2);
        EXPECT_TRUE(pulled.serverBlobIds.empty());
        EXPECT_TRUE(pulled.missingBlobIds.empty());
    }
}

class PhoneRecordPullBookkeeping : public PhoneRecordPullTest {};

TEST_F(PhoneRecordPullBookkeeping, BlobIdsFollowTheLastWordOfEveryPage) {
    // Builds an attachment record as the service sends it. The byteLength stands beside the
    // payload, not in it, and is left out altogether when none is given.
    const auto attachment = [](std::string_view id, std::optional<int> byteLength) {
        JSONObject record{{"collection", "attachments"}, {"id", std::string(id)}};
        record.append("payload", JSONValue::parse(R"({"id":")" + std::string(id) +
                                                  R"(","noteId":"local","kind":"file","mimeType":"text/plain",)"
                                                  R"("size":1,"createdAt":1,"updatedAt":1})"));
        if (byteLength) record.append("byteLength", *byteLength);
        return JSONValue(std::move(record));
    };
    // Two of the person's entries are marked as blobs and count as being on the service. "pf-2"
    // has no mark and must turn up in neither set.
    const JSONValue person = JSONValue::parse(recordText(
        "people", "p1",
        R"({"id":"p1","updatedAt":1,"avatar":{"id":"pa-1","blob":true},"files":[{"id":"pf-1","blob":true},{"id":"pf-2"}]})"));
    // A byteLength of 0 says that the service lacks the bytes. A positive one, or none at all,
    // says that it has them.
    const JSONObject first{
        {"head", 2},
        {"cursor", "c1"},
        {"records", JSONArray{attachment("att-lacking-then-stored", 0), attachment("att-stored-then-lacking", 10),
                              attachment("att-lacking", 0), attachment("att-stored", std::nullopt), person}}};
    // Repeats two of the attachments with the opposite answer. The later page has to move each id
    // from one set to the other, not add it to both.
    const JSONObject second{
        {"head", 2},
        {"records", JSONArray{attachment("att-lacking-then-stored", 7), attachment("att-stored-then-lacking", 0)}}};
    fake().addSwitch(FakeSwitchPlan("/v1/sync/records?after=0").skip(1).status(200).json(first));
    fake().addSwitch(FakeSwitchPlan("/v1/sync/records?after=0&cursor=c1").status(200).json(second));

    const PhoneRecordPull::Pulled pulled = pulledOf(run(stateOf(true, true, 0)));
    EXPECT_EQ(pulled.serverBlobIds, (StringSet{"att-lacking-then-stored", "att-stored", "pa-1", "pf-1"}));
    EXPECT_EQ(pulled.missingBlobIds, (StringSet{"att-stored-then-lacking", "att-lacking"}));
    // Nothing is downloaded.
    EXPECT_EQ(blobRequests(), 0u);
}

TEST_F(PhoneRecordPullBookkeeping, ARebuildKeepsLocalNotesAndTodosStampedAfterItsStartAndLeavesThemPending) {
    // The stamps lie on both sides of the watermark of 1000: 5000 is a later edit, 500 is older,
    // and "edge" sits exactly on it. "old" and "edge" are also in the log, "gone" is not.
    local = localVault(R"("notes":[)" + noteRow("draft", 5000) + "," + noteRow("old", 500) + "," +
                       noteRow("gone", 500) + "," + noteRow("edge", kWatermark) + R"(],"todos":[)" +
                       todoRow("todo-new", 5000) + "," + todoRow("todo-old", 500) + "]");
    local.settings.preferredName = "Ana";
    appendRecords({recordText("notes", "old", noteRow("old", 100)), recordText("notes", "n1", noteRow("n1", 10)),
                   recordText("notes", "edge", noteRow("edge", 200))});

    const PhoneRecordPull::Pulled pulled = pulledOf(run(stateOf(false, false, 0, std::nullopt)));
    const VaultSnapshot& rebuilt = pulled.snapshot;
    // The log's rows, then the local ones stamped after the start.
    EXPECT_EQ(rowIds(rebuilt.notes), "old n1 edge draft");
    // The log's copy is stamped 100 and the local one 500, and still the log's copy stands. In a
    // rebuild, a local row not stamped after the start has no say, however it compares with the
    // log's.
    EXPECT_EQ(rebuilt.notes.front().updatedAt, 100);
    EXPECT_EQ(rowIds(rebuilt.todos), "todo-new");
    EXPECT_EQ(rebuilt.settings.preferredName, "Ana");
    EXPECT_EQ(rebuilt.revision, 3);

    // Every row's hash but those of the kept rows, which the next push sends.
    RecordChanges::Synced expected = RecordChanges::hashes(rebuilt);
    ASSERT_TRUE(expected.contains("notes:draft"));
    // A kept row that stood in the table would count as known to the service and not be sent.
    expected.erase("notes:draft");
    expected.erase("todos:todo-new");
    EXPECT_EQ(pulled.syncedRows, expected);
}

TEST_F(PhoneRecordPullBookkeeping, EditsMadeWhileThePagesAreReadWinAndStayPending) {
    // The log has the todo "t1" and the note "n1"; the device edits "t1" and
    // writes the note "mine" while the pages are read.
    const std::string t1Before = todoRow("t1", 10);
    local = localVault(R"("todos":[)" + t1Before + "]");
    appendRecords({recordText("todos", "t1", t1Before), recordText("notes", "n1", noteRow("n1", 10))});
    const auto edit = [](VaultSnapshot& vault) {
        // Replaces the whole vault, so the second look finds t1 stamped 6000 and the new note,
        // while the first look had t1 at 10 and no notes.
        vault = localVault(R"("todos":[)" + todoRow("t1", 6000) + R"(],"notes":[)" + noteRow("mine", 6000) + "]");
    };
    // Taken before any run, as the edit replaces `local`. It stands for the row as the service
    // knows it.
    const std::string t1Hash = RecordChanges::hashes(local).at("todos:t1");

    struct Case {
        const char* name;
        State state;
        std::optional<std::string> t1InTable;
    };
    // In the merging modes the table keeps the hash from before the edit, also when the run had to
    // build the table itself. A rebuild has no entry for t1 at all. Either way the edited row does
    // not match the table, so it stays pending.
    const std::vector<Case> cases = {
        {"incremental", stateOf(true, false, 0, RecordChanges::Synced{{"todos:t1", t1Hash}}), t1Hash},
        {"re-read", stateOf(true, true, 1, RecordChanges::Synced{{"todos:t1", t1Hash}}), t1Hash},
        {"re-read with a seeded table", stateOf(true, true, 1, std::nullopt), t1Hash},
        {"rebuild", stateOf(false, false, 0, std::nullopt), std::nullopt},
    };
    const VaultSnapshot start = local;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The edit of the previous run is still in `local`, so the vault is put back before the
        // next one.
        local = start;
        fake().clearRequests();
        const PhoneRecordPull::Pulled pulled = pulledOf(run(c.state, edit));
        EXPECT_EQ(currentCalls, 2);
        ASSERT_EQ(rowIds(pulled.snapshot.todos), "t1");
        EXPECT_EQ(pulled.snapshot.todos.front().updatedAt, 6000);
        EXPECT_EQ(rowIds(pulled.snapshot.notes), "mine n1");
        // The watermark is the vault's stamp when the run began.
        EXPECT_EQ(pulled.watermark, kWatermark);

        const RecordChanges::Synced hashes = RecordChanges::hashes(pulled.snapshot);
        EXPECT_EQ(pulled.syncedRows.at("notes:n1"), hashes.at("notes:n1"));
        // The service has not seen this note, so the table must not claim that it has.
        EXPECT_FALSE(pulled.syncedRows.contains("notes:mine"));
        const auto t1 = pulled.syncedRows.find("todos:t1");
        EXPECT_EQ(t1 == pulled.syncedRows.end() ? std::nullopt : std::optional(t1->second), c.t1InTable);
        // The edited row hashes differently from the one in the table, and this difference is what
        // marks it as still to be sent.
        EXPECT_NE(hashes.at("todos:t1"), t1Hash);
    }
}

class PhoneRecordPullFailures : public PhoneRecordPullTest {};

// The read counts show that no call is repeated: the run ends with the very request that failed,
// be it the head, the first page or the second.
TEST_F(PhoneRecordPullFailures, AFailedCallEndsTheRunAtOnceWithoutARetry) {
    using E = IdentityClientError;
    struct Case {
        const char* name;
        FakeSwitchPlan plan;
        E error;
        std::size_t reads;
    };
    // The rate limit asks for a wait of only 1, yet it comes back as an error with that number in
    // it. The wait is left to the caller.
    const std::vector<Case> cases = {
        {"head refused: session ended", FakeSwitchPlan("/v1/sync/records").status(401), E::unauthorized(), 1},
        {"a short rate limit is not slept out",
         FakeSwitchPlan("/v1/sync/records").skip(1).status(429).header("Retry-After", "1"),
         E::rateLimited(1, "Too many requests. Try again in a minute."), 2},
        {"second page fails",
         FakeSwitchPlan("/v1/sync/records?after=0&cursor=").status(500).json(JSONObject{{"error", "Broken."}}),
         E::server("Broken."), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        // With one record per page, the two records need a cursor page, which the last row makes
        // fail.
        fake().setFlag("records.pageSize", 1);
        appendRecords({recordText("notes", "n1", noteRow("n1", 10)), recordText("notes", "n2", noteRow("n2", 20))});
        fake().addSwitch(c.plan);
        EXPECT_EQ(errorOf<E>([&] { (void)run(stateOf(true, true, 0)); }), c.error);
        EXPECT_EQ(logReads().size(), c.reads);
    }
}

TEST_F(PhoneRecordPullFailures, BadRecordsEndlessLogsAndAStopEndTheRunWithTheirOwnErrors) {
    // A configuration record that does not read fails the merge of its page.
    appendRecords({recordText("vault", "vault", R"({"version":"two"})")});
    // The version is a text that cannot be read as the configuration needs it. The error comes
    // through as it is, instead of the record being skipped.
    EXPECT_TRUE(errorOf<JSONDecodeError>([&] { (void)run(stateOf(true, true, 0)); }));

    // A log that keeps handing out cursors.
    startAfresh();
    fake().setFlag("records.pageSize", 1);
    fake().setFlag("records.endlessPages", true);
    appendRecords({recordText("notes", "n1", noteRow("n1", 10))});
    // With a page limit of 5 the run reads the head and five pages, six reads in all, and gives up
    // where it would have to follow one more cursor.
    EXPECT_EQ(errorOf<RecordSyncError>([&] { (void)run(stateOf(true, true, 0), {}, {}, 5); }),
              RecordSyncError::endlessLog());
    EXPECT_EQ(logReads().size(), 6u);

    // Stopped before it starts: no request is made, the vault is not looked at.
    fake().clearRequests();
    std::stop_source stopped;
    stopped.request_stop();
    // The stop is requested before the run begins, so it has to be checked ahead of the first
    // request and not only between pages.
    EXPECT_TRUE(errorOf<RecordSyncCancelled>([&] { (void)run(stateOf(true, true, 0), {}, stopped.get_token()); }));
    EXPECT_TRUE(logReads().empty());
    EXPECT_EQ(currentCalls, 0);
}

}  // namespace
}  // namespace vevu::fixtures
