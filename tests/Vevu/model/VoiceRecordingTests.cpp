// Voice recording on the fake clock with the scripted microphone and
// transcriber: the permission flow and the panel, the short-clip and size
// ceilings at their boundaries, the stop without a message when the vault
// locks, the level's mapping, the pause, and the transcripts that arrive
// late or for files no longer pending.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "capture/VoiceLimits.hpp"
#include "support/AppModelFixture.hpp"
#include "support/KeyFixtures.hpp"

namespace vevu {
namespace voice_recording_tests {

// Runs the model's recording calls against a fake microphone and a fake transcriber and reads the
// results from the model's observable fields. A kept clip goes from startRecording through
// stopRecording into pendingFiles and on to the transcriber under the same id. The transcriber's
// callbacks take effect only on a later turn of the main thread, so tests drain the runtime before
// they look. The ceiling watch polls on the fake clock and moves only when a test advances it.
// What a fake should report is set before the call or poll that reads it.
class VoiceRecordingTest : public ::testing::Test {
protected:
    // Declared before the model so that it is destroyed after it; some tests also go on using the
    // runtime once the model has been reset.
    fixtures::AppModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();

    // The model owns the fake, and the cast holds only because makeModel puts this type in.
    // Neither accessor may be used after model.reset().
    [[nodiscard]] fixtures::FakeMicCapture& mic() const { return static_cast<fixtures::FakeMicCapture&>(*model->mic); }
    [[nodiscard]] fixtures::FakeRecordingTranscriber& transcriber() const {
        return static_cast<fixtures::FakeRecordingTranscriber&>(*model->transcriber);
    }
    // Returns when the start, with its permission flow, is over; the ceiling watch it leaves
    // behind goes on in the runtime.
    void start() { parts.rt.run(model->startRecording()); }
};

TEST_F(VoiceRecordingTest, AClipOfTwoHundredBytesIsKeptAndOneByteLessIsRefusedAndDeleted) {
    struct Case {
        std::int64_t bytes;
        bool kept;
        std::optional<std::string> message;
    };
    // 200 bytes is the smallest clip kept, so 199 is the largest one refused.
    for (const Case& c : {Case{200, true, std::nullopt}, Case{199, false, "That recording was too short."}}) {
        SCOPED_TRACE(c.bytes);
        model->pendingFiles.set({});
        mic().clipBytes = c.bytes;
        start();
        ASSERT_TRUE(model->isRecording.get());
        ASSERT_TRUE(model->recordingClock.get().has_value());

        EXPECT_EQ(model->stopRecording(true), c.kept);

        EXPECT_FALSE(model->isRecording.get());
        EXPECT_EQ(model->recordingClock.get(), std::nullopt);
        EXPECT_EQ(model->ceilingWatch.get(), std::nullopt);
        EXPECT_EQ(model->errorMessage.get(), c.message);
        // A refused clip leaves no file behind, while a kept one must stay on disk because the
        // transcriber is given its path.
        EXPECT_EQ(std::filesystem::exists(mic().clipFiles.back()), c.kept);
        ASSERT_EQ(model->pendingFiles->size(), c.kept ? 1U : 0U);
        if (!c.kept) continue;
        const ComposerFile& file = model->pendingFiles->front();
        EXPECT_EQ(file.filename, mic().clipFiles.back().filename().string());
        EXPECT_EQ(file.mimeType, "audio/mp4");
        EXPECT_EQ(file.bytes.size(), 200U);
        EXPECT_EQ(file.durationMs, 1'000);
        EXPECT_EQ(file.transcript, std::nullopt);
        // "pending-" and an upper-case UUID.
        ASSERT_EQ(file.id.size(), 8U + 36U);
        EXPECT_EQ(file.id.substr(0, 8), "pending-");
        // The search starts after the prefix, since "pending-" itself contains lower-case letters
        // from a to f. The 36 characters that follow are 32 hex digits and four hyphens.
        EXPECT_EQ(file.id.find_first_of("abcdef", 8), std::string::npos);
        ASSERT_FALSE(transcriber().clips.empty());
        // The clip is handed over under the pending file's id, which is how a later transcript
        // finds its recording.
        EXPECT_EQ(transcriber().clips.back(),
                  (fixtures::FakeRecordingTranscriber::Clip{file.id, mic().clipFiles.back()}));
    }
}

TEST_F(VoiceRecordingTest, StoppingWhenNotRecordingChangesNothing) {
    // A message is already there, so the test can tell one left alone from one that was cleared or
    // replaced.
    model->setErrorMessage("earlier");
    EXPECT_FALSE(model->stopRecording(true));
    EXPECT_EQ(model->errorMessage.get(), "earlier");
    EXPECT_TRUE(mic().clipFiles.empty());
    EXPECT_TRUE(model->pendingFiles->empty());
}

TEST_F(VoiceRecordingTest, AStartWhileRecordingStopsAndKeepsTheClip) {
    start();
    // The second start acts as a stop that keeps the clip: the microphone's count of starts stays
    // at 1 and one file is pending.
    start();
    EXPECT_FALSE(model->isRecording.get());
    EXPECT_EQ(mic().starts, 1);
    EXPECT_EQ(model->pendingFiles->size(), 1U);
}

TEST_F(VoiceRecordingTest, EachRefusalOfThePermissionFlowHasItsSentenceAndNothingRecords) {
    struct Case {
        MicAccess::Kind kind;
        const char* diagnosis;
        const char* message;
    };
    // The first two refusals have fixed sentences; for notAsked the microphone's own diagnosis is
    // shown word for word.
    const std::vector<Case> cases{
        {MicAccess::Kind::refused, "", "Microphone permission is needed to record."},
        {MicAccess::Kind::turnedOff, "", "Turn on the microphone for Vevu in your desktop's settings."},
        {MicAccess::Kind::notAsked, "No microphone was found.", "No microphone was found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        mic().access = MicAccess{c.kind, c.diagnosis};
        start();
        EXPECT_EQ(model->errorMessage.get(), c.message);
        EXPECT_FALSE(model->isRecording.get());
        EXPECT_EQ(mic().starts, 0);
    }
    // The default access lets a recording begin, so this failure comes from the microphone's start
    // and not from the permission flow.
    mic().access = {};
    mic().startFails = true;
    start();
    EXPECT_EQ(model->errorMessage.get(), "Could not record.");
    EXPECT_FALSE(model->isRecording.get());
    // A start that failed must not leave a watch polling for a recording that does not exist.
    EXPECT_EQ(model->ceilingWatch.get(), std::nullopt);
}

TEST_F(VoiceRecordingTest, ThePanelIsHeldDuringThePermissionFlowAndLeftAsItWasBefore) {
    for (const bool heldBefore : {false, true}) {
        SCOPED_TRACE(heldBefore);
        // Ends the recording the previous pass left running; otherwise start() would stop it
        // instead of asking for permission. On the first pass it has nothing to do.
        model->discardRecording();
        model->holdsPanel.set(heldBefore);
        // Empty until the microphone asks, so a flow that never asked is not mistaken for one that
        // left the panel free.
        std::optional<bool> heldWhileAsked;
        mic().whileAsked = [&] { heldWhileAsked = model->holdsPanel.get(); };
        start();
        EXPECT_EQ(heldWhileAsked, true);
        // Simply releasing the panel after the flow would drop a hold that was there before it.
        EXPECT_EQ(model->holdsPanel.get(), heldBefore);
        EXPECT_TRUE(model->isRecording.get());
    }
}

TEST_F(VoiceRecordingTest, AKeptClipHoldsThePanelForItsTranscriptUntilTheTranscriberLetsGo) {
    start();
    ASSERT_TRUE(model->stopRecording(true));
    EXPECT_TRUE(model->holdsPanel.get());
    // Marks the hold as the transcriber's own, which is what allows it to be released later.
    EXPECT_TRUE(model->speechHoldsPanel.get());

    transcriber().onHold(false);
    EXPECT_TRUE(model->holdsPanel.get()) << "the change waits for a turn of the main thread";
    parts.rt.drain();
    EXPECT_FALSE(model->holdsPanel.get());
    EXPECT_FALSE(model->speechHoldsPanel.get());
}

TEST_F(VoiceRecordingTest, AHoldSomeoneElseTookIsNeverReleasedByTheTranscriber) {
    model->holdsPanel.set(true);
    // The panel is already held, so the transcriber does not claim it: speechHoldsPanel stays
    // false, and the release below leaves holdsPanel alone.
    model->setSpeechHold(true);
    EXPECT_FALSE(model->speechHoldsPanel.get());
    model->setSpeechHold(false);
    EXPECT_TRUE(model->holdsPanel.get());
}

TEST_F(VoiceRecordingTest, TheTranscriberIsWiredOnceHoweverOftenARecordingStartsAndStops) {
    start();
    (void)model->stopRecording(true);
    start();
    (void)model->stopRecording(true);
    // Two recordings, one wiring: didWireRecording carries over from the first to the second.
    EXPECT_EQ(transcriber().wirings, 1);
    EXPECT_TRUE(model->didWireRecording.get());
}

TEST_F(VoiceRecordingTest, TheRecordingStopsAtTheFirstPollThatFindsTheCeilingAndSaysSo) {
    struct Case {
        std::int64_t written;
        bool stops;
    };
    // One byte under the ceiling goes on recording, and exactly the ceiling stops it.
    for (const Case& c : {Case{VoiceLimits::ceilingBytes - 1, false}, Case{VoiceLimits::ceilingBytes, true}}) {
        SCOPED_TRACE(c.written);
        // The pass below the ceiling leaves its recording running, which would turn the next
        // start() into a stop.
        model->discardRecording();
        model->setNotice(std::nullopt);
        start();
        mic().bytesWritten = c.written;
        // The bytes are already at their final value here, so a recording still running at 0.49
        // shows that only the poll at 0.5 looks at them.
        parts.rt.advance(0.49);
        EXPECT_TRUE(model->isRecording.get()) << "no poll before half a second";
        parts.rt.advance(0.01);
        EXPECT_EQ(model->isRecording.get(), !c.stops);
        EXPECT_EQ(model->notice.get(),
                  c.stops ? std::optional<std::string>("Stopped at the 30 MB limit. Vevu it when you are ready.")
                          : std::nullopt);
        if (c.stops) {
            // The stop came from inside the watch, and its handle is cleared all the same.
            EXPECT_EQ(model->ceilingWatch.get(), std::nullopt);
        }
    }
}

TEST_F(VoiceRecordingTest, TheWatchGoesOnPollingWhilePausedAndEndsWithTheModel) {
    start();
    model->togglePauseRecording();
    // Five seconds are ten polls at half-second steps. A watch that ended on pause would miss the
    // ceiling set after them.
    parts.rt.advance(5);
    mic().bytesWritten = VoiceLimits::ceilingBytes;
    parts.rt.advance(0.5);
    EXPECT_FALSE(model->isRecording.get());

    start();
    model.reset();
    parts.rt.advance(1);  // the watch wakes to no model and ends
    // A watch that kept the model alive, or went on polling without it, would still be counted
    // here.
    EXPECT_EQ(parts.rt.runtime.liveTasks(), 0U);
}

TEST_F(VoiceRecordingTest, TheLevelMapsMinusFiftyToZeroDecibelsOntoZeroToOne) {
    EXPECT_EQ(model->recordingLevel(), 0) << "no recorder";
    start();
    struct Case {
        float power;
        double level;
    };
    // The level is (power + 50) / 50, held between 0 and 1: -25 gives 0.5, 6 would give 1.12 and
    // becomes 1, and -120 would give -1.4 and becomes 0. NaN has to end at 0 as well, which a
    // plain clamp would not do.
    for (const Case& c :
         {Case{-50, 0}, Case{-25, 0.5}, Case{0, 1}, Case{6, 1}, Case{-120, 0},
          Case{std::numeric_limits<float>::quiet_NaN(), 0}, Case{-std::numeric_limits<float>::infinity(), 0}}) {
        SCOPED_TRACE(c.power);
        mic().power = c.power;
        EXPECT_DOUBLE_EQ(model->recordingLevel(), c.level);
    }
    // -10 would give a level of 0.8, so the 0 below can only come from the pause.
    mic().power = -10;
    model->togglePauseRecording();
    EXPECT_EQ(model->recordingLevel(), 0) << "paused";
}

TEST_F(VoiceRecordingTest, PauseAndResumeFollowTheMicrophonesClockAndAFailedResumeStaysPaused) {
    model->togglePauseRecording();
    EXPECT_EQ(model->recordingClock.get(), std::nullopt) << "nothing records";

    start();
    parts.rt.advance(2);
    model->togglePauseRecording();
    ASSERT_TRUE(model->recordingClock.get().has_value());
    EXPECT_TRUE(model->recordingClock.get()->isPaused);
    // Asked for a moment 60 seconds later, the paused clock still says 2: it does not count time
    // while paused.
    EXPECT_DOUBLE_EQ(model->recordingClock.get()->elapsed(parts.rt.clock.nowMillis() + 60'000), 2);

    mic().resumeFails = true;
    model->togglePauseRecording();
    EXPECT_EQ(model->errorMessage.get(), "Could not resume recording.");
    // The clock must agree with the microphone, which is still paused after the failed resume.
    EXPECT_TRUE(model->recordingClock.get()->isPaused);

    mic().resumeFails = false;
    // The failure does not stick: the same call tries again and resumes.
    model->togglePauseRecording();
    EXPECT_FALSE(model->recordingClock.get()->isPaused);
}

TEST_F(VoiceRecordingTest, LockingStopsTheRecordingWithoutAMessageKeepingOnlyALongEnoughClip) {
    // One size on each side of the 200-byte limit.
    for (const std::int64_t bytes : {4'000, 150}) {
        SCOPED_TRACE(bytes);
        model->pendingFiles.set({});
        // Set again on each pass so that there is an unlocked vault to lock.
        model->dek.set(fixtures::keyOf(7));
        mic().clipBytes = bytes;
        start();
        model->setErrorMessage(std::nullopt);

        model->lockVault();

        EXPECT_FALSE(model->isRecording.get());
        // For the 150-byte clip an ordinary stop would say that the recording was too short; the
        // lock drops the clip without that sentence.
        EXPECT_EQ(model->errorMessage.get(), std::nullopt);
        EXPECT_EQ(model->pendingFiles->size(), bytes >= 200 ? 1U : 0U);
        EXPECT_EQ(std::filesystem::exists(mic().clipFiles.back()), bytes >= 200);
    }
    // Now the microphone has no clip at all to hand back when it stops.
    mic().clipBytes = std::nullopt;
    start();
    model->lockVault();
    EXPECT_EQ(model->errorMessage.get(), std::nullopt) << "no clip, nothing said";
}

TEST_F(VoiceRecordingTest, DiscardingEndsAPausedRecordingWithoutKeepingAnything) {
    start();
    model->togglePauseRecording();
    model->discardRecording();
    EXPECT_FALSE(model->isRecording.get());
    EXPECT_EQ(model->recordingClock.get(), std::nullopt);
    EXPECT_EQ(model->ceilingWatch.get(), std::nullopt);
    // The microphone is told to cancel rather than stop, so there is no clip to judge or keep.
    EXPECT_EQ(mic().cancels, 1);
    EXPECT_TRUE(model->pendingFiles->empty());

    // Observing does not itself call the observer, so the count starts at 0 and would grow only if
    // the second discard set the field.
    int changes = 0;
    (void)model->isRecording.observe([&](const bool&) { ++changes; });
    model->discardRecording();
    EXPECT_EQ(changes, 0) << "nothing recorded: nobody hears of it";
}

TEST_F(VoiceRecordingTest, TheLastNonBlankTranscriptStaysOnTheRecordingTrimmed) {
    start();
    ASSERT_TRUE(model->stopRecording(true));
    const std::string id = model->pendingFiles->front().id;
    // All four texts are waiting before the drain and are applied in order. The last one trims to
    // nothing and is skipped, so the third stays, without its trailing space and newline.
    for (const char* text : {"Buy", " Buy milk", "Buy milk today \n", " \n"}) transcriber().onTranscript(id, text);
    parts.rt.drain();
    EXPECT_EQ(model->pendingFiles->front().transcript, "Buy milk today");
}

TEST_F(VoiceRecordingTest, ATranscriptForARecordingNoLongerPendingChangesNothing) {
    start();
    ASSERT_TRUE(model->stopRecording(true));
    const std::string removed = model->pendingFiles->front().id;
    model->removePendingFile(removed);
    // Removing the file also cancels its transcription, under the same id.
    EXPECT_EQ(transcriber().cancelled, std::vector<std::string>{removed});

    start();
    ASSERT_TRUE(model->stopRecording(true));
    const std::vector<ComposerFile> before = model->pendingFiles.get();
    // Another recording is pending by now, so a transcript matched by position instead of id would
    // land on the wrong file.
    transcriber().onTranscript(removed, "gone");
    parts.rt.drain();
    EXPECT_EQ(model->pendingFiles.get(), before);

    // Filed with its capture: the composer's files are gone.
    const std::string filed = before.front().id;
    // Emptying the list directly goes round removePendingFile, so this transcriber has not been
    // told to cancel.
    model->pendingFiles.set({});
    transcriber().onTranscript(filed, "too late");
    parts.rt.drain();
    EXPECT_TRUE(model->pendingFiles->empty());
}

TEST_F(VoiceRecordingTest, ACallbackThatOutlivesTheModelDoesNothing) {
    start();
    ASSERT_TRUE(model->stopRecording(true));
    const std::string id = model->pendingFiles->front().id;
    // Both callbacks are copied out because the transcriber is destroyed with the model.
    const auto onTranscript = transcriber().onTranscript;
    const auto onHold = transcriber().onHold;
    // Covers two moments: this call is made while the model lives but handled only in the drain
    // after the reset, and the later ones are made when the model is already gone.
    onTranscript(id, "on its way");
    model.reset();
    parts.rt.drain();
    onTranscript(id, "after");
    onHold(false);
    parts.rt.drain();
    SUCCEED() << "no access to the destroyed model (the sanitizer would say)";
}

}  // namespace voice_recording_tests
}  // namespace vevu
