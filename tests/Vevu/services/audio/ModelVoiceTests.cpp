// The recorder and the player as the app model uses them: a voice note
// recorded through the model becomes a pending recording, a recording cut
// short by its encoder shows the model's failure text, and locking the vault
// stops the playback and deletes its copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "SoundFixtures.hpp"
#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/vault/PrivateRuntimeFolder.hpp"
#include "Vevu/services/audio/LevelMeter.hpp"
#include "Vevu/services/audio/MicRecorder.hpp"
#include "Vevu/services/audio/RecordingPlayer.hpp"
#include "support/AppModelFixture.hpp"
#include "support/FakeAudioInput.hpp"

namespace vevu::fixtures::sound {
namespace {

namespace fs = std::filesystem;

// Plays nothing; counts the stops.
class SilentFilePlayer final : public audio::AudioFilePlayer {
public:
    // Takes the counter by reference, so the test can go on reading it once the player has been
    // moved into the model.
    explicit SilentFilePlayer(int& stops) : stops_(stops) {}
    void play(const fs::path&) override {}
    void stop() noexcept override { ++stops_; }

private:
    int& stops_;
};

class ModelVoiceTest : public ::testing::Test {
protected:
    AppModelParts parts;
    TempFolder runtime{"vevu-model-voice"};
    FakeAudioInput* input = nullptr;
    int soundStops = 0;
    // Declared last because makeModel() uses the four members above. They are initialised before
    // it runs, so the null initialiser of input cannot wipe the pointer it stores, and they are
    // destroyed after the model.
    std::unique_ptr<AppModel> model = makeModel();

    std::unique_ptr<AppModel> makeModel() {
        AppServices services = parts.services();
        auto fakeInput = std::make_unique<FakeAudioInput>();
        // The raw pointer is taken before ownership moves into the recorder. It is valid only
        // while the model, which ends up owning the recorder, is alive.
        input = fakeInput.get();
        services.mic = std::make_unique<audio::MicRecorder>(std::move(fakeInput), parts.rt.clock,
                                                            [this] { return runtime.path(); });
        services.player = std::make_unique<audio::RecordingPlayer>(std::make_unique<SilentFilePlayer>(soundStops),
                                                                   [this] { return runtime.path(); });
        return std::make_unique<AppModel>(std::move(services));
    }
    [[nodiscard]] fs::path recordings() const {
        return privatefolder::in(runtime.path(), audio::MicRecorder::folderName);
    }
    void speak(double seconds) {
        // Rounds down to whole meter windows, so the speech may fall short of the time asked for
        // by less than one window. Two seconds ask for 48,000 samples.
        const auto windows = static_cast<int>(seconds * 24'000 / audio::LevelMeter::windowSamples);
        for (int i = 0; i < windows; ++i) {
            input->deliver(squareWave(audio::LevelMeter::windowSamples, 8'000));
            // Moves the clock by just the length of the audio delivered, so recorded time and
            // sample count stay in step.
            parts.rt.clock.advance(static_cast<double>(audio::LevelMeter::windowSamples) / 24'000);
        }
    }
};

TEST_F(ModelVoiceTest, AVoiceNoteBecomesAPendingRecordingNamedForItsStop) {
    parts.rt.run(model->startRecording());
    ASSERT_TRUE(model->isRecording.get());
    speak(2);
    // Taken after speaking, because the name comes from the clock at the stop and not at the start
    // two seconds earlier.
    const std::string expectedName = audio::MicRecorder::clipName(parts.rt.clock.nowMillis());
    ASSERT_TRUE(model->stopRecording(true));

    ASSERT_EQ(model->pendingFiles->size(), 1U);
    const ComposerFile& file = model->pendingFiles->front();
    EXPECT_EQ(file.filename, expectedName);
    EXPECT_TRUE(file.filename.starts_with("recording-")) << file.filename;
    EXPECT_EQ(file.mimeType, "audio/mp4");
    ASSERT_TRUE(file.durationMs);
    EXPECT_NEAR(*file.durationMs, 2'000, 43);
    const auto& transcriber = static_cast<FakeRecordingTranscriber&>(*model->transcriber);
    ASSERT_EQ(transcriber.clips.size(), 1U);
    EXPECT_EQ(transcriber.clips[0].file.parent_path(), recordings()) << "the transcriber reads the private file";
    EXPECT_EQ(decode(transcriber.clips[0].file).codec, "aac");
}

TEST_F(ModelVoiceTest, ARecordingItsEncoderCouldNotWriteShowsCouldNotRecordAndLeavesNoFile) {
    // Starts as true so that only a false returned by stopRecording can satisfy the check, and
    // lives outside the block to be read after the limit is lifted.
    bool kept = true;
    {
        // The limit holds for the whole process, so the block ends it before the checks. Twenty
        // seconds of sound stay within 16,384 bytes only below about 6.5 kbit/s, so the encoder
        // runs out of room.
        const FileSizeLimit limit(16 * 1024);
        parts.rt.run(model->startRecording());
        speak(20);
        kept = model->stopRecording(true);
    }

    EXPECT_FALSE(kept);
    EXPECT_EQ(model->errorMessage.get(), "Could not record.");
    EXPECT_TRUE(model->pendingFiles->empty());
    EXPECT_TRUE(fs::is_empty(recordings()));
}

TEST_F(ModelVoiceTest, LockingTheVaultStopsThePlaybackAndDeletesItsCopy) {
    model->player->play({'c', 'l', 'e', 'a', 'r'}, "memo");
    const fs::path playback = privatefolder::in(runtime.path(), audio::RecordingPlayer::folderName);
    ASSERT_EQ(std::distance(fs::directory_iterator(playback), fs::directory_iterator()), 1);
    // Counted after play(), so a stop made while starting the playback is not taken for the one
    // that locking must cause.
    const int stopsBefore = soundStops;

    model->lockVault();
    EXPECT_GT(soundStops, stopsBefore);
    EXPECT_TRUE(fs::is_empty(playback));
}

}  // namespace
}  // namespace vevu::fixtures::sound
