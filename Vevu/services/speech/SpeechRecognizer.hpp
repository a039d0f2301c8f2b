// The speech engine behind the recording transcriber, a port: whether it
// can recognise speech of a locale on this computer, and a recognition of
// one audio file with partial results. The production engine is
// PocketSphinxRecognizer; tests script a fake.
//
//     if (!recognizer.available("en_US")) return;   // no engine for the locale
//     auto recognition = recognizer.start(file, [](std::string text, bool isFinal) { ... });
//     recognition->cancel();
//
// `available` and `start` are called on the main thread; the result handler
// is called on the engine's own thread.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace vevu::speech {

// One recognition under way.
class Recognition {
public:
    virtual ~Recognition() = default;
    // Asks the recognition to stop; it stops soon after, and may still
    // report once more.
    virtual void cancel() = 0;
};

class SpeechRecognizer {
public:
    // Each result: the whole text so far (lower-case, no punctuation, maybe
    // empty) and whether it is the last one. An error ends the recognition
    // with a final result.
    using ResultHandler = std::function<void(std::string text, bool isFinal)>;

    virtual ~SpeechRecognizer() = default;

    // Whether speech of `locale` (an ICU identifier, "en_US") can be
    // recognised on this computer, with nothing sent elsewhere.
    [[nodiscard]] virtual bool available(const std::string& locale) const = 0;
    // Starts recognising the audio in `file` and returns at once; results go
    // to `onResult` from another thread.
    [[nodiscard]] virtual std::unique_ptr<Recognition> start(const std::filesystem::path& file,
                                                             ResultHandler onResult) = 0;
};

}  // namespace vevu::speech
