// The blob upload pass against the fake service: which blobs go up and in
// what order, how long a failed blob rests, and which failures end the pass.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "RecordPushFixture.hpp"
#include "identity/IdentityClientError.hpp"
#include "support/ErrorFixtures.hpp"
#include "sync/RecordSyncError.hpp"

namespace vevu::fixtures {
namespace {

using recordsync::attachmentRow;
using recordsync::vaultOf;
using Strings = std::vector<std::string>;

// A person with a blob avatar and a blob file, both with bytes here, and a
// file entry kept inline (no "blob"), which never goes up as a blob.
std::string personRow(std::string_view id) {
    return R"({"id":")" + std::string(id) + R"(","name":"Ada","updatedAt":7,)" +
           R"("avatar":{"id":"pa-1","blob":true,"data":{"v":1,"iv":"aXY=","data":"YXZh"}},)" +
           R"("files":[{"id":"pf-1","blob":true,"data":{"v":1,"iv":"aXY=","data":"ZmlsZQ=="}},)" +
           R"({"id":"pf-inline","data":{"v":1,"iv":"aXY=","data":"aW4="}}]})";
}

// The JSON text is joined by hand and parsed by vaultOf. Each attachment belongs to the note named
// "note-" plus its own id, which is why a later check finds a1 stored under "note-a1". A comma
// goes in front of a row only when rows already holds text, so an empty id list gives an empty
// attachments array.
VaultSnapshot vaultWithAttachments(const Strings& ids, bool withPerson = false) {
    std::string rows;
    for (const std::string& id : ids) rows += (rows.empty() ? "" : ",") + attachmentRow(id, "note-" + id, 3);
    std::string document = R"({"revision":0,"attachments":[)" + rows + "]";
    if (withPerson) document += R"(,"people":[)" + personRow("person-1") + "]";
    return vaultOf(document + "}");
}

class BlobUploadPass : public RecordPushTest {
protected:
    // The default token belongs to no stop source, so a pass started without one can't be
    // cancelled through it.
    [[nodiscard]] RecordSyncResult upload(const VaultSnapshot& snapshot, const RecordSyncState& state,
                                          std::stop_token stop = {}) const {
        return engine.uploadBlobs(snapshot, state, std::move(stop));
    }
};

// Uploads follow snapshot order, with attachments ahead of the person's avatar and file. An
// attachment goes up only when its sealed data is there, has version 1 and a non-empty iv and
// data, is not already known to the service and is not resting after a failure. Each attachment
// left out here breaks exactly one of these conditions.
TEST_F(BlobUploadPass, UploadsTheAttachmentsWithBytesThenThePeoplesBlobsAndSkipsTheRest) {
    const std::string rows = attachmentRow("a-ok", "note-1", 3) + "," +
                             attachmentRow("a-none", "note-1", 3, std::nullopt) + "," +
                             attachmentRow("a-v2", "note-1", 3, R"({"v":2,"iv":"aXY=","data":"ZGF0YQ=="})") + "," +
                             attachmentRow("a-no-iv", "note-1", 3, R"({"v":1,"iv":"","data":"ZGF0YQ=="})") + "," +
                             attachmentRow("a-empty", "note-1", 3, R"({"v":1,"iv":"aXY=","data":""})") + "," +
                             attachmentRow("a-held", "note-1", 3) + "," + attachmentRow("a-resting", "note-2", 3) +
                             "," + attachmentRow("a-rested", "note-2", 3);
    const VaultSnapshot snapshot =
        vaultOf(R"({"attachments":[)" + rows + R"(],"people":[)" + personRow("person-1") + "]}");
    RecordSyncState state = settledState();
    // a-held has the same usable bytes as a-ok, so this entry alone keeps it from being sent
    // again.
    state.serverBlobIds = {"a-held"};
    // One failure a millisecond short of the rest, one exactly at its end.
    state.blobFailedAt = std::map<std::string, double>{{"a-resting", clock - RecordSyncEngine::blobRetryAfter + 1},
                                                       {"a-rested", clock - RecordSyncEngine::blobRetryAfter}};

    const RecordSyncResult result = upload(snapshot, state);

    EXPECT_EQ(blobUploads(), (Strings{"a-ok", "a-rested", "pa-1", "pf-1"}));
    // The fake keeps the owner beside each blob: the note's id for an attachment, the person's id
    // for an avatar or a file.
    EXPECT_EQ(blobsOnFake(),
              (std::map<std::string, std::string>{
                  {"a-ok", "note-1"}, {"a-rested", "note-2"}, {"pa-1", "person-1"}, {"pf-1", "person-1"}}));
    EXPECT_EQ(result.state.serverBlobIds, (StringSet{"a-held", "a-ok", "a-rested", "pa-1", "pf-1"}));
    // The rest ends once the time since the failure reaches blobRetryAfter. For a-resting that
    // time is blobRetryAfter - 1, so it waits; for a-rested it is exactly blobRetryAfter, so it is
    // tried.
    EXPECT_EQ(result.blobsWaiting, Strings{"a-resting"});
    // Success removes a-rested's entry, while a-resting keeps its old time. Stamping a skipped
    // blob anew would push its retry back with each pass.
    EXPECT_EQ(result.state.blobFailedAt,
              (std::map<std::string, double>{{"a-resting", clock - RecordSyncEngine::blobRetryAfter + 1}}));
    EXPECT_FALSE(result.storageFull);
    // The snapshot comes back as it went in; what the pass learnt is in the state and the result's
    // other members.
    EXPECT_EQ(result.snapshot, snapshot);
    EXPECT_TRUE(result.heldRows.empty());
    EXPECT_FALSE(result.unchanged);
    EXPECT_FALSE(result.filledBlobs);
    EXPECT_EQ(logReads(), Strings{}) << "the pass never reads the record log";

    // Once stored, the failure map empties and is left out.
    startAfresh();
    RecordSyncState rested = settledState();
    rested.blobFailedAt = std::map<std::string, double>{{"a1", 0}};
    // The failure at time 0 is old enough for a1 to be tried again. Removing the last entry must
    // give nullopt: an empty map would compare unequal here.
    EXPECT_EQ(upload(vaultWithAttachments({"a1"}), rested).state.blobFailedAt, std::nullopt);
}

// Only a1's upload request is refused, so a2 and a3 show that the pass goes on after a full
// storage.
TEST_F(BlobUploadPass, AFullStorageIsReportedAndEveryLaterBlobIsStillOffered) {
    fake().addSwitch(FakeSwitchPlan("/v1/sync/blobs/a1/upload")
                         .status(413)
                         .json(JSONValue::parse(R"({"code":"storage_full","error":"Storage is full."})")));
    const RecordSyncResult result = upload(vaultWithAttachments({"a1", "a2", "a3"}), settledState());
    EXPECT_TRUE(result.storageFull);
    EXPECT_EQ(blobUploads(), (Strings{"a1", "a2", "a3"}));
    EXPECT_EQ(result.state.serverBlobIds, (StringSet{"a2", "a3"}));
    EXPECT_TRUE(result.blobsWaiting.empty()) << "a full storage leaves no trace";
    // With no failure time, a1 doesn't rest: it is neither stored nor waiting, so a later pass can
    // offer it at once.
    EXPECT_EQ(result.state.blobFailedAt, std::nullopt);
}

TEST_F(BlobUploadPass, AFailedBlobRestsWithThePassesTimeAndTheOthersGoOn) {
    struct Case {
        const char* name;
        FakeSwitchPlan plan;
    };
    const std::vector<Case> cases = {
        {"the service fails", FakeSwitchPlan("/v1/sync/blobs/a1").count(2).status(500)},
        {"the connection drops", FakeSwitchPlan("/v1/sync/blobs/a1").count(4).dropBefore()},
        {"a refusal the pass does not know", FakeSwitchPlan("/v1/sync/blobs/a1").count(2).status(409)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        fake().addSwitch(c.plan);
        // Taken before the clock starts to move, because the lambda below changes the same clock
        // that the checks compare with.
        const double passTime = clock;
        // The clock moves on at every read: only the pass's first read counts.
        engine.now = [this] { return clock++; };
        const RecordSyncResult result = upload(vaultWithAttachments({"a1", "a2"}, true), settledState());
        EXPECT_EQ(result.blobsWaiting, Strings{"a1"});
        // clock++ hands out the value before the step, so the first read gives passTime and a
        // second would give passTime + 1. The failed blob must carry the first.
        EXPECT_EQ(result.state.blobFailedAt, (std::map<std::string, double>{{"a1", passTime}}));
        EXPECT_EQ(result.state.serverBlobIds, (StringSet{"a2", "pa-1", "pf-1"}));
        EXPECT_EQ(clock, passTime + 1) << "the pass reads the clock once";
    }
}

// Unlike a failed blob, a refused sign-in is thrown. The caller gets no result, so its state
// doesn't learn that a1 was stored, although the service has it.
TEST_F(BlobUploadPass, ASignInTheServiceNoLongerTakesEndsThePassWithNothingReturned) {
    fake().addSwitch(FakeSwitchPlan("/v1/sync/blobs/a2").count(2).status(401));
    const auto error = identityErrorOf([&] { (void)upload(vaultWithAttachments({"a1", "a2", "a3"}), settledState()); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), IdentityClientError::Kind::unauthorized);
    EXPECT_EQ(blobsOnFake(), (std::map<std::string, std::string>{{"a1", "note-a1"}}))
        << "a blob stored before the failure stays on the service";
    // a2 was asked for and refused; a3 was never offered, so the pass stopped at the first
    // refusal.
    EXPECT_EQ(blobUploads(), (Strings{"a1", "a2"}));
}

TEST_F(BlobUploadPass, AShortRateLimitIsSleptOutOnceAndALongOneEndsThePass) {
    struct Case {
        const char* retryAfter;
        // How many requests get the 429 before the service answers normally again.
        int refusals;
        // The waits the pass should ask for, in seconds and in order; empty when it gives up
        // without waiting.
        std::vector<double> sleeps;
        bool ends;
    };
    // A wait of 3 is slept as given and 0.2 is raised to 0.5, while 10 is too long and ends the
    // pass unslept. In the last case the first refusal is slept out for 1 second and the second
    // ends the pass, since a blob gets one such wait.
    const std::vector<Case> cases = {
        {"3", 1, {3.0}, false},
        {"0.2", 1, {0.5}, false},
        {"10", 1, {}, true},
        {"1", 2, {1.0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.retryAfter);
        // The recorded sleeps have to start empty in each case, or the 3.0 of the first would show
        // up in the second.
        startAfresh();
        fake().addSwitch(FakeSwitchPlan("/v1/sync/blobs/a1/upload")
                             .count(c.refusals)
                             .status(429)
                             .header("Retry-After", c.retryAfter));
        if (c.ends) {
            const auto error = identityErrorOf([&] {
                (void)upload(vaultWithAttachments({"a1", "a2"}), settledState());
            });
            ASSERT_TRUE(error);
            EXPECT_EQ(error->kind(), IdentityClientError::Kind::rateLimited);
            // a1 comes first and is refused, and the error leaves before a2 is offered.
            EXPECT_TRUE(blobsOnFake().empty());
        } else {
            const RecordSyncResult result = upload(vaultWithAttachments({"a1", "a2"}), settledState());
            EXPECT_EQ(result.state.serverBlobIds, (StringSet{"a1", "a2"}));
        }
        EXPECT_EQ(sleeps, c.sleeps);
    }
}

TEST_F(BlobUploadPass, ACancelledPassEndsBeforeItsNextUpload) {
    std::stop_source stop;
    stop.request_stop();
    // The stop is requested before the call, so the pass must look at the token before its first
    // upload, not just between two of them.
    EXPECT_THROW((void)upload(vaultWithAttachments({"a1"}), settledState(), stop.get_token()), RecordSyncCancelled);
    EXPECT_TRUE(blobUploads().empty());

    // A sleep that fails because the caller stopped ends the pass too.
    fake().addSwitch(FakeSwitchPlan("/v1/sync/blobs/a1/upload").status(429).header("Retry-After", "1"));
    // This call gets no stop token, so the cancellation can come only from the sleep that the 429
    // leads to. It must pass through as it is and not be taken for a failure of a1, after which a2
    // would still go up.
    engine.sleep = [](double, std::stop_token) { throw RecordSyncCancelled(); };
    EXPECT_THROW((void)upload(vaultWithAttachments({"a1", "a2"}), settledState()), RecordSyncCancelled);
    EXPECT_TRUE(blobsOnFake().empty());
}

}  // namespace
}  // namespace vevu::fixtures
