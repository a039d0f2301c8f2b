// The recorder over the fake input: what it records decodes back, its
// clock and its budget, its level, the calls that find nothing to do, the
// failures that leave it idle, and an input that goes away.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unicode/locid.h>

#include "MicRecorderFixture.hpp"
#include "platform/files/AtomicFile.hpp"
#include "support/ModelRuntime.hpp"

namespace vevu::fixtures::sound {
namespace {

namespace fs = std::filesystem;

// One metering window, in milliseconds: how far the clock and the samples
// may part.
constexpr double kWindowMs = 1000.0 * audio::LevelMeter::windowSamples / kVoiceRate;

// symlink_status() reports on the path itself and does not follow a link, so a link put in place
// of a folder cannot pass with its target's mode. A path that does not exist gives perms::unknown
// instead of throwing, which fails the comparison.
fs::perms modeOf(const fs::path& path) { return fs::symlink_status(path).permissions(); }

TEST_F(MicRecorderTest, ASpokenRecordingDecodesBackAsMonoAacOfItsLength) {
    std::string whyNot;
    const auto spoken = spokenSamples(runtime.path(), "Call the plumber about the kitchen sink on Friday.", whyNot);
    // Speech samples may not be available on the machine. The test is then skipped with the
    // reason, before the empty optional is dereferenced.
    if (!spoken) GTEST_SKIP() << whyNot;

    mic->start();
    EXPECT_EQ(input->startedRate, 24'000);
    // Pieces of 480 samples are 20 ms each at 24,000 a second. They go straight to the input, not
    // through play(), so the fake clock stands still and the duration checked below has to come
    // from the samples.
    inPieces(*spoken, 480, [&](std::span<const std::int16_t> piece) { input->deliver(piece); });
    const std::optional<RecordedClip> clip = mic->stop();
    ASSERT_TRUE(clip);

    EXPECT_EQ(clip->file.parent_path(), recordings());
    EXPECT_TRUE(clip->file.filename().string().starts_with("vevu-")) << clip->file;
    EXPECT_EQ(clip->file.extension(), ".m4a");
    // The file is for its owner alone to read and write, and both folders above it are closed to
    // everyone else.
    EXPECT_EQ(modeOf(clip->file), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(modeOf(recordings()), fs::perms::owner_all);
    EXPECT_EQ(modeOf(recordings().parent_path()), fs::perms::owner_all);
    const std::string onDisk = files::readFile(clip->file);
    EXPECT_EQ(std::string(clip->bytes.begin(), clip->bytes.end()), onDisk) << "the clip holds the whole file";
    EXPECT_NEAR(clip->durationMs, 1000.0 * static_cast<double>(spoken->size()) / kVoiceRate, 1e-6);

    const DecodedAudio decoded = decode(clip->file);
    EXPECT_EQ(decoded.codec, "aac");
    EXPECT_EQ(decoded.channels, 1);
    EXPECT_EQ(decoded.sampleRate, 24'000);
    // AAC codes whole frames, so the decoded count may differ a little from what went in. One
    // metering window is the room allowed.
    EXPECT_NEAR(static_cast<double>(decoded.samples), static_cast<double>(spoken->size()),
                static_cast<double>(audio::LevelMeter::windowSamples));
    EXPECT_EQ(mic->clock(), std::nullopt);
    EXPECT_EQ(mic->budget(clock.nowMillis()), VoiceBudget(0, 0));
}

TEST_F(MicRecorderTest, CallsThatFindNothingToDoChangeNothing) {
    struct Case {
        std::string name;
        bool recording;
        std::function<void(audio::MicRecorder&)> call;
    };
    const std::vector<Case> cases{
        {"stop while idle", false, [](audio::MicRecorder& m) { EXPECT_EQ(m.stop(), std::nullopt); }},
        {"cancel while idle", false, [](audio::MicRecorder& m) { m.cancel(); }},
        {"pause while idle", false, [](audio::MicRecorder& m) { m.pause(); }},
        {"resume while idle", false, [](audio::MicRecorder& m) { EXPECT_FALSE(m.resume()); }},
        {"resume while recording", true, [](audio::MicRecorder& m) { EXPECT_FALSE(m.resume()); }},
        {"pause twice", true,
         [&](audio::MicRecorder& m) {
             m.pause();
             const std::optional<RecordingClock> once = m.clock();
             clock.advance(2);
             m.pause();
             EXPECT_EQ(m.clock(), once);
         }},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh recorder, and makeRecorder() points input at the new fake, so
        // nothing carries over from the case before.
        mic = makeRecorder();
        if (c.recording) {
            mic->start();
            play(1);
        }
        const std::optional<RecordingClock> before = mic->clock();
        const bool inputRan = input->running();
        c.call(*mic);
        // The first of the two pauses does change the clock, so this case makes its own comparison
        // inside its call.
        if (c.name != "pause twice") {
            EXPECT_EQ(mic->clock(), before) << c.name;
        }
        // Holds for the paused case as well: a pause suspends the input but does not end its run.
        EXPECT_EQ(input->running(), inputRan) << c.name;
        // The file exists from the start of a recording, not only from its stop, so one is
        // expected while recording and none while idle.
        EXPECT_EQ(recordingFiles().size(), c.recording ? 1U : 0U) << c.name;
        mic->cancel();
    }
}

TEST_F(MicRecorderTest, PausesAreBankedAndTheSamplesAgreeWithTheClock) {
    mic->start();
    play(10);
    mic->pause();
    EXPECT_TRUE(input->suspended());
    // The five seconds pass while paused and must not count: 10 s before and 3 s after make the 13
    // s expected of both the clock and the clip.
    clock.advance(5);
    EXPECT_FALSE(input->deliver(squareWave(2'400, 8'000))) << "a paused input delivers nothing";
    ASSERT_TRUE(mic->resume());
    EXPECT_FALSE(input->suspended());
    play(3);

    const std::optional<RecordingClock> running = mic->clock();
    ASSERT_TRUE(running);
    // play() rounds to whole metering windows, so the time played may be slightly off the seconds
    // asked for.
    EXPECT_NEAR(running->elapsed(clock.nowMillis()), 13.0, kWindowMs / 1000);
    const std::optional<RecordedClip> clip = mic->stop();
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->durationMs, 13'000, kWindowMs);
}

// No samples are delivered, so the duration falls back to the clock: 4 s running, then 2 s paused
// that are left out, give 4,000 ms. No windows are rounded here, which is why the comparison can
// be exact.
TEST_F(MicRecorderTest, WithNothingEncodedTheDurationIsTheClocksRunningTime) {
    mic->start();
    clock.advance(4);
    mic->pause();
    clock.advance(2);
    const std::optional<RecordedClip> clip = mic->stop();
    ASSERT_TRUE(clip);
    EXPECT_DOUBLE_EQ(clip->durationMs, 4'000);
}

TEST_F(MicRecorderTest, TheBudgetIsNothingWhileIdleGrowsWithTheFileAndIsNothingAfterTheStop) {
    EXPECT_EQ(mic->budget(clock.nowMillis()), VoiceBudget(0, 0));
    mic->start();
    play(30);
    // The encoder thread writes behind the input; wait for it (at most 20 s).
    std::int64_t written = 0;
    // 30 s at 4,000 bytes a second come to 120,000 bytes. Waiting for half of that leaves room for
    // what the encoder still holds back.
    for (int tries = 0; tries < 2'000 && written < 60'000; ++tries) {
        written = mic->budget(clock.nowMillis()).bytesWritten();
        if (written < 60'000) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(written, 60'000) << "30 s at 4,000 bytes a second, less the encoder's buffer";
    EXPECT_NEAR(mic->budget(clock.nowMillis()).elapsed(), 30.0, kWindowMs / 1000);
    // written was read before the file's size, so a file still growing in between can only make
    // the right side larger.
    EXPECT_LE(written, static_cast<std::int64_t>(fs::file_size(recordingFiles().at(0)))) << "the file's own size";

    const std::optional<RecordedClip> clip = mic->stop();
    ASSERT_TRUE(clip);
    EXPECT_EQ(mic->budget(clock.nowMillis()), VoiceBudget(0, 0));
}

TEST_F(MicRecorderTest, TheLevelIsTheLastWholeWindowInDecibelsOfFullScale) {
    EXPECT_EQ(mic->averagePower(), std::nullopt) << "no recorder, no level";
    mic->start();
    EXPECT_EQ(mic->averagePower(), audio::LevelMeter::floorDecibels) << "before the first window";

    struct Case {
        std::string name;
        std::int16_t amplitude;
        float decibels;
    };
    // A square wave's level is its amplitude against full scale: 20 * log10(16384 / 32767) is
    // about -6.02 dB, and 328 / 32767, close to 0.01, gives about -40 dB. Silence has no finite
    // logarithm, so it reads as the floor.
    const std::vector<Case> cases{
        {"full scale", 32'767, 0.0F},
        {"half scale", 16'384, -6.02F},
        {"a hundredth", 328, -40.0F},
        {"silence", 0, audio::LevelMeter::floorDecibels},
    };
    for (const Case& c : cases) {
        // Exactly one window per case, so each level comes from this case's samples alone.
        input->deliver(squareWave(audio::LevelMeter::windowSamples, c.amplitude));
        ASSERT_TRUE(mic->averagePower()) << c.name;
        EXPECT_NEAR(*mic->averagePower(), c.decibels, 0.05) << c.name;
    }
    // The last case was silence, so the floor is still the current level. If the half window at
    // full scale counted already, the level would jump far above it.
    input->deliver(squareWave(audio::LevelMeter::windowSamples / 2, 32'767));
    EXPECT_EQ(mic->averagePower(), audio::LevelMeter::floorDecibels) << "half a window changes nothing yet";
}

TEST(MicRecorderClipName, IsGregorianLocalTimeWithWesternDigitsWhateverTheRegion) {
    // Persian: the Solar Hijri calendar and Persian digits by default.
    // 13:05:33 UTC on 14 March 2026 is 09:05:33 in New York (summer time).
    constexpr double stop = 1'773'493'533'250.0;
    // The quarter second at the end of the stop time is dropped, and hyphens stand where a time
    // would have colons.
    EXPECT_EQ(audio::MicRecorder::clipName(stop), "recording-2026-03-14T09-05-33.m4a");
    UErrorCode status = U_ZERO_ERROR;
    // A copy, not a reference to ICU's default, so the earlier locale can be put back after the
    // change.
    const icu::Locale pinned = icu::Locale::getDefault();
    icu::Locale::setDefault(icu::Locale("fa_IR"), status);
    const std::string underPersian = audio::MicRecorder::clipName(stop);
    // Put back before the assertion, so the Persian default does not reach other tests in the
    // process whatever the outcome.
    icu::Locale::setDefault(pinned, status);
    EXPECT_EQ(underPersian, "recording-2026-03-14T09-05-33.m4a");
}

TEST_F(MicRecorderTest, AFailedStartLeavesTheCaptureIdle) {
    struct Case {
        std::string name;
        std::function<void()> breakIt;
    };
    const std::vector<Case> cases{
        {"the input does not start", [&] { input->startFails = true; }},
        {"the runtime folder holds someone else's vevu folder",
         [&] {
             fs::create_directory(runtime / "vevu");
             // Readable by group and others. A folder already there with such a mode must make the
             // start fail, not be used as it is.
             fs::permissions(runtime / "vevu", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
         }},
        {"the recordings folder is a link",
         [&] {
             fs::create_directories(runtime / "elsewhere");
             fs::create_directory(runtime / "vevu");
             fs::permissions(runtime / "vevu", fs::perms::owner_all);
             // The link's target exists and can be written to, so a recorder that followed the
             // link would succeed and leave its file in "elsewhere".
             fs::create_directory_symlink(runtime / "elsewhere", recordings());
         }},
    };
    for (const Case& c : cases) {
        fs::remove_all(runtime / "vevu");
        fs::remove_all(runtime / "elsewhere");
        // Made before the breakage, because making a recorder sweeps the recordings folder and
        // would otherwise meet the link too early. It also gives c.breakIt() a new input to act
        // on.
        mic = makeRecorder();
        c.breakIt();
        EXPECT_THROW(mic->start(), MicCaptureError) << c.name;
        EXPECT_EQ(mic->clock(), std::nullopt) << c.name;
        EXPECT_EQ(mic->budget(clock.nowMillis()), VoiceBudget(0, 0)) << c.name;
        EXPECT_EQ(mic->stop(), std::nullopt) << c.name;
        EXPECT_EQ(recordingFiles().size(), 0U) << c.name;
        // True only if something was written through the link. In the other cases "elsewhere" does
        // not exist.
        EXPECT_FALSE(fs::exists(runtime / "elsewhere") && !fs::is_empty(runtime / "elsewhere")) << c.name;

        // Mended, the next start begins from nothing.
        input->startFails = false;
        // Takes away the folder with the wrong mode, or the link without its target. The same
        // recorder is then started again, which shows that the failed start left nothing behind in
        // it.
        fs::remove_all(runtime / "vevu");
        mic->start();
        play(1);
        const std::optional<RecordedClip> clip = mic->stop();
        ASSERT_TRUE(clip) << c.name;
        EXPECT_NEAR(clip->durationMs, 1'000, kWindowMs) << c.name;
    }
}

TEST_F(MicRecorderTest, AnInputThatGoesAwayEndsTheRecordingAsAStop) {
    mic->start();
    play(2);
    input->loseDevice();
    EXPECT_FALSE(input->running());
    ASSERT_TRUE(mic->clock());
    // The recording is not over when the device goes: its clock stays, paused, until stop()
    // collects the clip.
    EXPECT_TRUE(mic->clock()->isPaused);
    EXPECT_FALSE(mic->resume()) << "nothing to resume from";
    // Time after the loss must not be added: the clip stays at the 2 s played, or 48,000 samples.
    clock.advance(3);

    const std::optional<RecordedClip> clip = mic->stop();
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->durationMs, 2'000, kWindowMs);
    EXPECT_NEAR(static_cast<double>(decode(clip->file).samples), 2.0 * kVoiceRate,
                static_cast<double>(audio::LevelMeter::windowSamples));
}

TEST_F(MicRecorderTest, ACancelDeletesTheFileAlsoWhileTheEncoderIsClosingIt) {
    // Both rounds use the same recorder, so the second also shows that a cancelled recorder can
    // start again.
    for (const bool inputLost : {false, true}) {
        mic->start();
        play(3);
        if (inputLost) input->loseDevice();  // the encoder starts closing the file on its thread
        mic->cancel();
        // Checked straight after the call, without waiting, so cancel() may not return while the
        // encoder's thread could still leave a file behind.
        EXPECT_TRUE(recordingFiles().empty()) << inputLost;
        EXPECT_EQ(mic->clock(), std::nullopt);
        EXPECT_FALSE(input->running());
    }
}

TEST_F(MicRecorderTest, RecordingsLeftByAnEarlierRunAreSweptWhenTheRecorderIsMade) {
    // The fixture has already made a recorder, and its sweep is past. What is put here now stands
    // in for an earlier run's leftovers, for the next recorder to find.
    fs::create_directories(recordings());
    std::ofstream(recordings() / "vevu-CRASHED.m4a") << "clear audio of a crashed run";
    // A folder among the files, so the sweep has to remove a whole tree and not just plain files.
    fs::create_directory(recordings() / "half-made");

    mic = makeRecorder();
    EXPECT_FALSE(fs::exists(recordings()));
    EXPECT_TRUE(fs::exists(recordings().parent_path())) << "only the recordings go";
}

TEST_F(MicRecorderTest, TheAccessAnswerFollowsTheInputsThere) {
    ModelRuntime rt;
    EXPECT_EQ(rt.run(mic->requestAccess()), (MicAccess{MicAccess::Kind::allowed, ""}));
    input->unavailable = "No microphone was found.";
    // A missing microphone is reported as notAsked with the input's own reason, not as a refusal.
    EXPECT_EQ(rt.run(mic->requestAccess()), (MicAccess{MicAccess::Kind::notAsked, "No microphone was found."}));
}

TEST_F(MicRecorderTest, TheAppsAccessCheckDecidesWhenGiven) {
    ModelRuntime rt;
    int asked = 0;
    // The lambda is a coroutine, so its capture lives in the lambda object and not in the
    // coroutine's frame. The object has to outlive the run, which is why the recorder must keep
    // the check it is given.
    mic->setAccessCheck([&asked]() -> async::Task<MicAccess> {
        ++asked;
        co_return MicAccess{MicAccess::Kind::refused, ""};
    });
    // The fake input is available and would give allowed, as in the test above, so a refusal can
    // come only from the check.
    EXPECT_EQ(rt.run(mic->requestAccess()), (MicAccess{MicAccess::Kind::refused, ""}));
    EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace vevu::fixtures::sound
