// The real engine over clips spoken at test time: partial results while it
// listens, a final text at the end, nothing for silence or a damaged file,
// and nothing more once cancelled. Skipped where espeak-ng or the English
// model is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Vevu/services/speech/DesktopPermissionPlatform.hpp"
#include "Vevu/services/speech/MakeOnDeviceTranscriber.hpp"
#include "Vevu/services/speech/PocketSphinxRecognizer.hpp"
#include "support/ModelRuntime.hpp"
#include "support/SpokenClips.hpp"
#include "support/TempFolder.hpp"

namespace vevu::speech {
namespace {

// What the engine reported for one clip, collected from its thread.
class HeardResults {
public:
    SpeechRecognizer::ResultHandler handler() {
        return [this](std::string text, bool isFinal) {
            const std::lock_guard lock(mutex_);
            (isFinal ? finals_ : partials_).push_back(std::move(text));
            changed_.notify_all();
        };
    }
    // The final text, once it came (within a generous bound for a loaded
    // machine).
    std::optional<std::string> waitForFinal() {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::minutes(2), [this] { return !finals_.empty(); });
        return finals_.empty() ? std::nullopt : std::optional(finals_.front());
    }
    void waitForPartial() {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::minutes(2), [this] { return !partials_.empty() || !finals_.empty(); });
    }
    std::vector<std::string> partials() {
        const std::lock_guard lock(mutex_);
        return partials_;
    }
    std::vector<std::string> finals() {
        const std::lock_guard lock(mutex_);
        return finals_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> partials_;
    std::vector<std::string> finals_;
};

bool isPlainLowerCase(const std::string& text) {
    return std::ranges::all_of(text, [](char c) { return (c >= 'a' && c <= 'z') || c == ' ' || c == '\''; });
}

// The share of the expected words that the text holds, in order.
double wordsHeard(const std::string& expected, const std::string& heard) {
    std::vector<std::string> wanted;
    std::string word;
    for (std::istringstream in(expected); in >> word;) wanted.push_back(word);
    std::size_t next = 0;
    std::size_t found = 0;
    for (std::istringstream in(heard); in >> word;) {
        const auto match = std::find(wanted.begin() + static_cast<std::ptrdiff_t>(next), wanted.end(), word);
        if (match == wanted.end()) continue;
        next = static_cast<std::size_t>(match - wanted.begin()) + 1;
        ++found;
    }
    return wanted.empty() ? 1 : static_cast<double>(found) / static_cast<double>(wanted.size());
}

class PocketSphinxTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!SphinxModel::installedEnglish().isInstalled()) GTEST_SKIP() << "the English speech model is not installed";
    }
    // A clip of `text` spoken, or a skip when espeak-ng is missing.
    std::optional<std::filesystem::path> spoken(const std::string& name, const std::string& text) {
        const std::filesystem::path file = folder.path() / (name + ".wav");
        if (!fixtures::speakInto(file, text)) return std::nullopt;
        return file;
    }

    fixtures::TempFolder folder{"vevu-speech"};
};

TEST_F(PocketSphinxTest, HearsSpokenEnglishWithPartialResultsBeforeTheFinalText) {
    struct Spoken {
        const char* name;
        const char* text;
        double leastHeard;  // the share of its words the engine must get
    };
    for (const Spoken s :
         {Spoken{"hello", "hello", 1.0}, Spoken{"sentence", "hello world this is a voice note", 0.7}}) {
        SCOPED_TRACE(s.name);
        const auto clip = spoken(s.name, s.text);
        if (!clip) GTEST_SKIP() << "espeak-ng is not installed";
        PocketSphinxRecognizer engine;
        HeardResults heard;

        auto recognition = engine.start(*clip, heard.handler());
        const std::optional<std::string> final = heard.waitForFinal();

        ASSERT_TRUE(final);
        const std::vector<std::string> partials = heard.partials();
        ASSERT_FALSE(partials.empty());
        for (const std::string& partial : partials) {
            EXPECT_FALSE(partial.empty());
            EXPECT_TRUE(isPlainLowerCase(partial)) << partial;
        }
        EXPECT_TRUE(isPlainLowerCase(*final)) << *final;
        const double share = wordsHeard(s.text, *final);
        std::cout << "[ heard    ] \"" << s.text << "\" as \"" << *final << "\" (" << share * 100
                  << "% of its words)\n";
        RecordProperty(std::string("heard_") + s.name, *final);
        EXPECT_GE(share, s.leastHeard) << *final;
        EXPECT_EQ(heard.finals().size(), 1U);
    }
}

