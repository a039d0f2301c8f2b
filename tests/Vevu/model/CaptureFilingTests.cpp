// Filing a capture that arrives without the composer, against the fake
// identity service over loopback: what it shows and saves before the round,
// the externalId that files it once, a push that fails, the whole-snapshot
// service and its conflict, the mailbox step, and a wipe during the round.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/state/AccountChanged.hpp"
#include "crypto/Seal.hpp"
#include "engine/CaptureError.hpp"
#include "support/FakeServiceFixture.hpp"
#include "tests/Vevu/model/LegacyVaultFixture.hpp"
#include "tests/Vevu/model/SyncedModelFixture.hpp"

namespace vevu {
namespace capture_filing_tests {

using fixtures::FakeSwitchPlan;
using fixtures::rowIds;
using fixtures::SyncedDevice;

// The source is api unless a test changes it afterwards, which matters for how many lines of the
// text are read for awaits.
IncomingCapture incoming(std::string text, std::string externalId) {
    return IncomingCapture{.text = std::move(text),
                           .externalId = std::move(externalId),
                           .source = NoteSource::api,
                           .reminderChannel = std::string("push")};
}

// Carries no external id, which the mailbox test relies on to see one made for each capture.
CaptureRequest mailCapture(std::string text) {
    CaptureRequest request;
    request.raw = std::move(text);
    request.source = NoteSource::email;
    return request;
}

// Runs the filing to its end on the device's own runtime and gives the note's id. An error of the
// filing comes out of this call, as the locked vault test needs.
std::string fileOn(SyncedDevice& device, IncomingCapture capture) {
    return device.parts->rt.run(device.model->fileCapture(std::move(capture)));
}

// The ids are joined by blanks, so "a b" gives "a". With a single id the search finds no blank and
// the whole text is returned; an empty list gives an empty text.
std::string firstRowId(const VaultSnapshot& snapshot, std::string_view list) {
    const std::string ids = rowIds(snapshot, list);
    return ids.substr(0, ids.find(' '));
}

// Runs the device's turns until the fake has received the request
// ("METHOD path") after `after`; false after 20 seconds.
bool pumpUntilRequest(SyncedDevice& device, const fixtures::FakeServiceProcess& service, const std::string& line,
                      std::uint64_t after) {
    // Only requests after the marker are looked at, so an equal request the device sent while
    // starting up does not end the wait too early.
    const auto received = [&] {
        for (const fixtures::CapturedRequest& request : service.requests(after)) {
            if (request.method + " " + request.path == line) return true;
        }
        return false;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The turns run in slices of at most 10 ms. The request is looked for again before the
    // deadline is checked, so one that arrives during the last slice still counts.
    while (!received()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        (void)device.parts->rt.main.runUntil(received, std::chrono::milliseconds(10));
    }
    return true;
}

// Files the capture in a task of its own, runs until the fake holds the
// request, wipes the account's data and lets the filing end; gives it.
async::TaskHandle<std::string> fileAcrossAWipe(SyncedDevice& device, const fixtures::FakeServiceProcess& service,
                                               const std::string& heldRequest, std::uint64_t after) {
    AppModel& model = *device.model;
    auto file = [&model]() -> async::Task<std::string> {
        co_return co_await model.fileCapture(incoming("call the plumber", "ext-1"));
    };
    const auto filing = async::spawn(device.parts->rt.runtime, std::move(file));
    // EXPECT is used here because the ASSERT macros return without a value, which a function with
    // a result does not allow. A failed wait is therefore reported and the helper goes on.
    EXPECT_TRUE(pumpUntilRequest(device, service, heldRequest, after));
    // Shows that the wipe falls in the middle of the filing; if it were already done, the test
    // would prove nothing about the wipe.
    EXPECT_FALSE(filing.done());
    model.resetLocalState();
    EXPECT_TRUE(device.parts->rt.runUntilDone(filing));
    // Work left behind by the filing gets its turn before the caller looks at the model, so a late
    // write into the wiped state would be seen.
    device.parts->rt.drain();
    return filing;
}

class CaptureFilingTest : public fixtures::SyncedModelTest {};

TEST_F(CaptureFilingTest, ACaptureIsShownAndOnDiskBeforeTheRoundThatPushesIt) {
    seedVault();
    SyncedDevice device = startDevice();
    AppModel& model = *device.model;
    // Every record answer is held back, so the round is still under way
    // when the test looks.
    fake().addSwitch(FakeSwitchPlan("/v1/sync/records").count(100).delay(3.0));
    auto file = [&model]() -> async::Task<std::string> {
        co_return co_await model.fileCapture(incoming("call the plumber #home", "ext-1"));
    };
    // Starting the device may already have flushed, so the test waits for a rise of the counter
    // rather than for a fixed number.
    const int flushedBefore = device.local().flushes;
    const auto filing = async::spawn(device.parts->rt.runtime, std::move(file));
    // The capture shows at once; its save and flush run on the pool before
    // the round that pushes it starts, whose answers are held back.
    const auto onDisk = [&device, flushedBefore] { return device.local().flushes > flushedBefore; };
    ASSERT_TRUE(device.parts->rt.main.runUntil(onDisk, std::chrono::seconds(20)));
    // The filing must still be waiting for its round here; otherwise the checks below would
    // describe the state after the push.
    ASSERT_FALSE(filing.done());

    ASSERT_FALSE(model.notes->empty());
    const std::string noteId = model.notes->front().id;
    EXPECT_EQ(model.notes->front().externalId, "ext-1");
    EXPECT_EQ(firstRowId(model.remoteSnapshot.get(), "notes"), noteId);
    EXPECT_EQ(model.tags->size(), 1u);
    // The mark has to be up both in memory and in the stored copy, so that a process ending now
    // would still know, on its next start, that the capture is owed to the service.
    EXPECT_TRUE(model.needsPush.get());
    ASSERT_TRUE(device.local().stored);
    EXPECT_TRUE(device.local().stored->needsPush);
    EXPECT_EQ(firstRowId(*device.local().stored->snapshot, "notes"), noteId);
    EXPECT_GT(device.local().flushes, flushedBefore);

    ASSERT_TRUE(device.parts->rt.runUntilDone(filing));
    fake().clearSwitches();
    // The id answered at the end is the one shown before the push: the round neither renames nor
    // doubles the note.
    EXPECT_EQ(filing.get(), noteId);
    EXPECT_FALSE(model.needsPush.get());
    EXPECT_EQ(serviceIds("notes"), noteId);
    EXPECT_EQ(serviceIds("tags"), model.tags->front().id);
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
    EXPECT_EQ(model.notice.get(), std::nullopt);
}

// The second call differs in text, tag and person, so any of them being taken over would show in
// the snapshot. The save count and the request marker show that it neither writes to disk nor
// starts a round.
TEST_F(CaptureFilingTest, AnExternalIdAlreadyStoredGivesItsNoteAndChangesNothing) {
    seedVault();
    SyncedDevice device = startDevice();
    AppModel& model = *device.model;
    const std::string first = fileOn(device, incoming("the first text", "ext-1"));
    const VaultSnapshot before = model.remoteSnapshot.get();
    const std::size_t saves = device.local().saved.size();
    const std::uint64_t marker = lastRequest();

    EXPECT_EQ(fileOn(device, incoming("a wholly other text #new @someone", "ext-1")), first);

    EXPECT_EQ(model.remoteSnapshot.get(), before);
    EXPECT_EQ(device.local().saved.size(), saves);
    EXPECT_TRUE(requestLines(marker).empty());
    EXPECT_EQ(serviceIds("notes"), first);
}

TEST_F(CaptureFilingTest, OneExternalIdFiledOnTwoComputersOfTheAccountIsOneNote) {
    seedVault();
    SyncedDevice here = startDevice();
    const std::string filed = fileOn(here, incoming("call the plumber", "mail-77"));
    // Started only after the first filing is done, so the external id is known here through the
    // pull and not through a local filing.
    SyncedDevice there = startDevice();  // its first pull brings the note

    EXPECT_EQ(fileOn(there, incoming("call the plumber", "mail-77")), filed);
    // Filing again on the first computer checks the other direction, after the second one has
    // answered for the same id.
    EXPECT_EQ(fileOn(here, incoming("call the plumber", "mail-77")), filed);
    EXPECT_EQ(serviceIds("notes"), filed);
    EXPECT_EQ(rowIds(there.model->remoteSnapshot.get(), "notes"), filed);
}

// The filing's answer depends on the local save and not on the push: the caller gets the id, the
// note stays marked, and no error is shown while the service holds nothing.
TEST_F(CaptureFilingTest, WithTheServiceDownTheIdIsAnsweredAndTheNextRoundPushesTheCapture) {
    seedVault();
    SyncedDevice device = startDevice();
    AppModel& model = *device.model;
    fake().addSwitch(FakeSwitchPlan("/v1/sync").count(100).dropBefore());

    const std::string noteId = fileOn(device, incoming("call the plumber", "ext-1"));

    EXPECT_EQ(rowIds(model.remoteSnapshot.get(), "notes"), noteId);
    EXPECT_TRUE(model.needsPush.get());
    ASSERT_TRUE(device.local().stored);
    EXPECT_TRUE(device.local().stored->needsPush);
    EXPECT_EQ(rowIds(*device.local().stored->snapshot, "notes"), noteId);
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
    EXPECT_EQ(serviceIds("notes"), "");

    fake().clearSwitches();
    // The round gets the mark the failed push left up, and this is what makes it send the capture.
    // Once synced, the mark is down and the service has the same id.
    EXPECT_EQ(device.round(model.needsPush.get()).kind, RecordSyncOutcome::Kind::synced);
    EXPECT_FALSE(model.needsPush.get());
    EXPECT_EQ(serviceIds("notes"), noteId);
}

TEST_F(CaptureFilingTest, ARateLimitedPushSchedulesTheRetryAndShowsNothing) {
    seedVault();
    SyncedDevice device = startDevice();
    // Only the first PUT is limited, and pulls are answered as usual, so the failure falls on the
    // push alone.
    fake().addSwitch(FakeSwitchPlan("/v1/sync/records").method("PUT").count(1).status(429).header("Retry-After", "30"));

    (void)fileOn(device, incoming("call the plumber", "ext-1"));

    EXPECT_TRUE(device.model->syncRetry.get().has_value());
    EXPECT_EQ(device.model->errorMessage.get(), std::nullopt);
}

TEST_F(CaptureFilingTest, ALockedVaultRefusesWithTheBuildersErrorAndTheMailboxStepWithFalse) {
    seedVault();
    SyncedDevice device = startDevice();
    device.model->dek.set(std::nullopt);
    try {
        (void)fileOn(device, incoming("call the plumber", "ext-1"));
        // Reached only when the filing returns. An error of another type is not caught below and
        // fails the test as well.
        FAIL() << "filed while locked";
    } catch (const CaptureError& error) {
        EXPECT_EQ(error.errorCase(), CaptureError::Case::locked);
    }
    // The same lock that makes fileCapture throw is answered here with false, so a caller going
    // through the mailbox can tell an unfiled capture without handling an error.
    EXPECT_FALSE(device.parts->rt.run(device.model->fileMailboxCaptureStep(mailCapture("call"))));
    EXPECT_EQ(rowIds(device.model->remoteSnapshot.get(), "notes"), "");
}

// Both requests are equal, yet each gets an external id of its own, so the rule that files an id
// once does not merge them.
TEST_F(CaptureFilingTest, MailboxCapturesWithoutAnIdAreEachFiled) {
    seedVault();
    SyncedDevice device = startDevice();
    const CaptureRequest mail = mailCapture("call the plumber");
    EXPECT_TRUE(device.parts->rt.run(device.model->fileMailboxCaptureStep(mail)));
    EXPECT_TRUE(device.parts->rt.run(device.model->fileMailboxCaptureStep(mail)));

    const VaultSnapshot& snapshot = device.model->remoteSnapshot.get();
    ASSERT_EQ(snapshot.notes.size(), 2u);
    // Both ids must be present before the lines below dereference them.
    ASSERT_TRUE(snapshot.notes[0].externalId && snapshot.notes[1].externalId);
    EXPECT_NE(*snapshot.notes[0].externalId, *snapshot.notes[1].externalId);
    // 36 characters is the length of a UUID written with its hyphens. The loop then checks that
    // its letters are not lower case.
    EXPECT_EQ(snapshot.notes[0].externalId->size(), 36u);
    for (const char c : *snapshot.notes[0].externalId) EXPECT_FALSE(c >= 'a' && c <= 'z');
}

TEST_F(CaptureFilingTest, NewAwaitsAreGivenTheirChaseIdsAfterTheSave) {
    seedVault();
    SyncedDevice device = startDevice();
    AppModel& model = *device.model;

    // Typed sources read await lines below the first. This model has no
    // ingest token: the chases are not sent, but their ids are kept for the
    // registrations to come.
    IncomingCapture typed = incoming("- [ ] book the hall\nawait: x from Ann\nawait: y from Ben", "ext-1");
    // With the api source that incoming() sets, the two await lines would not be read and no chase
    // ids would be owed.
    typed.source = NoteSource::mobile;
    // Filed as the mailbox and the local tools file: holding the write queue.
    std::function<async::Task<std::string>()> file = [&model, &typed] { return model.fileCapture(std::move(typed)); };
    (void)device.parts->rt.run(model.serialVaultWrite(std::move(file)));
    // The ids arrive after the filing has returned its answer, so the test waits for both of them
    // instead of looking right away.
    const auto bothKept = [&model] {
        return std::ranges::count_if(model.todos.get(),
                                     [](const Todo& todo) { return todo.chaseIngestId.has_value(); }) == 2;
    };
    EXPECT_TRUE(device.parts->rt.main.runUntil(bothKept, std::chrono::seconds(20)));
    ASSERT_EQ(model.todos->size(), 3u);
    int chased = 0;
    for (const Todo& todo : model.todos.get()) {
        const bool owed = todo.isActiveAwait() && todo.followUpAt;
        EXPECT_EQ(todo.chaseIngestId.has_value(), owed) << todo.title;
        if (owed) {
            // rfind with position 0 tests for a prefix: it gives 0 when the id starts with it. An
            // absent id becomes an empty text and fails the check without throwing.
            EXPECT_EQ(todo.chaseIngestId.value_or("").rfind("nudge-", 0), 0u);
            ++chased;
        }
    }
    EXPECT_EQ(chased, 2);

    (void)fileOn(device, incoming("no awaits here", "ext-2"));
    device.parts->rt.drain();
    EXPECT_EQ(model.todos->size(), 3u);
}

// The PUT has reached the fake and its answer is held when the wipe comes. The late answer must
// not bring the note or the push mark back, and the caller learns of the wipe by the error and not
// through a message in the model.
TEST_F(CaptureFilingTest, AWipeDuringTheRoundEndsTheFilingWithNothingPushed) {
    seedVault();
    SyncedDevice device = startDevice();
    AppModel& model = *device.model;
    fake().addSwitch(FakeSwitchPlan("/v1/sync/records").method("PUT").count(100).delay(1.5));

    const auto filing = fileAcrossAWipe(device, fake(), "PUT /v1/sync/records", lastRequest());
    fake().clearSwitches();

    EXPECT_THROW((void)filing.get(), AccountChangedError);
    EXPECT_EQ(rowIds(model.remoteSnapshot.get(), "notes"), "");
    EXPECT_FALSE(model.needsPush.get());
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
}

class LegacyCaptureFilingTest : public fixtures::LegacyVaultTest {};

TEST_F(LegacyCaptureFilingTest, AWholeSnapshotServiceTakesTheCaptureWhole) {
    storeSnapshot(fixtures::wholeSnapshot(3, 1000, {"note-web"}));
    SyncedDevice device = startLegacyDevice();

    const std::string noteId = fileOn(device, incoming("call the plumber", "ext-1"));

    // The stored snapshot is replaced as a whole, so the push has to carry the existing note
    // along; the new one stands in front of it.
    EXPECT_EQ(storedNoteIds(), noteId + " note-web");
    EXPECT_FALSE(device.model->needsPush.get());
}

// The service's snapshot is replaced after the device has loaded the older one, so the device
// pushes from an outdated copy. The result must hold the new capture and the other computer's
// note; writing either side over the other would lose one.
TEST_F(LegacyCaptureFilingTest, AConflictCommitsTheCaptureOntoTheNewerSnapshot) {
    storeSnapshot(fixtures::wholeSnapshot(3, 1000, {"note-web"}));
    SyncedDevice device = startLegacyDevice();
    AppModel& model = *device.model;
    // Another computer wrote a newer snapshot meanwhile.
    storeSnapshot(fixtures::wholeSnapshot(9, 2000, {"note-web", "note-other"}));
    // Set beforehand so that the check after the filing shows the commit taking it down, and not
    // merely that it was down from the start.
    model.conflictWipesVault.set(true);

    const std::string noteId = fileOn(device, incoming("call the plumber", "ext-1"));

    EXPECT_EQ(firstRowId(model.remoteSnapshot.get(), "notes"), noteId);
    EXPECT_FALSE(model.conflictWipesVault.get());
    const std::string stored = storedNoteIds();
    EXPECT_NE(stored.find(noteId), std::string::npos) << stored;
    EXPECT_NE(stored.find("note-other"), std::string::npos) << stored;
}

TEST_F(LegacyCaptureFilingTest, AWipeDuringTheWholePushOrItsCommitAdoptsNothing) {
    struct Case {
        const char* name;
        bool conflict;            // the whole push is refused, so the capture is committed
        const char* heldRequest;  // held by the fake while the wipe runs
    };
    // Each pass clears the switches, stores the snapshot anew and starts a fresh device, so the
    // wipe of the first pass does not reach into the second.
    for (const Case& c : {Case{"during the whole push", false, "PUT /v1/sync"},
                          Case{"during the commit's sync", true, "GET /v1/sync"}}) {
        SCOPED_TRACE(c.name);
        fake().clearSwitches();
        storeSnapshot(fixtures::wholeSnapshot(3, 1000, {"note-web"}));
        SyncedDevice device = startLegacyDevice();
        AppModel& model = *device.model;
        // Taken after the device has started, so its own start requests are not mistaken for the
        // held one, above all a GET of the same path.
        const std::uint64_t marker = lastRequest();
        if (c.conflict) {
            // The first PUT is refused with 409, which leads into the commit. Its GET is then held
            // for 1.5 s, and this is the moment at which the wipe runs.
            fake().addSwitch(FakeSwitchPlan("/v1/sync").method("PUT").status(409).count(1));
            fake().addSwitch(FakeSwitchPlan("/v1/sync").method("GET").delay(1.5).count(1));
        } else {
            // Here the push itself is held, so the wipe comes before its answer and no commit is
            // involved.
            fake().addSwitch(FakeSwitchPlan("/v1/sync").method("PUT").delay(1.5).count(1));
        }

        const auto filing = fileAcrossAWipe(device, fake(), c.heldRequest, marker);
        fake().clearSwitches();

        EXPECT_THROW((void)filing.get(), AccountChangedError);
        EXPECT_EQ(rowIds(model.remoteSnapshot.get(), "notes"), "");
        // The late answer must not put back the vault's configuration either; otherwise the wiped
        // account would partly return.
        EXPECT_FALSE(model.vaultConfig->has_value());
        EXPECT_FALSE(model.needsPush.get());
    }
}

// Unlike a 409, a 500 starts no commit: the id is still answered, the capture stays first in the
// local copy with the push mark up, and the service keeps only its old note.
TEST_F(LegacyCaptureFilingTest, AnotherFailureOfTheWholePushKeepsTheCaptureMarkedHere) {
    storeSnapshot(fixtures::wholeSnapshot(3, 1000, {"note-web"}));
    SyncedDevice device = startLegacyDevice();
    fake().addSwitch(FakeSwitchPlan("/v1/sync").method("PUT").status(500).count(1));

    const std::string noteId = fileOn(device, incoming("call the plumber", "ext-1"));

    EXPECT_TRUE(device.model->needsPush.get());
    EXPECT_TRUE(device.local().stored->needsPush);
    EXPECT_EQ(firstRowId(*device.local().stored->snapshot, "notes"), noteId);
    EXPECT_EQ(storedNoteIds(), "note-web");
}

}  // namespace capture_filing_tests
}  // namespace vevu
