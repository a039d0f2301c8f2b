// The vault write pipeline against the fake identity service over loopback:
// the serial queue's order, the edit's failures, the report of a failed
// sync and the delayed retry after a rate limit, on the fake clock.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "identity/IdentityClientError.hpp"
#include "merge/VaultSetup.hpp"
#include "support/FakeServiceFixture.hpp"
#include "sync/RecordSyncError.hpp"
#include "tests/Vevu/model/SyncedModelFixture.hpp"

namespace vevu {
namespace {

using fixtures::addNote;
using fixtures::FakeSwitchPlan;
using fixtures::rowIds;
using fixtures::SyncedDevice;

// Drives AppModel's queued vault writes from the call to the service and checks what they leave in
// the snapshot, the needsPush mark, the local store, the error text and the request log. The usual
// path is to seed a vault, start a device, run or spawn a write and turn the fake runtime until
// its task is done. Switches on the fake service inject delays, dropped connections and error
// statuses, and a retry after a rate limit moves only when the test advances the clock. The last
// two tests need no fixture: one maps push errors to their text, the other checks that queueing
// from inside the queue ends a debug build.
class VaultWritePipelineTest : public fixtures::SyncedModelTest {};

// An edit that notes which notes the snapshot it was given holds, then adds
// its own.
AppModel::SnapshotEdit<std::string> noteAddingEdit(std::string id, std::vector<std::string>& seen) {
    // The inner edit is copied into the lambda, but seen is held by reference: the vector must
    // outlive the queued write, which runs after this function has returned.
    const AppModel::SnapshotEdit<std::string> add = addNote(std::move(id));
    return [&seen, add](VaultSnapshot snapshot, const crypto::SymmetricKey& key) {
        // Read before the snapshot is moved into the inner edit; afterwards its rows could no
        // longer be relied on.
        seen.push_back(rowIds(snapshot, "notes"));
        return add(std::move(snapshot), key);
    };
}

TEST_F(VaultWritePipelineTest, QueuedWritesRunInCallOrderEachOnTheSnapshotTheOneBeforeLeft) {
    seedVault();
    SyncedDevice device = startDevice();
    std::vector<std::string> seen;

    // Neither write is waited for before the next is spawned, so the order comes from the queue
    // and not from the test.
    const auto first = async::spawn(device.parts->rt.runtime, device.queueWrite(noteAddingEdit("note-1", seen)));
    const auto second = async::spawn(device.parts->rt.runtime, device.queueWrite(noteAddingEdit("note-2", seen)));
    // Waiting for the second write alone is enough, because the queue must have finished the first
    // one before it; first.get() below relies on that.
    ASSERT_TRUE(device.parts->rt.runUntilDone(second));

    // The seeded vault has no notes, so the first edit sees an empty string. Had both edits been
    // handed the starting snapshot, the second entry would be empty too and one note would
    // overwrite the other's snapshot.
    EXPECT_EQ(seen, (std::vector<std::string>{"", "note-1"}));
    EXPECT_EQ(first.get(), "note-1");
    EXPECT_EQ(second.get(), "note-2");
    EXPECT_EQ(serviceIds("notes"), "note-1 note-2");
    EXPECT_FALSE(device.model->needsPush.get());
}

TEST_F(VaultWritePipelineTest, AWriteQueuedBehindALongRoundRunsOnlyAfterIt) {
    seedVault();
    SyncedDevice device = startDevice();
    noteFromAnotherDevice("note-web");
    // The delay keeps the round's pull open while the write below is queued. Without it the round
    // could be over too soon to show that the write waited.
    fake().addSwitch(FakeSwitchPlan("/v1/sync/records").method("GET").delay(0.3).count(1));
    AppModel& model = *device.model;

    std::function<async::Task<RecordSyncOutcome>()> refresh = [&model] { return model.syncRecordsForRefresh(); };
    // The round goes through serialVaultWrite itself, which gives it a place in the queue ahead of
    // the write.
    const auto round = async::spawn(device.parts->rt.runtime, model.serialVaultWrite(std::move(refresh)));
    std::vector<std::string> seen;
    const auto write = async::spawn(device.parts->rt.runtime, device.queueWrite(noteAddingEdit("note-1", seen)));
    ASSERT_TRUE(device.parts->rt.runUntilDone(write));

    // The edit was given the snapshot the round had pulled.
    EXPECT_EQ(seen, std::vector<std::string>{"note-web"});
    EXPECT_EQ(round.get().kind, RecordSyncOutcome::Kind::synced);
    // note-1 is listed first although note-web reached the service earlier, so this string does
    // not show the order of arrival.
    EXPECT_EQ(serviceIds("notes"), "note-1 note-web");
}

TEST_F(VaultWritePipelineTest, CancellingTheCallerNeverCancelsItsQueuedWrite) {
    seedVault();
    SyncedDevice device = startDevice();
    const auto caller = async::spawn(device.parts->rt.runtime, device.queueWrite(addNote("note-1")));
    // Lets the write get into the queue before the cancel; cancelling a caller that has queued
    // nothing would prove nothing.
    device.parts->rt.drain();
    caller.cancel();
    ASSERT_TRUE(device.parts->rt.runUntilDone(caller));
    // After the cancel the caller's task no longer tells when the write ends, so the test waits on
    // the queue's last operation instead.
    const auto tail = device.model->vaultWriteTail.get();
    ASSERT_TRUE(tail);
    ASSERT_TRUE(device.parts->rt.runUntilDone(*tail));

    EXPECT_EQ(rowIds(device.model->remoteSnapshot.get(), "notes"), "note-1");
    EXPECT_EQ(serviceIds("notes"), "note-1");
}

TEST_F(VaultWritePipelineTest, ALockedVaultOrAFailedEditChangesNothingAndSaysSoWhereItShould) {
    struct Case {
        const char* name;
        bool locked;
        bool handler;
        std::optional<std::string> handled;  // what the handler receives
        std::optional<std::string> shown;    // what errorMessage shows
    };
    const std::string refusal = "That brain no longer exists.";
    // A locked vault without a handler is silent. A failed edit falls back to errorMessage only
    // when no handler is given; with one, the sentence goes to the handler alone.
    const Case cases[] = {
        {"locked, no handler", true, false, std::nullopt, std::nullopt},
        {"locked, handler", true, true, "Unlock your vault first.", std::nullopt},
        {"failed edit, no handler", false, false, std::nullopt, refusal},
        {"failed edit, handler", false, true, refusal, std::nullopt},
    };
    seedVault();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device for each case keeps a message, mark or saved state from reaching the next
        // one; the seeded vault is shared, as no case may change it.
        SyncedDevice device = startDevice();
        AppModel& model = *device.model;
        // Without the dek there is no key to hand to an edit, which is how the test locks the
        // vault.
        if (c.locked) model.dek.set(std::nullopt);
        // The three baselines are taken after the start, so that saves and requests made by
        // starting up are not counted against the write.
        const VaultSnapshot before = model.remoteSnapshot.get();
        const std::size_t saves = device.local().saved.size();
        const std::uint64_t marker = lastRequest();

        bool edited = false;
        // This version stays in place only for the locked cases, where it must not run at all.
        AppModel::SnapshotEdit<std::string> edit =
            [&](VaultSnapshot, const crypto::SymmetricKey&) -> std::pair<VaultSnapshot, std::string> {
            edited = true;
            throw VaultMissingFromPull();  // any typed error: its sentence is what is shown
        };
        if (!c.locked) {
            // For the unlocked cases the exception's own text is the sentence expected in the
            // handler or in errorMessage.
            edit = [&](VaultSnapshot, const crypto::SymmetricKey&) -> std::pair<VaultSnapshot, std::string> {
                edited = true;
                throw std::invalid_argument(refusal);
            };
        }
        std::optional<std::string> handled;
        AppModel::FailureHandler onFailure;
        if (c.handler) onFailure = [&handled](const std::string& text) { handled = text; };

        EXPECT_EQ(device.write(edit, onFailure), std::nullopt);
        // The write returns nothing in all four cases, so this flag is what tells an edit that was
        // refused from one that ran and threw.
        EXPECT_EQ(edited, !c.locked);
        EXPECT_EQ(handled, c.handled);
        EXPECT_EQ(model.errorMessage.get(), c.shown);
        EXPECT_EQ(model.remoteSnapshot.get(), before);
        EXPECT_FALSE(model.needsPush.get());
        EXPECT_EQ(device.local().saved.size(), saves);
        EXPECT_TRUE(requestLines(marker).empty());
    }
}

TEST_F(VaultWritePipelineTest, WithTheServiceDownAnEditStaysHereMarkedAndTheNextRoundPushesIt) {
    seedVault();
    SyncedDevice device = startDevice();
    AppModel& model = *device.model;
    // The high count keeps the outage going over repeated attempts until clearSwitches ends it.
    fake().addSwitch(FakeSwitchPlan("/v1/sync").count(100).dropBefore());

    // The edit's value comes back although the push failed: the outcome of the push does not
    // decide the outcome of the write.
    EXPECT_EQ(device.write(addNote("note-1")), "note-1");
    EXPECT_EQ(rowIds(model.remoteSnapshot.get(), "notes"), "note-1");
    EXPECT_TRUE(model.needsPush.get());
    // A transport error has no text in pushErrorMessage and is turned down by scheduleSyncRetry,
    // so needsPush is the only trace of the failure.
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
    EXPECT_EQ(model.syncRetry.get(), std::nullopt);
    ASSERT_TRUE(device.local().stored);
    // The mark is stored together with the edited snapshot, so the unpushed note is not known to
    // memory alone.
    EXPECT_TRUE(device.local().stored->needsPush);
    EXPECT_EQ(rowIds(*device.local().stored->snapshot, "notes"), "note-1");
    EXPECT_EQ(serviceIds("notes"), "");

    fake().clearSwitches();
    EXPECT_EQ(device.round(model.needsPush.get()).kind, RecordSyncOutcome::Kind::synced);
    EXPECT_FALSE(model.needsPush.get());
    EXPECT_FALSE(device.local().stored->needsPush);
    EXPECT_EQ(serviceIds("notes"), "note-1");
}

TEST_F(VaultWritePipelineTest, ARateLimitSchedulesOneRetryThatASecondLimitReplacesAndThatPushesLater) {
    seedVault();
    SyncedDevice device = startDevice();
    AppModel& model = *device.model;
    fixtures::ModelRuntime& rt = device.parts->rt;

    // Only one PUT is refused, and pulls still work. The header's 30 seconds become the wait of
    // the retry.
    fake().addSwitch(FakeSwitchPlan("/v1/sync/records").method("PUT").count(1).status(429).header("Retry-After", "30"));
    EXPECT_EQ(device.write(addNote("note-1")), "note-1");
    const auto firstRetry = model.syncRetry.get();
    ASSERT_TRUE(firstRetry);

    // The first switch is used up by now, so the second write's push needs its own refusal, this
    // time with 60 seconds.
    fake().addSwitch(FakeSwitchPlan("/v1/sync/records").method("PUT").count(1).status(429).header("Retry-After", "60"));
    EXPECT_EQ(device.write(addNote("note-2")), "note-2");
    const auto secondRetry = model.syncRetry.get();
    ASSERT_TRUE(secondRetry);
    EXPECT_NE(*secondRetry, *firstRetry);
    // The replaced retry is already finished here, rather than left to wake at its own time and
    // push a second time.
    EXPECT_TRUE(firstRetry->done());
    EXPECT_TRUE(model.needsPush.get());
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
    EXPECT_EQ(serviceIds("notes"), "");

    const std::uint64_t marker = lastRequest();
    const auto tailBefore = model.vaultWriteTail.get();
    // 59.9 seconds is also well past the first retry's 30, so a retry that had survived its
    // replacement would show up here as a request or a new tail.
    rt.advance(59.9);
    EXPECT_TRUE(requestLines(marker).empty());
    EXPECT_EQ(model.vaultWriteTail.get(), tailBefore);
    rt.advance(0.1);
    // The clock now stands at 60 seconds. The retry's single push carries both notes, since the
    // second edit was made on the snapshot that held the first.
    ASSERT_TRUE(rt.runUntilDone(*secondRetry));

    EXPECT_EQ(serviceIds("notes"), "note-1 note-2");
    EXPECT_FALSE(model.needsPush.get());
}

TEST_F(VaultWritePipelineTest, TheServicesMessageIsShownAfterAWriteButNeverAfterTheRetry) {
    seedVault();
    SyncedDevice device = startDevice();
    AppModel& model = *device.model;
    // Each switch answers one PUT, so the refusal has to be set up again before every push that
    // should meet it.
    const auto refuseWithMessage = [this] {
        fake().addSwitch(FakeSwitchPlan("/v1/sync/records")
                             .method("PUT")
                             .count(1)
                             .status(500)
                             .json(JSONValue(JSONObject{{"error", "The vault is being moved."}})));
    };

    refuseWithMessage();
    EXPECT_EQ(device.write(addNote("note-1")), "note-1");
    EXPECT_EQ(model.errorMessage.get(), "The vault is being moved.");
    EXPECT_TRUE(model.needsPush.get());

    // Cleared so that an empty message at the end shows the retry's silence; the first write's
    // sentence would otherwise still be there.
    model.setErrorMessage(std::nullopt);
    refuseWithMessage();
    // The retry is scheduled by hand, because the write above met a 500, which is no rate limit.
    ASSERT_TRUE(model.scheduleSyncRetry(
        std::make_exception_ptr(IdentityClientError::rateLimited(10, "Too many requests. Try again in a minute."))));
    const auto retry = model.syncRetry.get();
    device.parts->rt.advance(10);
    ASSERT_TRUE(device.parts->rt.runUntilDone(*retry));
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
    // The retry's push failed as well, so the mark must stay for a later round.
    EXPECT_TRUE(model.needsPush.get());
    EXPECT_EQ(serviceIds("notes"), "");
}

TEST_F(VaultWritePipelineTest, TheRetryWaitsTheLimitsWaitClampedToOneSecondAndOneHour) {
    struct Case {
        double wait;
        double firesAfter;
    };
    // Waits below 1 second, negative ones and NaN become 1, 90.5 is kept, and 7200 and infinity
    // become 3600. NaN needs care: it compares false with both bounds, so a plain clamp would let
    // it through.
    const Case cases[] = {
        {0.2, 1},
        {0, 1},
        {-30, 1},
        {std::nan(""), 1},
        {-std::numeric_limits<double>::infinity(), 1},
        {90.5, 90.5},
        {7200, 3600},
        {std::numeric_limits<double>::infinity(), 3600},
    };
    seedVault();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wait);
        // This device has queued nothing yet, so vaultWriteTail is empty and its first value can
        // only come from the retry.
        SyncedDevice device = signedInDevice();
        AppModel& model = *device.model;
        ASSERT_TRUE(
            model.scheduleSyncRetry(std::make_exception_ptr(IdentityClientError::rateLimited(c.wait, "Slow down."))));
        // Checks both sides of the due time: for 90.5 the queue is still untouched at 90.49 and
        // has an operation at 90.5.
        device.parts->rt.advance(c.firesAfter - 0.01);
        EXPECT_EQ(model.vaultWriteTail.get(), std::nullopt);
        device.parts->rt.advance(0.01);
        const auto tail = model.vaultWriteTail.get();
        ASSERT_TRUE(tail);
        // Lets the retry's operation finish before the device is destroyed at the end of the pass.
        ASSERT_TRUE(device.parts->rt.runUntilDone(*tail));
    }
}