TEST_F(PocketSphinxTest, HearsNothingInSilenceOrADamagedFile) {
    const std::filesystem::path silence = folder.path() / "silence.wav";
    fixtures::writeSilence(silence, 2);
    const std::filesystem::path damaged = folder.path() / "damaged.m4a";
    std::ofstream(damaged, std::ios::binary) << std::string(4'000, 'a');

    for (const auto& clip : {silence, damaged, folder.path() / "missing.m4a"}) {
        SCOPED_TRACE(clip.filename());
        PocketSphinxRecognizer engine;
        HeardResults heard;

        auto recognition = engine.start(clip, heard.handler());
        const std::optional<std::string> final = heard.waitForFinal();

        ASSERT_TRUE(final);
        EXPECT_EQ(*final, "");
        EXPECT_TRUE(heard.partials().empty());
    }
}

// A cancel stops the thread before its next piece of audio: the engine,
// which waits for its threads when it goes, ends, and no final result
// comes.
TEST_F(PocketSphinxTest, ACancelledRecognitionReportsNothingMore) {
    const auto clip = spoken("long",
                             "one two three four five six seven eight nine ten eleven twelve thirteen "
                             "fourteen fifteen sixteen seventeen eighteen nineteen twenty");
    if (!clip) GTEST_SKIP() << "espeak-ng is not installed";
    HeardResults heard;
    {
        PocketSphinxRecognizer engine;
        auto recognition = engine.start(*clip, heard.handler());
        heard.waitForPartial();
        recognition->cancel();
    }

    EXPECT_TRUE(heard.finals().empty());
}

// The engine keeps its loaded decoder between clips (it is back before the
// final result is reported): the next clip is heard as a fresh engine
// hears it.
TEST_F(PocketSphinxTest, AKeptDecoderHearsTheNextClipAsAFreshOneDoes) {
    const auto first = spoken("first", "one two three four five six seven eight nine ten");
    const auto second = spoken("second", "hello world this is a voice note");
    if (!first || !second) GTEST_SKIP() << "espeak-ng is not installed";
    HeardResults fresh;
    {
        PocketSphinxRecognizer engine;
        auto recognition = engine.start(*second, fresh.handler());
        ASSERT_TRUE(fresh.waitForFinal());
    }

    PocketSphinxRecognizer engine;
    HeardResults before;
    auto earlier = engine.start(*first, before.handler());
    ASSERT_TRUE(before.waitForFinal());
    HeardResults afterwards;
    auto recognition = engine.start(*second, afterwards.handler());
    const std::optional<std::string> heard = afterwards.waitForFinal();

    ASSERT_TRUE(heard);
    EXPECT_EQ(*heard, fresh.finals().at(0));
    EXPECT_EQ(afterwards.partials(), fresh.partials());
}

// The app's transcriber as the app makes it: this desktop's permissions,
// the real engine, the clip's file on disk.
TEST_F(PocketSphinxTest, TheAppsTranscriberFillsInASpokenClipAndDeletesItsFile) {
    const auto clip = spoken("note", "hello world this is a voice note");
    if (!clip) GTEST_SKIP() << "espeak-ng is not installed";
    fixtures::ModelRuntime rt;
    DesktopPermissionPlatform platform([] { return true; });
    PermissionFlow permissions(platform, rt.clock);
    const std::unique_ptr<OnDeviceTranscriber> transcriber = makeOnDeviceTranscriber(rt.runtime, permissions);
    std::vector<std::string> texts;
    transcriber->setCallbacks(
        [&](const std::string& id, const std::string& text) { texts.push_back(id + ": " + text); }, [](bool) {});

    transcriber->transcribe("file-1", *clip);
    const bool ended = rt.main.runUntil([&] { return !std::filesystem::exists(*clip); }, std::chrono::minutes(2));

    ASSERT_TRUE(ended);
    ASSERT_FALSE(texts.empty());
    EXPECT_TRUE(texts.back().starts_with("file-1: hello world")) << texts.back();
    EXPECT_TRUE(transcriber->taskIds().empty());
}

TEST(PocketSphinxRecognizer, RecognisesEnglishOnlyAndOnlyWithItsModel) {
    const bool installed = SphinxModel::installedEnglish().isInstalled();
    const PocketSphinxRecognizer engine;
    EXPECT_EQ(engine.available("en_US"), installed);
    EXPECT_EQ(engine.available("en_GB"), installed);
    EXPECT_EQ(engine.available("en"), installed);
    EXPECT_FALSE(engine.available("de_DE"));
    EXPECT_FALSE(engine.available("eno"));
    EXPECT_FALSE(engine.available(""));

    const PocketSphinxRecognizer missing(SphinxModel{"/nowhere/en-us", "/nowhere/en-us.lm.bin", "/nowhere/dict"});
    EXPECT_FALSE(missing.available("en_US"));
}

}  // namespace
}  // namespace vevu::speech
