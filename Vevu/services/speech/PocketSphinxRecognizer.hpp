// The speech engine of this computer: pocketsphinx with its packaged
// US-English model, entirely on the device. Each recognition decodes its
// clip (ClipDecoder) on a thread of its own and feeds the decoder a quarter
// of a second at a time; after each piece the hypothesis so far is a
// partial result when it changed, and the end of the file (or an error) is
// the final one. A cancel stops the thread before its next piece, and it
// reports nothing more.
//
// Loading the model takes a second or two, so the engine keeps one loaded
// decoder between recognitions, and may load it in the background as soon
// as it is made (`warmUp`), so that the first clip is heard at once.
//
//     PocketSphinxRecognizer engine;                      // the installed model
//     if (engine.available("en_US")) auto run = engine.start(file, onResult);
//
// Only English has a packaged model: any other language has no engine.
// Destroying the engine stops its recognitions and waits for their threads.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Vevu/services/speech/SpeechRecognizer.hpp"

namespace vevu::speech {

// Where a pocketsphinx model lies.
struct SphinxModel {
    std::filesystem::path acousticModel;
    std::filesystem::path languageModel;
    std::filesystem::path dictionary;

    // The US-English model of Debian's pocketsphinx-en-us.
    [[nodiscard]] static SphinxModel installedEnglish();
    [[nodiscard]] bool isInstalled() const;
};

class PocketSphinxRecognizer final : public SpeechRecognizer {
public:
    // Samples fed to the decoder between two looks at the stop flag and two
    // partial results.
    static constexpr std::size_t chunkSamples = 4'000;

    enum class WarmUp { no, inBackground };

    explicit PocketSphinxRecognizer(SphinxModel model = SphinxModel::installedEnglish(), WarmUp warmUp = WarmUp::no);
    ~PocketSphinxRecognizer() override;
    PocketSphinxRecognizer(const PocketSphinxRecognizer&) = delete;
    PocketSphinxRecognizer& operator=(const PocketSphinxRecognizer&) = delete;

    [[nodiscard]] bool available(const std::string& locale) const override;
    [[nodiscard]] std::unique_ptr<Recognition> start(const std::filesystem::path& file,
                                                     ResultHandler onResult) override;

    struct Run;
    struct Decoders;

private:
    std::shared_ptr<Run> startThread(std::function<void(const std::atomic<bool>& stop)> work);
    void reapFinished();

    SphinxModel model_;
    std::shared_ptr<Decoders> decoders_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<Run>> runs_;
};

}  // namespace vevu::speech
