// The model's side of local tools that needs no socket: the catalog it
// serves, when a quit has captures to hand off, the quit's bound on the
// fake clock, and the record pull's choices.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/WaitFor.hpp"
#include "crypto/VaultEnvelope.hpp"
#include "inlets/LocalExchange.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/StarterBrains.hpp"
#include "support/AppModelFixture.hpp"
#include "support/FakeListenerQueue.hpp"
#include "tests/Vevu/model/SyncedModelFixture.hpp"

namespace vevu {
namespace {

// The capture has no note id and no flushed mark, the state the tests below count as still to be
// handed off. An accountId of nullopt stands for a capture that belongs to no account.
LocalCapture pendingCapture(std::string id, std::optional<std::string> accountId) {
    LocalCapture capture;
    capture.id = std::move(id);
    capture.text = "call Ada";
    capture.createdAt = 1'700'000'000'000;
    capture.accountId = std::move(accountId);
    return capture;
}

// The token is optional so that a missing token and an empty one can be told apart; the pending
// check has to treat both as no token.
VevuAccount accountWithToken(std::string id, std::optional<std::string> ingestToken) {
    VevuAccount account;
    account.id = std::move(id);
    account.email = "ana@example.test";
    account.ingestToken = std::move(ingestToken);
    return account;
}

// The cast is to a reference, so a model built with another kind of queue throws std::bad_cast
// instead of yielding a null pointer. The result refers into the model and must not be used after
// the model is gone.
fixtures::FakeListenerQueue& fakeQueue(AppModel& model) {
    return dynamic_cast<fixtures::FakeListenerQueue&>(*model.listenerQueue);
}

// Each case builds its own model, so no settings or events carry over. The two brain settings are
// tried in order: default brain, then inbox brain, then the fixed id brain-inbox.
TEST(LocalCatalogOfTheModel, TheDefaultBrainFollowsTheSettingsAndDeletedEventsAreLeftOut) {
    struct Case {
        const char* name;
        std::optional<std::string> defaultBrainId;
        std::optional<std::string> inboxBrainId;
        std::string expected;
    };
    const Case cases[] = {
        {"the settings' default brain", "brain-work", "brain-personal", "brain-work"},
        {"else their inbox brain", std::nullopt, "brain-personal", "brain-personal"},
        {"else the inbox", std::nullopt, std::nullopt, "brain-inbox"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::AppModelParts parts;
        auto model = parts.makeModel();
        // This has to run before the key is set on the next line: without a data key the catalog
        // is an empty object, not an error.
        EXPECT_EQ(model->localCatalogJSON(), JSONValue(JSONObject())) << "nothing while locked";
        model->dek.set(crypto::SymmetricKey::random());
        const double now = parts.rt.clock.nowMillis();
        model->brains.set(StarterBrains::defaults(now - 10));
        VaultSnapshot snapshot = model->remoteSnapshot.get();
        snapshot.settings.defaultBrainId = c.defaultBrainId;
        snapshot.settings.inboxBrainId = c.inboxBrainId;
        for (const char* id : {"event-kept", "event-deleted"}) {
            // Both events run from one minute before the clock's now to one minute after it and
            // differ only in id and title, so the tombstone below is the one thing that can drop
            // either.
            snapshot.calendarEvents.push_back(JSONValue(JSONObject{{"id", JSONValue(id)},
                                                                   {"title", JSONValue(std::string("Meet ") + id)},
                                                                   {"startAt", JSONValue(now - 60'000)},
                                                                   {"endAt", JSONValue(now + 60'000)}}));
        }
        // The deleted event's row stays in calendarEvents; the tombstone with the same id is what
        // must keep it out of the catalog.
        Tombstone deleted;
        deleted.id = "event-deleted";
        deleted.deletedAt = now;
        snapshot.deletedCalendarEvents.push_back(deleted);
        model->remoteSnapshot.set(snapshot);

        const JSONValue catalog = model->localCatalogJSON();
        EXPECT_EQ(*catalog.find("defaultBrain")->find("id")->stringValue(), c.expected);
        const JSONArray& meetings = *catalog.find("meetings")->arrayValue();
        // An ASSERT, because the next line indexes the first meeting and would read past the end
        // of an empty array.
        ASSERT_EQ(meetings.size(), 1U);
        EXPECT_EQ(*meetings[0].find("id")->stringValue(), "event-kept");
    }
}

// The steps below compare the reply with a full catalog response, so the request has to carry a
// token the model accepts.
LocalHttpRequest catalogRequest() {
    LocalHttpRequest request;
    request.method = "GET";
    request.path = "/catalog";
    request.headers["authorization"] = "Bearer fake-listener-token";
    return request;
}

// The title is a JSON value and not a string, so the same row can hold plain text or the JSON of a
// sealed envelope. The times put the meeting around now, one minute on each side.
JSONValue meetingRow(const std::string& id, double now, JSONValue title) {
    return JSONValue(JSONObject{{"id", JSONValue(id)},
                                {"title", std::move(title)},
                                {"startAt", JSONValue(now - 60'000)},
                                {"endAt", JSONValue(now + 60'000)}});
}

// The answer is kept between requests; every change that alters what a fresh
// one would say reaches the next request.
TEST(LocalCatalogOfTheModel, TheAnswerKeptBetweenRequestsFollowsEveryChange) {
    fixtures::AppModelParts parts;
    auto model = parts.makeModel();
    const crypto::SymmetricKey key = crypto::SymmetricKey::random();
    const double now = parts.rt.clock.nowMillis();
    model->dek.set(key);
    model->brains.set(StarterBrains::defaults(now - 10));
    // Copies the snapshot, edits the copy and sets it back, so each change reaches the model as
    // one new value.
    const auto changeSnapshot = [&model](const std::function<void(VaultSnapshot&)>& change) {
        VaultSnapshot snapshot = model->remoteSnapshot.get();
        change(snapshot);
        model->remoteSnapshot.set(std::move(snapshot));
    };
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps build on each other and their order matters. The rename edits the brain just
    // added, and the deletion names event-2 from the step before it. A second sealed meeting,
    // event-3, is then needed: event-2 is already hidden, so without event-3 a change of key would
    // alter nothing in the answer. Locking and unlocking come after that, and the unlock restores
    // the first key, which opens event-3's title again.
    const std::vector<Step> steps = {
        {"a brain added",
         [&] {
             model->brains.update([&](std::vector<Brain>& brains) {
                 brains.push_back(Brain::personal("brain-garden", "Garden", "#00AA00", "", std::nullopt, now));
             });
         }},
        {"a brain renamed",
         [&] { model->brains.update([](std::vector<Brain>& brains) { brains.back().name = "Yard"; }); }},
        {"a tag added",
         [&] {
             model->tags.set({Tag{"tag-1", "errands", std::nullopt, std::nullopt, now}});
         }},
        {"a person added",
         [&] {
             model->mentionPeople.set({MentionPerson{"person-1", "Ada Lovelace"}});
         }},
        {"another default brain",
         [&] { changeSnapshot([](VaultSnapshot& snapshot) { snapshot.settings.defaultBrainId = "brain-work"; }); }},
        {"a meeting today",
         [&] {
             changeSnapshot([&](VaultSnapshot& snapshot) {
                 snapshot.calendarEvents.push_back(meetingRow("event-1", now, JSONValue("Standup")));
             });
         }},
        {"a meeting with a sealed title",
         [&] {
             changeSnapshot([&](VaultSnapshot& snapshot) {
                 snapshot.calendarEvents.push_back(meetingRow("event-2", now, Vault::encrypt("Board", key).toJSON()));
             });
         }},
        {"that meeting deleted",
         [&] {
             // Only a tombstone is added; the row of event-2 stays in the snapshot.
             changeSnapshot([&](VaultSnapshot& snapshot) {
                 Tombstone deleted;
                 deleted.id = "event-2";
                 deleted.deletedAt = now;
                 snapshot.deletedCalendarEvents.push_back(deleted);
             });
         }},
        {"another meeting with a sealed title",
         [&] {
             changeSnapshot([&](VaultSnapshot& snapshot) {
                 snapshot.calendarEvents.push_back(meetingRow("event-3", now, Vault::encrypt("Review", key).toJSON()));
             });
         }},
        {"another data key, under which that title does not open",
         [&] { model->dek.set(crypto::SymmetricKey::random()); }},
        {"locked", [&] { model->dek.set(std::nullopt); }},
        {"unlocked again", [&] { model->dek.set(key); }},
        {"the next day, without today's meetings", [&] { parts.rt.clock.setWallMillis(now + 86'400'000); }},
    };
    // The first answer is taken before any change, so the first step also has something to differ
    // from. The last step moves the clock by 86,400,000 ms, one day, while the meetings ended
    // 60,000 ms after now.
    std::string before = parts.rt.run(model->handleLocalRequest(catalogRequest()));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const std::string after = parts.rt.run(model->handleLocalRequest(catalogRequest()));
        const bool unlocked = model->dek->has_value();
        // The expected bytes are built straight from the model's present catalog and not through
        // the request handler, so an outdated kept answer shows up as a difference. While locked,
        // the response is built with no catalog at all.
        const std::string fresh =
            LocalExchange::catalogResponse(unlocked, unlocked ? std::optional(model->localCatalogJSON()) : std::nullopt)
                .bytes();
        EXPECT_EQ(after, fresh);
        // Without this check a step that changed nothing visible would pass even if the kept
        // answer were never renewed.
        EXPECT_NE(after, before) << "the change alters the answer";
        // A second request with no change in between must give the same bytes, whether they are
        // kept or built anew.
        EXPECT_EQ(parts.rt.run(model->handleLocalRequest(catalogRequest())), after) << "asked again";
        before = after;
    }
}

// Each negative case departs from the first one in a single respect, so a failure points to the
// condition that was missed.
TEST(PendingListenerCaptures, AQuitWaitsOnlyForCapturesTheIngestServiceCanTakeForTheSignedInAccount) {
    struct Case {
        const char* name;
        bool signedIn;
        std::optional<std::string> ingestToken;
        std::vector<LocalCapture> queue;
        bool pending;
    };
    LocalCapture filed = pendingCapture("cap-filed", "acct-1");
    // A capture is finished in one of two ways: it has a note id, or it was flushed to the ingest
    // service. Both kinds share one case, so either of them counted as pending would turn the
    // result true.
    filed.noteId = "note-1";
    LocalCapture sent = pendingCapture("cap-sent", "acct-1");
    sent.flushedToIngest = true;
    // The id "cap 1" differs from the accepted "cap-1" only by a space in place of the hyphen. A
    // capture the service would refuse must not hold up a quit.
    const std::vector<Case> cases = {
        {"a pending capture of the account", true, "ingest-token", {pendingCapture("cap-1", "acct-1")}, true},
        {"one of no account", true, "ingest-token", {pendingCapture("cap-1", std::nullopt)}, true},
        {"signed out", false, "ingest-token", {pendingCapture("cap-1", "acct-1")}, false},
        {"no ingest token", true, std::nullopt, {pendingCapture("cap-1", "acct-1")}, false},
        {"an empty ingest token", true, "", {pendingCapture("cap-1", "acct-1")}, false},
        {"another account's capture", true, "ingest-token", {pendingCapture("cap-1", "acct-2")}, false},
        {"finished captures only", true, "ingest-token", {filed, sent}, false},
        {"an id the service refuses", true, "ingest-token", {pendingCapture("cap 1", "acct-1")}, false},
        {"nothing queued", true, "ingest-token", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::AppModelParts parts;
        auto model = parts.makeModel();
        // When signed out the account stays unset, so the token given in that case is not used.
        if (c.signedIn) model->account.set(accountWithToken("acct-1", c.ingestToken));
        fakeQueue(*model).queued = c.queue;
        EXPECT_EQ(model->hasPendingListenerCaptures(), c.pending);
        // With an account and a non-empty token the queue must have seen exactly one call, the
        // plain read. In the other cases the call list is not checked, as the answer is already no
        // without looking at the queue.
        EXPECT_TRUE(fakeQueue(*model).calls == std::vector<std::string>{"captures"} || !c.signedIn || !c.ingestToken ||
                    c.ingestToken->empty())
            << "read as it is in memory, never reloaded";
    }
}

class ListenerQuitTest : public fixtures::SyncedModelTest {};

TEST_F(ListenerQuitTest, AQuitWithPendingCapturesAndAServiceThatNeverAnswersEndsAfterEightSeconds) {
    fixtures::AppModelParts parts;
    IdentityEndpoints endpoints = IdentityEndpoints::local();
    // Sync and ingest both go to the one fake service on loopback.
    endpoints.origin = *url::Url::parse(fake().origin());
    endpoints.ingestOrigin = *url::Url::parse(fake().origin());
    auto model = parts.makeModel(endpoints);
    // The fake service issues the token for the fixture's account, so the model holds one the
    // service knows. A reply without the field makes the required read fail here and not later in
    // the flush.
    const JSONValue issued =
        fake().control("POST", "/_fake/ingest/" + account().accountId + "/token", JSONValue(JSONObject()));
    model->account.set(
        accountWithToken(account().accountId, JSONObjectReader(issued).required<std::string>("ingestToken")));
    fakeQueue(*model).queued = {pendingCapture("cap-1", account().accountId),
                                pendingCapture("cap-2", account().accountId)};
    ASSERT_TRUE(model->hasPendingListenerCaptures());
    // The service takes each request and never answers in time.
    fake().addSwitch(fixtures::FakeSwitchPlan("/v1/messages").method("POST").delay(60));
    // A vault write that outlasts the quit.
    std::function<async::Task<>()> longWrite = [&parts]() -> async::Task<> { co_await parts.rt.clock.sleep(600); };
    // The write is started and drained before the flush begins, so it already occupies the serial
    // vault writes. It sleeps 600 seconds on the fake clock, far beyond the quit's 8.
    const async::TaskHandle<> writing = async::spawn(parts.rt.runtime, model->serialVaultWrite(std::move(longWrite)));
    parts.rt.drain();

    const auto transport = std::make_shared<http::HttpTransport>();
    const MonotonicTime start = parts.rt.clock.continuousNow();
    // The flush runs as a task of its own, and the quit only waits for it. When the bound passes,
    // the wait ends while the flush is still there to be cancelled further down.
    const async::TaskHandle<> flush =
        async::spawn(parts.rt.runtime, model->runListenerFlush(AppModel::quitWriteWaitSeconds, transport));
    // A coroutine lambda reads its captures from the closure object, so the closure has to live as
    // long as the coroutine can resume.
    auto quit = [&]() -> async::Task<> { co_await async::waitFor(parts.rt.runtime, flush, 8); };
    const async::TaskHandle<> quitting = async::spawn(parts.rt.runtime, quit);
    // Two advances pin the bound from both sides: after 7.9 seconds the quit still waits, and the
    // last 0.1 brings it to 8 and ends it.
    parts.rt.advance(7.9);
    EXPECT_FALSE(quitting.done()) << "the bound is 8 seconds";
    parts.rt.advance(0.1);
    EXPECT_TRUE(quitting.done());
    // An exact comparison works because this clock moves only when the test advances it.
    EXPECT_EQ(parts.rt.clock.continuousNow() - start, std::chrono::seconds(8));

    // No answer came, so no capture may carry the flushed mark; with it a capture would no longer
    // count as pending and would be lost to a later hand-off.
    for (const LocalCapture& capture : fakeQueue(*model).queued) EXPECT_FALSE(capture.flushedToIngest) << capture.id;
    EXPECT_TRUE(model->hasPendingListenerCaptures()) << "handed off or filed later";
    flush.cancel();
    parts.rt.advance(600);  // the write ends; its operation outlives any cancel
    // Both tasks must end before the test returns, since they use the model and the parts, which
    // are locals here.
    EXPECT_TRUE(parts.rt.runUntilDone(flush));
    EXPECT_TRUE(parts.rt.runUntilDone(writing));
}

class RecordPullChoicesTest : public fixtures::SyncedModelTest {};

// The first half checks the time alone on a bare model; the second uses a synced device to see
// what a pull reads.
TEST_F(RecordPullChoicesTest, LocalChangesAreKeptAfterTheRightTimeAndAMissingConfigurationReadsFromZero) {
    fixtures::AppModelParts parts;
    auto model = parts.makeModel();
    VaultSnapshot snapshot = model->remoteSnapshot.get();
    snapshot.updatedAt = 1'700'000'000'500;
    model->remoteSnapshot.set(snapshot);
    RecordSyncState state;
    // The state declared above is not in the model yet, so the snapshot's own time, ending in 500,
    // is what counts.
    EXPECT_EQ(model->pullKeepAfter(), 1'700'000'000'500) << "never synced: the snapshot's time";
    state.syncedAt = 1'700'000'000'900;
    model->recordSync.set(state);
    EXPECT_EQ(model->pullKeepAfter(), 1'700'000'000'900) << "the last sync";
    // Waiting changes take precedence over the last sync just set. The result drops to 1, below
    // both times used above, so local changes count as newer than it.
    model->needsPush.set(true);
    EXPECT_EQ(model->pullKeepAfter(), 1) << "changes wait: every local change is kept";

    // The other device's note is in the log before this device starts, so its first sync brings
    // the note in, as the ASSERT confirms.
    seedVault();
    noteFromAnotherDevice("note-elsewhere");
    fixtures::SyncedDevice device = startDevice();
    ASSERT_EQ(fixtures::rowIds(device.model->remoteSnapshot.get(), "notes"), "note-elsewhere");
    // The note lost here while the state says the log was read to its head.
    VaultSnapshot lost = device.model->remoteSnapshot.get();
    // The typed rows and the raw rows are both emptied. The sync state is left as it is, and so
    // still claims the note was read.
    lost.notes = RowList<StoredNote>();
    lost.rawNotes = {};
    device.model->remoteSnapshot.set(lost);
    // The configured pass must come first, because the second one removes the configuration and
    // does not put it back. With it, the pull continues from the log's head and the note stays
    // missing; without it, the pull reads from zero and the note returns.
    for (const bool configured : {true, false}) {
        SCOPED_TRACE(configured ? "configured" : "no configuration");
        if (!configured) device.model->vaultConfig.set(std::nullopt);
        const std::optional<RecordSyncResult> pulled =
            device.parts->rt.run(device.model->pullRecords(device.model->recordSyncEngine()));
        ASSERT_TRUE(pulled);
        EXPECT_EQ(fixtures::rowIds(pulled->snapshot, "notes"), configured ? "" : "note-elsewhere");
    }
}

}  // namespace
}  // namespace vevu
