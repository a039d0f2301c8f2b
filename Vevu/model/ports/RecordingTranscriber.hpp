// The on-device speech-to-text of voice captures, a port: transcribes a
// stopped recording waiting in the composer, told by the pending file's id,
// and reports through two callbacks: each transcript so far (the whole text
// each time), and whether it holds the panel open while it asks for speech
// permission. The model sets the callbacks once; they may be called from
// any thread.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace vevu {

class RecordingTranscriber {
public:
    using TranscriptCallback = std::function<void(std::string id, std::string text)>;
    using HoldCallback = std::function<void(bool hold)>;

    virtual ~RecordingTranscriber() = default;

    // Installs the callbacks; later transcriptions report through them.
    virtual void setCallbacks(TranscriptCallback onTranscript, HoldCallback onHold) = 0;
    // Starts transcribing the recording in `file` for the pending file `id`.
    virtual void transcribe(const std::string& id, const std::filesystem::path& file) = 0;
    // Stops the transcription of `id` for good and deletes its audio; no
    // transcript of it arrives later. Nothing for an unknown id.
    virtual void cancel(const std::string& id) = 0;
    // Stops every transcription under way and forgets its result. Never
    // fails.
    virtual void cancelAll() = 0;
};

}  // namespace vevu
