// The composer's submit against the fake identity service over loopback:
// the todo fast path, what each mode files, the early stops, a submit while
// recording, the rich draft, and the one sentence each end shows, with the
// service down, rate limited, refusing the session, keeping the vault whole,
// and two submits or two computers at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "identity/IdentityClientError.hpp"
#include "model/JSONValue.hpp"
#include "model/TipTapDoc.hpp"
#include "support/FakeMediaPorts.hpp"
#include "support/FakeMicCapture.hpp"
#include "support/FakeServiceFixture.hpp"
#include "tests/Vevu/model/FileRows.hpp"
#include "tests/Vevu/model/LegacyVaultFixture.hpp"
#include "tests/Vevu/model/SyncedModelFixture.hpp"

namespace vevu {
namespace capture_submit_tests {

using fixtures::FakeSwitchPlan;
using fixtures::rowIds;
using fixtures::SyncedDevice;

// Both the record-sync and the whole-snapshot tests compare with this, so the two kinds of service
// must end an unreachable push with the same words.
constexpr std::string_view kOffline = "Vevued on this computer. It will sync when the network is back.";

// Builds the same small attachment each time; only the name differs, so tests that add several
// files can tell them apart. It carries no transcript or duration, as a plain file has neither.
IncomingAttachment textFile(const std::string& name) {
    return IncomingAttachment{.filename = name,
                              .mimeType = "text/plain",
                              .bytes = {0x68, 0x69, 0x0a},
                              .transcript = std::nullopt,
                              .durationMs = std::nullopt};
}

// The composer as typing leaves it: the draft with the cursor at its end,
// set directly so that no marker switches the mode, then the mode.
void compose(AppModel& model, const std::string& draft, CaptureMode mode = CaptureMode::thought) {
    // The cursor is a byte offset taken from the draft's size, so "/errands" leaves it at 8. A
    // test that needs the cursor elsewhere must set it after this call.
    model.setCaptureDraft(draft);
    model.captureCursor.set(std::ssize(draft));
    model.captureMode.set(mode);
}

// Drives the device's runtime until the submit has ended, so the checks after it see the final
// state. Tests that must act in the middle of a submit use startSubmit instead.
void submit(SyncedDevice& device) { device.parts->rt.run(device.model->submitComposer()); }

// Only starts the submit. Nothing moves on until the test drives the device's runtime, which lets
// it look at the model or change it between steps.
async::TaskHandle<> startSubmit(SyncedDevice& device) {
    return async::TaskHandle<>(async::spawn(device.parts->rt.runtime, device.model->submitComposer()));
}

// Checks more than an empty draft: the mode is back to thought, the cursor at 0, no file is
// waiting, and both progress flags are down. A submit that cleared the text but left a flag raised
// fails here too.
bool composerIsClear(const AppModel& model) {
    return model.captureDraft->empty() && !model.captureRich->has_value() &&
           model.captureMode.get() == CaptureMode::thought && model.captureCursor.get() == 0 &&
           model.pendingFiles->empty() && !model.vevuInFlight.get() && !model.isBusy.get();
}

std::vector<const Todo*> todosOf(const AppModel& model, const std::string& noteId) {
    std::vector<const Todo*> found;
    for (const Todo& todo : model.todos.get()) {
        if (todo.noteId == noteId) found.push_back(&todo);
    }
    return found;
}

// Searches the text of joined ids, so it is a substring match: it suits full ids, while a
// shortened id could match a longer one.
bool holdsNoteRow(const VaultSnapshot& snapshot, const std::string& id) {
    return rowIds(snapshot, "notes").find(id) != std::string::npos;
}

class CaptureSubmitTest : public fixtures::SyncedModelTest {
protected:
    // The base set-up has to come first, since seeding the vault builds on what it prepares. Each
    // device a test starts then meets a vault that already exists.
    void SetUp() override {
        SyncedModelTest::SetUp();
        seedVault();
    }
};

TEST_F(CaptureSubmitTest, AOneLineTodoGoesStraightToTheTodosAndNoThoughtIsMade) {
    SyncedDevice device = startDevice();
    AppModel& model = *device.model;
    compose(model, "  buy milk #home \n", CaptureMode::todo);
    // Leftovers of the mention menu, given values other than their resting ones so that the checks
    // at the end prove the submit resets them.
    model.composerMenuDismissed.set("#:0:ho");
    model.mentionSelection.set(2);

    submit(device);

    EXPECT_TRUE(model.notes->empty());
    ASSERT_EQ(model.todos->size(), 1u);
    EXPECT_EQ(model.todos->front().title, "buy milk #home");
    EXPECT_EQ(serviceIds("todos"), model.todos->front().id);
    EXPECT_EQ(serviceIds("notes"), "");
    EXPECT_EQ(model.notice.get(), "Added to Todos.");
    EXPECT_TRUE(composerIsClear(model));
    EXPECT_EQ(model.composerMenuDismissed.get(), std::nullopt);
    EXPECT_EQ(model.mentionSelection.get(), 0);
}

TEST_F(CaptureSubmitTest, EachModeFilesTheDraftAsOneCaptureWithItsSentence) {
    struct Case {
        const char* name;
        CaptureMode mode;
        std::string draft;
        int files;
        std::vector<std::string> todoTitles;  // of the note's todos and awaits, in list order
        // Counts the active awaits among the titles above, not rows beside them: "call the
        // plumber" in await mode is one title and one await.
        int awaits;
        std::string notice;
    };
    // The closing sentence follows the mode, not what the text turned out to hold: "await: call
    // the plumber" typed in thought mode makes an await, yet ends with plain "Vevued." The marker
    // never reaches the title, and "Waiting: @anna the invoice" is titled "anna the invoice" while
    // the sentence keeps "@anna".
    const std::vector<Case> cases{
        {"a two-line todo takes the full path; only its first line is a todo",
         CaptureMode::todo,
         "buy milk\nand eggs",
         0,
         {"buy milk"},
         0,
         "Vevued."},
        {"a one-line todo with a file", CaptureMode::todo, "buy milk", 1, {"buy milk"}, 0, "Vevued."},
        {"await mode adds the marker; nobody named reads as parked",
         CaptureMode::await,
         "call the plumber",
         0,
         {"call the plumber"},
         1,
         "Vevued as an Await. Parked \xc2\xb7 Check in 3 days."},
        {"await mode keeps a typed marker",
         CaptureMode::await,
         "Waiting: @anna the invoice",
         0,
         {"anna the invoice"},
         1,
         "Vevued as an Await. Waiting on @anna \xc2\xb7 Check in 3 days."},
        {"an await typed in thought mode",
         CaptureMode::thought,
         "await: call the plumber",
         0,
         {"call the plumber"},
         1,
         "Vevued."},
        {"an empty draft with one file", CaptureMode::thought, "  \n", 1, {}, 0, "Vevued."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyncedDevice device = startDevice();
        AppModel& model = *device.model;
        compose(model, c.draft, c.mode);
        for (int i = 0; i < c.files; ++i) model.addIncomingFiles({textFile("f" + std::to_string(i) + ".txt")}, {});
        // A stale error, put there so that the check for no error below proves a successful submit
        // clears it.
        model.setErrorMessage("an earlier error");

        submit(device);

        ASSERT_FALSE(model.notes->empty());
        const std::string noteId = model.notes->front().id;
        // The service is shared by the cases of this loop and keeps the notes of earlier ones, so
        // the id is searched for rather than compared with the whole list.
        EXPECT_NE(serviceIds("notes").find(noteId), std::string::npos);
        std::vector<std::string> titles;
        int awaits = 0;
        for (const Todo* todo : todosOf(model, noteId)) {
            titles.push_back(todo->title);
            awaits += todo->isActiveAwait() ? 1 : 0;
        }
        EXPECT_EQ(titles, c.todoTitles);
        EXPECT_EQ(awaits, c.awaits);
        EXPECT_EQ(std::ssize(model.attachmentKinds(noteId)), c.files);
        EXPECT_EQ(model.notice.get(), c.notice);
        EXPECT_EQ(model.errorMessage.get(), std::nullopt);
        EXPECT_TRUE(composerIsClear(model));
        // No push is owed once the submit returns, so the capture went to the service within the
        // submit itself and not in a later round.
        EXPECT_FALSE(model.needsPush.get());
    }
}

// A submit that stops early must not touch the draft, the mode, the messages or the service. The
// earlier error and notice are set for that reason: a stop that came after the messages were
// cleared would show up here.
TEST_F(CaptureSubmitTest, NothingToFileALockedVaultOrASubmitInFlightChangeNothing) {
    struct Case {
        const char* name;
        std::string draft;
        bool locked;
        bool inFlight;
    };
    // Each case breaks one condition and leaves the others met, so a failure points to the check
    // that was lost.
    for (const Case& c : {Case{"a blank draft without files", " \n\t", false, false},
                          Case{"a locked vault", "call the plumber", true, false},
                          Case{"a submit in flight", "call the plumber", false, true}}) {
        SCOPED_TRACE(c.name);
        SyncedDevice device = startDevice();
        AppModel& model = *device.model;
        compose(model, c.draft, CaptureMode::await);
        // Taking the key away is what locks the vault here; the session stays as it was.
        if (c.locked) model.dek.set(std::nullopt);
        // The flag is raised by hand with no submit behind it, and that alone has to stop this
        // one. When a real submit is running, a second one waits its turn, as a later test shows.
        model.vevuInFlight.set(c.inFlight);
        model.setErrorMessage("an earlier error");
        model.setNotice("an earlier notice");
        // Taken after the device has started, so its own start-up requests are not counted against
        // the submit.
        const std::uint64_t marker = lastRequest();

        submit(device);

        EXPECT_TRUE(requestLines(marker).empty());
        EXPECT_TRUE(model.notes->empty());
        EXPECT_EQ(model.captureDraft.get(), c.draft);
        EXPECT_EQ(model.captureMode.get(), CaptureMode::await);
        EXPECT_EQ(model.errorMessage.get(), "an earlier error");
        EXPECT_EQ(model.notice.get(), "an earlier notice");
        // A submit that stopped because of the flag must leave it raised, since the flag belongs
        // to the one that set it.
        EXPECT_EQ(model.vevuInFlight.get(), c.inFlight);
        EXPECT_FALSE(model.isBusy.get());
    }
}

// The submit ends the recording itself. Whether anything is filed then depends on what is left: a
// clip that is long enough, or text. A clip that is too short is an error only when there is no
// text to file without it.
TEST_F(CaptureSubmitTest, ASubmitWhileRecordingFilesTheClipWithoutItsTranscript) {
    struct Case {
        const char* name;
        std::int64_t clipBytes;
        std::string draft;
        bool filed;
        std::optional<std::string> error;
    };
    const std::vector<Case> cases{
        {"a long clip alone", 4'000, "", true, std::nullopt},
        {"a long clip with text", 4'000, "for the plumber", true, std::nullopt},
        {"a short clip alone", 150, "", false, "That recording was too short."},
        {"a short clip with text clears its error", 150, "for the plumber", true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyncedDevice device = startDevice();
        AppModel& model = *device.model;
        // The casts hold because the fixture gives the model fake ports; a device built with other
        // ones would make them invalid.
        auto& mic = static_cast<fixtures::FakeMicCapture&>(*model.mic);
        auto& transcriber = static_cast<fixtures::FakeRecordingTranscriber&>(*model.transcriber);
        // The clip's size has to be known before the recording starts and is then stopped by the
        // submit: 150 falls below the model's minimum and 4,000 reaches it.
        mic.clipBytes = c.clipBytes;
        device.parts->rt.run(model.startRecording());
        ASSERT_TRUE(model.isRecording.get());
        compose(model, c.draft);

        submit(device);

        EXPECT_FALSE(model.isRecording.get());
        EXPECT_EQ(model.errorMessage.get(), c.error);
        EXPECT_EQ(!model.notes->empty(), c.filed);
        // With nothing filed there is no success sentence, and no transcription was started that
        // would need cancelling.
        if (!c.filed) {
            EXPECT_EQ(model.notice.get(), std::nullopt);
            EXPECT_EQ(transcriber.cancels, 0);
            continue;
        }
        const std::string noteId = model.notes->front().id;
        const std::vector<AttachmentKind> kinds = model.attachmentKinds(noteId);
        // Reads the limit from the model, so the test follows it if it changes. A clip of exactly
        // the minimum size counts as long enough.
        const bool longClip = c.clipBytes >= model.minimumRecordingBytes;
        EXPECT_EQ(kinds, longClip ? std::vector<AttachmentKind>{AttachmentKind::audio} : std::vector<AttachmentKind>{});
        // The clip's transcription had only just started: it is dropped once
        // the capture is filed, and the recording goes without a transcript.
        EXPECT_EQ(transcriber.cancels, 1);
        if (longClip) {
            // Looks at the synced copy rather than the composer's state, to show that the missing
            // transcript is also what the service was given.
            ASSERT_TRUE(model.remoteSnapshot->attachments.has_value());
            EXPECT_FALSE(model.remoteSnapshot->attachments->front().transcript.has_value());
        }
        EXPECT_EQ(model.notice.get(), "Vevued.");
        EXPECT_TRUE(composerIsClear(model));
    }
}

// The rich document is used only when its plain text equals the draft. In the first half they
// match; in the second the draft has gained " and socks", so the document is stale and must not
// replace what the user sees.
TEST_F(CaptureSubmitTest, ARichDraftKeepsItsFormattingOnlyWhileItStillReadsAsTheDraft) {
    const JSONArray boldMark{JSONValue(JSONObject{{"type", JSONValue("bold")}})};
    const std::vector<TipTapNode> blocks{
        TipTapNode("heading", std::nullopt,
                   std::vector<TipTapNode>{TipTapNode("text", "Trip", std::nullopt, std::nullopt, boldMark)},
                   JSONValue(JSONObject{{"level", JSONValue(1)}})),
        TipTapNode("paragraph", std::nullopt,
                   std::vector<TipTapNode>{TipTapNode("text", "pack "),
                                           TipTapNode("text", "boots", std::nullopt, std::nullopt, boldMark)}),
    };
    const TipTapDoc rich("doc", blocks);
    SyncedDevice device = startDevice();
    AppModel& model = *device.model;

    model.setCaptureRich(rich);
    // Blocks are joined by a newline and the text runs inside a block by nothing: "Trip", then
    // "pack " and "boots", give "Trip\npack boots". Deriving the draft from the blocks keeps the
    // two equal.
    compose(model, AppModel::plainText(blocks));
    submit(device);
    ASSERT_FALSE(model.notes->empty());
    EXPECT_EQ(model.notes->front().body, rich);
    EXPECT_EQ(model.notes->front().plainText, "Trip\npack boots");
    EXPECT_TRUE(composerIsClear(model));

    // Text changed outside the rich editor: filed as the plain draft.
    model.setCaptureRich(rich);
    compose(model, "Trip\npack boots and socks");
    submit(device);
    ASSERT_EQ(model.notes->size(), 2u);
    EXPECT_EQ(model.notes->front().plainText, "Trip\npack boots and socks");
    // The draft itself does not hold the word, so finding it in the stored body could only mean
    // that the old formatting came along.
    EXPECT_EQ(model.notes->front().body.toJSONText().find("bold"), std::string::npos);
    EXPECT_EQ(model.notice.get(), "Vevued.");
}

// Unlike the early stops, this refusal comes after the submit has begun: it shows an error, yet
// must still lower both flags, send nothing and keep the draft and cursor for another try.
TEST_F(CaptureSubmitTest, ACaptureTheBuildRefusesLeavesTheComposerAsItWas) {
    SyncedDevice device = startDevice();
    AppModel& model = *device.model;
    // A brain marker alone: the engine finds nothing to file.
    compose(model, "/errands", CaptureMode::thought);
    const std::uint64_t marker = lastRequest();

    submit(device);

    EXPECT_EQ(model.errorMessage.get(), "Nothing to vevu.");
    EXPECT_EQ(model.captureDraft.get(), "/errands");
    EXPECT_EQ(model.captureCursor.get(), 8);
    EXPECT_TRUE(model.notes->empty());
    EXPECT_TRUE(requestLines(marker).empty());
    EXPECT_FALSE(model.vevuInFlight.get());
    EXPECT_FALSE(model.isBusy.get());
}

TEST_F(CaptureSubmitTest, WithTheServiceDownTheCaptureIsShownAndSavedHereAndTheNextRoundPushesIt) {
    SyncedDevice device = startDevice();
    AppModel& model = *device.model;
    // The count is far more than one submit needs, so repeated tries fail as well and the switch
    // cannot run out halfway.
    fake().addSwitch(FakeSwitchPlan("/v1/sync").count(100).dropBefore());
    compose(model, "call the plumber");

    submit(device);

    ASSERT_FALSE(model.notes->empty());
    const std::string noteId = model.notes->front().id;
    EXPECT_EQ(model.notes->front().plainText, "call the plumber");
    EXPECT_TRUE(composerIsClear(model));
    EXPECT_EQ(model.notice.get(), kOffline);
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
    EXPECT_TRUE(model.needsPush.get());
    // The copy on disk has to hold both the note and the mark that a push is owed. With the note
    // alone, a restart would show the capture but not know to send it.
    ASSERT_TRUE(device.local().stored);
    EXPECT_TRUE(device.local().stored->needsPush);
    EXPECT_TRUE(holdsNoteRow(*device.local().stored->snapshot, noteId));
    EXPECT_EQ(serviceIds("notes"), "");

    // The unused drops would otherwise hit the next round as well.
    fake().clearSwitches();
    EXPECT_EQ(device.round(model.needsPush.get()).kind, RecordSyncOutcome::Kind::synced);
    EXPECT_EQ(serviceIds("notes"), noteId);
    EXPECT_FALSE(model.needsPush.get());
}

// Only the first push is refused. The submit ends without an error and leaves a retry waiting in
// the model, which must send the capture once the service's wait is over.
TEST_F(CaptureSubmitTest, ARateLimitedPushSaysSoAndItsOneRetryPushesTheCapture) {
    SyncedDevice device = startDevice();
    AppModel& model = *device.model;
    fake().addSwitch(FakeSwitchPlan("/v1/sync/records").method("PUT").count(1).status(429).header("Retry-After", "30"));
    compose(model, "call the plumber");

    submit(device);

    const std::string noteId = model.notes->front().id;
    EXPECT_EQ(model.notice.get(), "Vevued on this computer. It will sync in a few minutes.");
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
    EXPECT_EQ(serviceIds("notes"), "");
    // Keeps its own copy of the handle, so the test can wait for the retry even if the model
    // clears or replaces its field while it runs.
    const std::optional<async::TaskHandle<>> retry = model.syncRetry.get();
    ASSERT_TRUE(retry.has_value());
    // Taken after the refused push, so the count below covers the retry alone.
    const std::uint64_t marker = lastRequest();

    // Moves the test's clock by the 30 seconds named in Retry-After, so the retry falls due
    // without a real wait.
    device.parts->rt.advance(30);
    ASSERT_TRUE(device.parts->rt.runUntilDone(*retry));
    EXPECT_EQ(serviceIds("notes"), noteId);
    EXPECT_FALSE(model.needsPush.get());
    int pushes = 0;
    for (const std::string& line : requestLines(marker)) pushes += line == "PUT /v1/sync/records" ? 1 : 0;
    EXPECT_EQ(pushes, 1);
}

TEST_F(CaptureSubmitTest, ARefusedSessionSignsOutKeepsTheCaptureHereAndTheNextSignInPushesIt) {
    SyncedDevice device = startDevice();
    AppModel& model = *device.model;
    // Saved before the submit, because signing out takes the key from the model and the test needs
    // the same one to unlock again.
    const crypto::SymmetricKey key = model.dek.get().value();
    fake().addSwitch(FakeSwitchPlan("/v1/sync/records").method("PUT").count(1).status(401));
    compose(model, "call the plumber");

    submit(device);

    EXPECT_FALSE(model.signedIn.get());
    // The sentence about the ended session takes the place of the usual one, as the user has to
    // sign in before anything can sync.
    EXPECT_EQ(model.notice.get(), IdentityClientError::sessionEndedMessage);
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
    EXPECT_FALSE(model.vevuInFlight.get());
    EXPECT_FALSE(model.isBusy.get());
    ASSERT_TRUE(device.local().stored);
    // Read from the local store, since what matters after a sign-out is what stays on this
    // computer.
    const VaultSnapshot kept = *device.local().stored->snapshot;
    ASSERT_FALSE(kept.notes.empty());
    const std::string noteId = kept.notes[0].id;
    EXPECT_TRUE(device.local().stored->needsPush);
    EXPECT_EQ(serviceIds("notes"), "");

    // Signed in again to the same account, and unlocked.
    const std::string session = fake().openSession(account().accountId);
    // The token, the signed-in flag and the key are restored separately; the round needs all three
    // to reach the service and read the vault.
    model.identity->setSessionToken(crypto::SecretString(session));
    model.signedIn.set(true);
    model.dek.set(key);
    // The round is told to push only if the model still owes one, so this also proves that the
    // mark outlived the sign-out.
    EXPECT_EQ(device.round(model.needsPush.get()).kind, RecordSyncOutcome::Kind::synced);
    EXPECT_EQ(serviceIds("notes"), noteId);
}

TEST_F(CaptureSubmitTest, ASecondSubmitRunsAfterTheFirstWithTheComposerOfItsOwnMoment) {
    SyncedDevice device = startDevice();
    AppModel& model = *device.model;
    std::vector<bool> inFlight;
    // Records each change of the flag. The expected true, false, true, false shows that the first
    // submit had ended before the second began; overlapping ones would not lower it in between.
    const auto watch = model.vevuInFlight.observe([&inFlight](bool value) { inFlight.push_back(value); });
    // The first push is held, so the second submit comes while it runs.
    fake().addSwitch(FakeSwitchPlan("/v1/sync/records").method("PUT").count(1).delay(1.0));
    compose(model, "the first");
    const auto first = startSubmit(device);
    // The note appears before its push is done, which is the moment the second submit needs. The
    // 20 seconds are only a limit for a failing run.
    ASSERT_TRUE(device.parts->rt.main.runUntil([&] { return !model.notes->empty(); }, std::chrono::seconds(20)));
    ASSERT_FALSE(first.done());
    EXPECT_TRUE(model.captureDraft->empty());

    compose(model, "the second", CaptureMode::todo);
    model.addIncomingFiles({textFile("list.txt")}, {});
    const auto second = startSubmit(device);
    ASSERT_TRUE(device.parts->rt.runUntilDone(second));
    ASSERT_TRUE(first.done());

    ASSERT_EQ(model.notes->size(), 2u);
    EXPECT_EQ(model.notes->at(0).plainText, "the second");
    EXPECT_EQ(model.notes->at(1).plainText, "the first");
    EXPECT_EQ(todosOf(model, model.notes->at(0).id).size(), 1u);
    EXPECT_EQ(model.attachmentKinds(model.notes->at(0).id).size(), 1u);
    EXPECT_EQ(inFlight, (std::vector<bool>{true, false, true, false}));
    // The ids are joined by a single separator, so two of equal length give twice that length plus
    // one: ids of 10 characters would make 21.
    EXPECT_EQ(serviceIds("notes").size(), model.notes->at(0).id.size() * 2 + 1);
    EXPECT_EQ(model.notice.get(), "Vevued.");
    EXPECT_TRUE(composerIsClear(model));
    // The observer writes to a local vector that is destroyed before the device, so it has to be
    // removed while both still exist.
    model.vevuInFlight.unobserve(watch);
}

TEST_F(CaptureSubmitTest, TwoComputersSubmittingAtOnceBothEndWithBothCaptures) {
    SyncedDevice here = startDevice();
    SyncedDevice there = startDevice();
    compose(*here.model, "from here");
    compose(*there.model, "from there");

    const auto hereSubmit = startSubmit(here);
    const auto thereSubmit = startSubmit(there);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Each device has its own main loop, so they are driven in turns of a millisecond. Running one
    // to its end first would put the submits in sequence and never let them meet.
    while (!(hereSubmit.done() && thereSubmit.done()) && std::chrono::steady_clock::now() < deadline) {
        here.parts->rt.main.runFor(std::chrono::milliseconds(1));
        there.parts->rt.main.runFor(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(hereSubmit.done() && thereSubmit.done());

    const std::string hereId = here.model->notes->front().id;
    const std::string thereId = there.model->notes->front().id;
    for (SyncedDevice* device : {&here, &there}) {
        EXPECT_EQ(device->model->notice.get(), "Vevued.");
        // Whichever submit finished first may not have seen the other's note, so each device runs
        // one more round, with nothing to push, before both notes are looked for.
        EXPECT_EQ(device->round(false).kind, RecordSyncOutcome::Kind::synced);
        EXPECT_TRUE(holdsNoteRow(device->model->remoteSnapshot.get(), hereId));
        EXPECT_TRUE(holdsNoteRow(device->model->remoteSnapshot.get(), thereId));
        EXPECT_FALSE(device->model->needsPush.get());
    }
    const std::string onService = serviceIds("notes");
    EXPECT_NE(onService.find(hereId), std::string::npos);
    EXPECT_NE(onService.find(thereId), std::string::npos);
}

// Repeats the submit against a service that stores the vault as one whole snapshot. There a push
// can meet a newer vault, and the capture either survives the merge or is lost to it.
class LegacyCaptureSubmitTest : public fixtures::LegacyVaultTest {
protected:
    void SetUp() override {
        LegacyVaultTest::SetUp();
        // The starting vault holds one note. Its first two numbers are lower than the 9 and 2000
        // used below for a vault that has moved on.
        storeSnapshot(fixtures::wholeSnapshot(3, 1000, {"note-web"}));
    }

    // Submits the composer, holding the whole-snapshot write until the
    // capture is shown; `meanwhile` runs then, with the note's id.
    void submitHeld(SyncedDevice& device, const std::function<void(const std::string&)>& meanwhile) {
        // Only the first write is held, so the one that follows a conflict goes through at once.
        // The hold is what gives `meanwhile` time to change the vault under the submit.
        fake().addSwitch(FakeSwitchPlan("/v1/sync").method("PUT").count(1).delay(1.0));
        AppModel& model = *device.model;
        const auto submitting = startSubmit(device);
        ASSERT_TRUE(device.parts->rt.main.runUntil([&] { return !model.notes->empty(); }, std::chrono::seconds(20)));
        // If the write had already ended, the newer vault would arrive too late to conflict. A
        // failed assertion leaves only this helper, not the test that called it.
        ASSERT_FALSE(submitting.done());
        meanwhile(model.notes->front().id);
        ASSERT_TRUE(device.parts->rt.runUntilDone(submitting));
        fake().clearSwitches();
    }
};

TEST_F(LegacyCaptureSubmitTest, AWholeSnapshotServiceTakesTheCaptureWhole) {
    SyncedDevice device = startLegacyDevice();
    compose(*device.model, "call the plumber");

    submit(device);

    const std::string noteId = device.model->notes->front().id;
    // The snapshot replaces the whole vault, so the older note must be in it beside the new one,
    // with the newest first.
    EXPECT_EQ(storedNoteIds(), noteId + " note-web");
    EXPECT_EQ(device.model->notice.get(), "Vevued.");
    EXPECT_FALSE(device.model->needsPush.get());
}

// The draft, cursor and files come back exactly, with the outer spaces and the cursor at 5 rather
// than at the end. The mode and the rich document do not: await has become thought, and the
// document is gone.
TEST_F(LegacyCaptureSubmitTest, ANewerVaultThatDroppedTheCapturePutsTheComposerBack) {
    SyncedDevice device = startLegacyDevice();
    AppModel& model = *device.model;
    const std::string draft = "  call the plumber \n";
    compose(model, draft, CaptureMode::await);
    model.captureCursor.set(5);
    model.setCaptureRich(TipTapDoc("doc", {TipTapNode("paragraph")}));
    model.addIncomingFiles({textFile("quote.txt")}, {});
    // Copied before the submit, which empties the list, so that the restored files can be compared
    // with the ones first added.
    const std::vector<ComposerFile> files = model.pendingFiles.get();

    // Another computer wrote a newer vault meanwhile, in which the note is
    // deleted after it was made here.
    submitHeld(device, [this](const std::string& noteId) {
        JSONValue newer = fixtures::wholeSnapshot(9, 2000, {"note-web"});
        // The deletion time is far ahead of any present clock in milliseconds, so it is later than
        // the note and the merge drops it.
        newer.objectValue()->set(
            "deletedNotes",
            JSONValue(JSONArray{JSONValue(JSONObject{{"id", JSONValue(noteId)}, {"deletedAt", JSONValue(9e12)}})}));
        storeSnapshot(newer);
    });

    EXPECT_EQ(model.captureDraft.get(), draft);
    EXPECT_EQ(model.captureCursor.get(), 5);
    EXPECT_EQ(model.pendingFiles.get(), files);
    EXPECT_EQ(model.captureMode.get(), CaptureMode::thought);
    EXPECT_FALSE(model.captureRich->has_value());
    // The loss is told as an error and without a notice, so no success sentence stands beside it.
    EXPECT_EQ(model.errorMessage.get(), "The website had a newer vault. This vevu was not saved. Try again.");
    EXPECT_EQ(model.notice.get(), std::nullopt);
    EXPECT_FALSE(model.vevuInFlight.get());
    EXPECT_FALSE(model.isBusy.get());
}

TEST_F(LegacyCaptureSubmitTest, ACaptureMergedIntoANewerVaultIsVevuedEvenBesideAnotherComputersFile) {
    SyncedDevice device = startLegacyDevice();
    AppModel& model = *device.model;
    compose(model, "call the plumber");

    // The newer vault holds a file of another computer whose bytes are not
    // here yet: not this capture's failure.
    submitHeld(device, [this](const std::string&) {
        JSONValue newer = fixtures::wholeSnapshot(9, 2000, {"note-web"});
        newer.objectValue()->set("attachments", JSONValue(JSONArray{fixtures::fileRow("att-other", 64, "note-web")}));
        storeSnapshot(newer);
    });

    const std::string noteId = model.notes->front().id;
    const std::string stored = storedNoteIds();
    // Checks only that the capture is among the stored ids, as the merged vault holds the
    // website's note too.
    EXPECT_NE(stored.find(noteId), std::string::npos) << stored;
    EXPECT_EQ(model.notice.get(), "Vevued.");
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
    EXPECT_FALSE(model.needsPush.get());
}

// A failed push is not a lost capture: the composer is cleared, the note stays in the local store
// and a push is still owed. Only the message differs, since a problem the service names is an
// error, while an unreachable service gives a notice.
TEST_F(LegacyCaptureSubmitTest, AFailedWholePushKeepsTheCaptureHereWithItsSentence) {
    struct Case {
        const char* name;
        FakeSwitchPlan refusal;
        std::optional<std::string> notice;
        std::optional<std::string> error;
    };
    // The first case refuses just one write and still ends with a push owed, so the submit does
    // not try again by itself after such an answer.
    const std::vector<Case> cases{
        {"the service names the problem",
         FakeSwitchPlan("/v1/sync")
             .method("PUT")
             .count(1)
             .status(500)
             .json(JSONValue(JSONObject{{"error", JSONValue("The vault is being moved.")}})),
         std::nullopt, "The vault is being moved."},
        {"the service cannot be reached", FakeSwitchPlan("/v1/sync").method("PUT").count(100).dropBefore(),
         std::string(kOffline), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyncedDevice device = startLegacyDevice();
        compose(*device.model, "call the plumber");
        fake().addSwitch(c.refusal);

        submit(device);
        // The second case leaves most of its 100 drops unused; they are removed so that they do
        // not outlast the case.
        fake().clearSwitches();

        EXPECT_EQ(device.model->notice.get(), c.notice);
        EXPECT_EQ(device.model->errorMessage.get(), c.error);
        EXPECT_TRUE(device.model->needsPush.get());
        EXPECT_TRUE(device.local().stored->needsPush);
        EXPECT_TRUE(holdsNoteRow(*device.local().stored->snapshot, device.model->notes->front().id));
        EXPECT_TRUE(composerIsClear(*device.model));
    }
}

}  // namespace capture_submit_tests
}  // namespace vevu