TEST_F(VaultWritePipelineTest, OnlyARateLimitSchedulesARetry) {
    SyncedDevice device = signedInDevice();
    AppModel& model = *device.model;
    EXPECT_FALSE(model.scheduleSyncRetry(std::make_exception_ptr(IdentityClientError::transport())));
    EXPECT_FALSE(model.scheduleSyncRetry(std::make_exception_ptr(RecordSyncError::keptConflicting())));
    // A null exception_ptr must be caught before any rethrow, which would be undefined behaviour.
    EXPECT_FALSE(model.scheduleSyncRetry(nullptr));
    EXPECT_EQ(model.syncRetry.get(), std::nullopt);
}

TEST_F(VaultWritePipelineTest, ARetryPendingWhenTheModelGoesDoesNothing) {
    seedVault();
    SyncedDevice device = signedInDevice();
    ASSERT_TRUE(
        device.model->scheduleSyncRetry(std::make_exception_ptr(IdentityClientError::rateLimited(5, "Slow down."))));
    // The handle is copied out first, because syncRetry goes away with the model while the task
    // lives on in the runtime.
    const auto retry = device.model->syncRetry.get();
    const std::uint64_t marker = lastRequest();
    device.model.reset();

    // The wait ends with no model left to push for; the task must notice that and finish without a
    // request.
    device.parts->rt.advance(5);
    EXPECT_TRUE(retry->done());
    EXPECT_TRUE(requestLines(marker).empty());
}

