// The record pull on values the caller hands over: the same result as the
// pull that copies them, in every mode, and the caller's values untouched
// by the failures that come before the pull takes them.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "RecordPullFixture.hpp"
#include "identity/IdentityClientError.hpp"
#include "model/JSONCoding.hpp"
#include "support/BlobFixtures.hpp"
#include "support/ErrorFixtures.hpp"
#include "sync/RecordSyncError.hpp"

namespace vevu::fixtures {
namespace {

using recordsync::attachmentRow;
using recordsync::noteRow;
using recordsync::vaultOf;

// The sealed bytes of an attachment that only this computer holds.
CipherEnvelope localData() { return sealedEnvelope(16, 7); }

// A local vault at `revision`: a note with an attachment whose sealed bytes
// only this computer holds, one that lacks them, and a person lacking the
// bytes of a file the service holds.
VaultSnapshot localWithAttachmentsAt(std::int64_t revision) {
    return vaultOf(R"({"revision":)" + std::to_string(revision) + R"(,"notes":[)" + noteRow("local", 5) +
                   R"(],"attachments":[)" + attachmentRow("a-held", "local", 1, toJSONText(localData().toJSON())) +
                   "," + attachmentRow("a-lacking", "local", 1, std::nullopt) +
                   R"(],"people":[{"id":"p1","updatedAt":1,"files":[{"id":"pf-1","blob":true,"size":10}]}]})");
}

class MovedRecordPull : public RecordPullTest {
protected:
    // The log: two notes, the held attachment deleted and then written
    // again without its bytes (only the local copy has them), and a later
    // version of the lacking one.
    void fillLog() const {
        appendRecords({recordText("notes", "n1", noteRow("n1", 10)),
                       recordText("deletedAttachments", "a-held", R"({"id":"a-held","deletedAt":2})"),
                       recordText("attachments", "a-held", attachmentRow("a-held", "local", 3, std::nullopt)),
                       recordText("attachments", "a-lacking", attachmentRow("a-lacking", "local", 3, std::nullopt)),
                       recordText("notes", "n2", noteRow("n2", 20))});
        storeBlob("pf-1", sealedEnvelope(10, 1));
    }
};

TEST_F(MovedRecordPull, GivesWhatThePullThatCopiesGivesInEveryMode) {
    struct Case {
        const char* name;
        bool rebased;
        std::optional<std::int64_t> reread;
        bool fromZero;
        std::int64_t revision;
        bool withTable;  // a synced table, else one seeded from the vault
        std::size_t pageSize;
        const char* attachments;
    };
    const std::vector<Case> cases = {
        {"rebuild", false, 2, false, 0, true, 100, "a-held a-lacking"},
        {"re-read", true, 1, false, 0, true, 2, "a-lacking a-held"},
        {"incremental in one page", true, 2, false, 0, true, 100, "a-lacking a-held"},
        {"incremental over pages", true, 2, false, 1, true, 2, "a-lacking a-held"},
        {"incremental seeding its table", true, 2, false, 0, false, 2, "a-lacking a-held"},
        {"no news", true, 2, false, 5, true, 100, "a-held a-lacking"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        fillLog();
        fake().setFlag("records.pageSize", static_cast<double>(c.pageSize));
        RecordSyncState state = RecordSyncState::make(
            c.withTable ? std::optional(RecordChanges::Synced{{"notes:local", "old"}}) : std::nullopt, {"blob-1"}, 4,
            c.rebased);
        state.reread = c.reread;
        const VaultSnapshot local = localWithAttachmentsAt(c.revision);

        const auto copied = engine.pull(local, state, 0, c.fromZero);
        VaultSnapshot handedVault = local;
        RecordSyncState handedState = state;
        const auto moved = engine.pull(std::move(handedVault), std::move(handedState), 0, c.fromZero);
        ASSERT_TRUE(copied);
        ASSERT_TRUE(moved);
        EXPECT_EQ(moved->snapshot, copied->snapshot);
        EXPECT_EQ(moved->state, copied->state);
        EXPECT_EQ(moved->unchanged, copied->unchanged);
        EXPECT_EQ(moved->filledBlobs, copied->filledBlobs);
        // The fill kept the bytes only the local copy had.
        ASSERT_TRUE(moved->snapshot.attachments);
        EXPECT_EQ(rowIds(*moved->snapshot.attachments), c.attachments);
        for (const StoredAttachment& row : *moved->snapshot.attachments) {
            EXPECT_EQ(row.data == localData(), row.id == "a-held") << row.id;
        }
    }
}

TEST_F(MovedRecordPull, FailuresBeforeTheMergeLeaveTheHandedValuesAsTheyWere) {
    using E = IdentityClientError;
    const VaultSnapshot localBefore = localWithAttachmentsAt(0);
    RecordSyncState stateBefore = settledState();
    stateBefore.serverBlobIds = {"blob-1"};
    struct Case {
        const char* name;
        std::optional<FakeSwitchPlan> plan;
        bool stopped;
        bool badVault;
        std::function<bool(const std::function<void()>&)> failsAsExpected;
    };
    const auto fails = [](auto error) {
        return [error](const std::function<void()>& run) { return errorOf<decltype(error)>(run) == error; };
    };
    const std::vector<Case> cases = {
        {"head refused", FakeSwitchPlan("/v1/sync/records").status(401), false, false, fails(E::unauthorized())},
        {"second page fails",
         FakeSwitchPlan("/v1/sync/records?after=0&cursor=").status(500).json(JSONObject{{"error", "Broken."}}), false,
         false, fails(E::server("Broken."))},
        {"stopped before the pull", std::nullopt, true, false,
         [](const std::function<void()>& run) { return errorOf<RecordSyncCancelled>(run).has_value(); }},
        {"a configuration that does not read", std::nullopt, false, true,
         [](const std::function<void()>& run) { return errorOf<JSONDecodeError>(run).has_value(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        fillLog();
        fake().setFlag("records.pageSize", 2);
        if (c.badVault) appendRecords({recordText("vault", "vault", R"({"version":"two"})")});
        if (c.plan) fake().addSwitch(*c.plan);
        std::stop_source stop;
        if (c.stopped) stop.request_stop();

        VaultSnapshot local = localBefore;
        RecordSyncState state = stateBefore;
        EXPECT_TRUE(c.failsAsExpected(
            [&] { (void)engine.pull(std::move(local), std::move(state), 0, false, stop.get_token()); }));
        EXPECT_EQ(local, localBefore);
        EXPECT_EQ(state, stateBefore);
    }

    // A second page that says "legacy" gives no result, and no vault taken.
    startAfresh();
    fillLog();
    fake().setFlag("records.pageSize", 2);
    fake().addSwitch(FakeSwitchPlan("/v1/sync/records?after=0&cursor=").status(200).json(JSONObject{{"legacy", true}}));
    VaultSnapshot local = localBefore;
    RecordSyncState state = stateBefore;
    EXPECT_EQ(engine.pull(std::move(local), std::move(state), 0, false), std::nullopt);
    EXPECT_EQ(local, localBefore);
    EXPECT_EQ(state, stateBefore);
}

}  // namespace
}  // namespace vevu::fixtures
