// The Qt Multimedia forms of the input and the player, and the app's
// factories over them. There is no microphone and no speaker here: the input
// is checked for what it says and does without one, the player on real and
// broken recordings.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "SoundFixtures.hpp"
#include "Vevu/model/vault/PrivateRuntimeFolder.hpp"
#include "Vevu/services/audio/AacFileEncoder.hpp"
#include "Vevu/services/audio/MicRecorder.hpp"
#include "Vevu/services/audio/QtAudioFilePlayer.hpp"
#include "Vevu/services/audio/QtAudioInput.hpp"
#include "Vevu/services/audio/RecordingPlayer.hpp"
#include "support/FakeClock.hpp"
#include "support/ScopedVariable.hpp"
#include "support/TempFolder.hpp"

namespace vevu::fixtures::sound {
namespace {

namespace fs = std::filesystem;

// One second of a tone as a recording file, written by the recorder's
// encoder.
fs::path encodedTone(const fs::path& folder) {
    const fs::path file = folder / "tone.m4a";
    // O_EXCL makes the open fail if the file is already there, so this works once per folder.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    {
        // The inner block destroys the encoder before its descriptor is closed. 24,000 samples at
        // 24,000 Hz make the one second.
        audio::AacFileEncoder encoder(fd, 24'000, 32'000);
        encoder.encode(squareWave(24'000, 8'000));
        encoder.finish();
    }
    ::close(fd);
    return file;
}

TEST(QtAudioInput, WithoutAMicrophoneItSaysSoAndRefusesToStart) {
    audio::QtAudioInput input;
    const std::optional<std::string> reason = input.unavailableReason();
    // An absent reason means that an input exists, and then the refusals below could not be
    // expected.
    if (!reason) GTEST_SKIP() << "this machine has an audio input";
    EXPECT_EQ(*reason, "No microphone was found.");
    bool called = false;
    // Both callbacks raise the same flag, which is read only after resume, suspend and stop. So a
    // start that failed must stay silent through the later calls as well, and those calls must be
    // harmless.
    EXPECT_THROW(input.start(24'000, {.frames = [&](auto) { called = true; }, .lost = [&] { called = true; }}),
                 audio::AudioInputError);
    EXPECT_FALSE(input.resume());
    input.suspend();
    input.stop();
    EXPECT_FALSE(called);
}

TEST(QtAudioFilePlayer, ARecordingOpensAndABrokenOneIsRefused) {
    TempFolder folder("vevu-qt-play");
    audio::QtAudioFilePlayer player;
    EXPECT_NO_THROW(player.play(encodedTone(folder.path())));
    player.stop();
    // The second stop finds nothing playing and must be harmless too.
    player.stop();

    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the player opens it.
    std::ofstream(folder / "broken.m4a") << "these bytes are no recording";
    EXPECT_THROW(player.play(folder / "broken.m4a"), audio::AudioPlaybackError);
    EXPECT_THROW(player.play(folder / "missing.m4a"), audio::AudioPlaybackError);
}

TEST(AudioFactories, TheAppsRecorderAndPlayerWorkInTheSessionsRuntimeFolderAndSweepIt) {
    TempFolder runtime("vevu-qt-runtime");
    // Must be set before the factories run: they are given no folder, so the environment is how
    // they are led to this one. Declared after the temporary folder, it is destroyed before it.
    const ScopedVariable xdg("XDG_RUNTIME_DIR", runtime.path().string());
    const fs::path recordings = privatefolder::in(runtime.path(), audio::MicRecorder::folderName);
    const fs::path playback = privatefolder::in(runtime.path(), audio::RecordingPlayer::folderName);
    // Both folders get a leftover, so each factory has something of its own to sweep.
    for (const fs::path& folder : {recordings, playback}) {
        fs::create_directories(folder);
        std::ofstream(folder / "left-behind.m4a") << "clear audio of a crashed run";
    }

    FakeClock clock;
    const std::unique_ptr<MicCapture> mic = audio::makeMicCapture(clock);
    const std::unique_ptr<AttachmentPlayer> player = audio::makeAttachmentPlayer();
    // Checked before any call on the two objects: making them is enough to sweep, and the sweep
    // removes the folders themselves, not just their contents.
    EXPECT_FALSE(fs::exists(recordings));
    EXPECT_FALSE(fs::exists(playback));
    // With nothing recorded, a stop gives no clip and the budget is zero on both counts.
    EXPECT_EQ(mic->stop(), std::nullopt);
    EXPECT_EQ(mic->budget(clock.nowMillis()), VoiceBudget(0, 0));
    player->stop();
}

}  // namespace
}  // namespace vevu::fixtures::sound
