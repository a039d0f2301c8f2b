// The speech-to-text of voice captures, a port: the model only ever asks it
// to drop everything it is working on, when the account's data goes away.
#pragma once

namespace vevu {

class RecordingTranscriber {
public:
    virtual ~RecordingTranscriber() = default;

    // Stops every transcription under way and forgets its result. Never
    // fails.
    virtual void cancelAll() = 0;
};

}  // namespace vevu