TEST(VaultWritePushErrorText, NamesOnlyWhatTheUserCanReadOrActOn) {
    struct Case {
        const char* name;
        std::exception_ptr error;
        std::optional<std::string> text;
    };
    // Having a message is not enough: the rate limit and the missing blobs carry one and still
    // give no text. The kept conflict is the reverse, with a sentence supplied on this side.
    const Case cases[] = {
        {"server message", std::make_exception_ptr(IdentityClientError::server("The vault is read-only now.")),
         "The vault is read-only now."},
        {"too large with a message", std::make_exception_ptr(IdentityClientError::tooLarge("That note is too big.")),
         "That note is too big."},
        {"rate limit", std::make_exception_ptr(IdentityClientError::rateLimited(3, "Too many requests.")),
         std::nullopt},
        {"missing blobs", std::make_exception_ptr(IdentityClientError::blobMissing({"att-1"}, "A file is missing.")),
         std::nullopt},
        {"session ended", std::make_exception_ptr(IdentityClientError::unauthorized()), std::nullopt},
        {"conflict", std::make_exception_ptr(IdentityClientError::conflict()), std::nullopt},
        {"offline", std::make_exception_ptr(IdentityClientError::transport()), std::nullopt},
        {"vault exists", std::make_exception_ptr(IdentityClientError::vaultExists()), std::nullopt},
        {"kept conflicting", std::make_exception_ptr(RecordSyncError::keptConflicting()),
         "Another device kept changing the vault. Vevu will try again."},
        {"endless log", std::make_exception_ptr(RecordSyncError::endlessLog()), std::nullopt},
        {"vault missing from the pull", std::make_exception_ptr(VaultMissingFromPull()), std::nullopt},
        {"no error", nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AppModel::pushErrorMessage(c.error), c.text);
    }
}

#ifndef NDEBUG
// The outer operation cannot finish until the inner one has run, and the inner one waits for its
// turn behind the outer. The check exists only in debug builds, hence the guard around this test.
TEST(VaultWriteQueueCheck, AnOperationThatQueuesFromInsideTheQueueStopsADebugBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style runs the test again in a new process up to the death statement, so
    // parts, model and runtime are all built inside the lambda.
    const auto queueFromInside = [] {
        fixtures::AppModelParts parts;
        const auto model = parts.makeModel();
        std::function<async::Task<int>()> inner = []() -> async::Task<int> { co_return 1; };
        std::function<async::Task<int>()> outer = [&model = *model, inner]() -> async::Task<int> {
            co_return co_await model.serialVaultWrite(inner);
        };
        (void)parts.rt.run(model->serialVaultWrite(outer), std::chrono::seconds(2));
    };
    EXPECT_DEATH(queueFromInside(), "queued another one and would wait on itself");
}
#endif

}  // namespace
}  // namespace vevu
