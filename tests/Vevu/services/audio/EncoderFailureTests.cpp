// An encoder that cannot write on (the file may grow no further, as on a
// full disk) ends the recording with no clip and no file, however far it
// got: a cut-off file is never handed over as a recording.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "MicRecorderFixture.hpp"

namespace vevu::fixtures::sound {
namespace {

TEST_F(MicRecorderTest, AnEncoderThatCannotWriteOnLeavesNoClipAndNoFile) {
    std::optional<RecordedClip> clip;
    {
        const FileSizeLimit limit(16 * 1024);
        mic->start();
        play(20);  // 80,000 bytes at the voice bit rate
        clip = mic->stop();
    }
    EXPECT_EQ(clip, std::nullopt);
    EXPECT_TRUE(recordingFiles().empty());
    EXPECT_EQ(mic->clock(), std::nullopt);
    EXPECT_EQ(mic->budget(clock.nowMillis()), VoiceBudget(0, 0));

    // The next recording, with room again, is whole.
    mic->start();
    play(1);
    EXPECT_TRUE(mic->stop());
}

TEST_F(MicRecorderTest, AFailedEncoderStopsTheInputAtItsNextDelivery) {
    const FileSizeLimit limit(16 * 1024);
    mic->start();
    // The encoder thread fails behind the input: feed it a second at a time
    // until it has (at most 600 seconds, a few real seconds).
    for (int second = 0; second < 600 && input->running(); ++second) {
        play(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(input->running()) << "the input went on feeding a failed encoder";
    EXPECT_TRUE(mic->clock()->isPaused);
    EXPECT_TRUE(recordingFiles().empty());
    EXPECT_EQ(mic->stop(), std::nullopt);
}

}  // namespace
}  // namespace vevu::fixtures::sound
