// The recording transcriber: turns a stopped voice recording into text on
// this computer while it waits in the composer, so that the capture is
// filed with its transcript. For each clip it takes the speech permission
// step (PermissionFlow), runs the speech engine (SpeechRecognizer) over the
// clip's file with partial results, hands every non-empty text to the
// model, and deletes the file when it is done. A cancelled clip never
// reports again.
//
//     OnDeviceTranscriber transcriber(runtime, permissions, std::move(engine), files, locale);
//     transcriber.setCallbacks(onTranscript, onHold);
//     transcriber.transcribe("file-1", clip.file);   // the transcriber owns the file from here on
//     transcriber.cancel("file-1");                  // for good; the file goes
//
// Main thread only: the engine's results and the end of each permission
// step reach it as turns of the main thread that find it through a weak
// handle, so what comes after it has gone does nothing. The permission flow
// outlives it. It owns the clips' files: each is deleted
// exactly once, whichever way its transcription ends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Vevu/model/ports/RecordingTranscriber.hpp"
#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/services/speech/ClipFiles.hpp"
#include "Vevu/services/speech/PermissionFlow.hpp"
#include "Vevu/services/speech/SpeechRecognizer.hpp"

namespace vevu::speech {

class OnDeviceTranscriber final : public RecordingTranscriber {
public:
    // The user's locale, asked for each clip.
    using LocaleSource = std::function<std::string()>;

    OnDeviceTranscriber(async::Runtime& runtime, PermissionFlow& permissions,
                        std::unique_ptr<SpeechRecognizer> recognizer, std::shared_ptr<ClipFiles> files,
                        LocaleSource locale);
    // Stops every transcription; the files of those under way go.
    ~OnDeviceTranscriber() override;
    OnDeviceTranscriber(const OnDeviceTranscriber&) = delete;
    OnDeviceTranscriber& operator=(const OnDeviceTranscriber&) = delete;

    void setCallbacks(TranscriptCallback transcript, HoldCallback hold) override;
    void transcribe(const std::string& id, const std::filesystem::path& file) override;
    void cancel(const std::string& id) override;
    void cancelAll() override;

    // A result of the engine, on the main thread.
    void handleResult(const std::string& id, const std::string& text, bool isFinal);

    // What runs, for tests: the clips being recognised, the files they own,
    // the clips whose results are dropped, and how often cancelAll() ran.
    [[nodiscard]] std::vector<std::string> taskIds() const;
    [[nodiscard]] std::vector<std::string> fileIds() const;
    [[nodiscard]] const std::set<std::string>& cancelled() const noexcept { return cancelled_; }
    [[nodiscard]] std::uint64_t generation() const noexcept { return generation_; }

private:
    // What the engine's thread holds: a way back to the transcriber that
    // only the main thread follows, once it has seen it still exists.
    struct Anchor {
        OnDeviceTranscriber* transcriber;
    };

    static async::Task<> transcription(std::weak_ptr<Anchor> self, std::shared_ptr<ClipFiles> files,
                                       PermissionFlow& permissions, std::string id, std::filesystem::path file,
                                       std::uint64_t noted);
    void afterPermission(const std::string& id, const std::filesystem::path& file, std::uint64_t noted,
                         SpeechAuthorization status);
    void recognize(const std::string& id, const std::filesystem::path& file);
    void finish(const std::string& id);
    // Stops the id's recognition and deletes its file.
    void forget(const std::string& id);

    async::Runtime& runtime_;
    PermissionFlow& permissions_;
    std::unique_ptr<SpeechRecognizer> recognizer_;
    std::shared_ptr<ClipFiles> clipFiles_;
    LocaleSource locale_;

    TranscriptCallback onTranscript_ = [](std::string, std::string) {};
    HoldCallback onHold_ = [](bool) {};
    std::map<std::string, std::unique_ptr<Recognition>> tasks_;
    std::map<std::string, std::filesystem::path> files_;
    std::set<std::string> cancelled_;
    std::uint64_t generation_ = 0;

    // The transcriptions still in their permission step, cancelled when the
    // transcriber goes.
    std::vector<async::TaskHandle<>> waiting_;
    std::shared_ptr<Anchor> anchor_;
};

}  // namespace vevu::speech
