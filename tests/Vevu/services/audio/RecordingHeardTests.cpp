// What the recorder writes is what the speech engine hears: a spoken clip
// recorded into .m4a, as the app records voice notes, comes back as words
// (silence or an unreadable file gives none). How well the engine hears
// synthetic speech is the speech service's tests' matter; this voice and
// bit rate it hears poorly, so only that it hears words is checked.
// Skipped where espeak-ng, sox or the English speech model is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "MicRecorderFixture.hpp"
#include "Vevu/services/speech/PocketSphinxRecognizer.hpp"

namespace vevu::fixtures::sound {
namespace {

TEST_F(MicRecorderTest, ARecordedClipIsHeardByTheSpeechEngine) {
    if (!speech::SphinxModel::installedEnglish().isInstalled()) GTEST_SKIP() << "the English speech model is missing";
    std::string whyNot;
    const auto spoken = spokenSamples(runtime.path(), "Call the plumber about the kitchen sink on Friday.", whyNot);
    if (!spoken) GTEST_SKIP() << whyNot;

    mic->start();
    inPieces(*spoken, 480, [&](std::span<const std::int16_t> piece) { input->deliver(piece); });
    const std::optional<RecordedClip> clip = mic->stop();
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->file.extension(), ".m4a");

    std::mutex mutex;
    std::condition_variable heard;
    std::optional<std::string> finalText;
    speech::PocketSphinxRecognizer engine;
    const auto recognition = engine.start(clip->file, [&](std::string text, bool isFinal) {
        if (!isFinal) return;
        const std::lock_guard lock(mutex);
        finalText = std::move(text);
        heard.notify_all();
    });
    std::unique_lock lock(mutex);
    heard.wait_for(lock, std::chrono::minutes(2), [&] { return finalText.has_value(); });
    ASSERT_TRUE(finalText) << "no final text";
    EXPECT_FALSE(finalText->empty());
    EXPECT_TRUE(std::ranges::all_of(*finalText, [](char c) { return (c >= 'a' && c <= 'z') || c == ' ' || c == '\''; }))
        << *finalText;
}

}  // namespace
}  // namespace vevu::fixtures::sound
