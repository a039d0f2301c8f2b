/*
 * Builds the recorder over Qt's audio input and then hands it the access check; an empty check
 * leaves the answer to whether an input exists.
 */
#include <memory>
#include <utility>

#include "Vevu/services/audio/MicRecorder.hpp"
#include "Vevu/services/audio/QtAudioInput.hpp"
#include "platform/files/Folders.hpp"

namespace vevu::audio {

std::unique_ptr<MicCapture> makeMicCapture(const Clock& clock, MicRecorder::AccessCheck access) {
    auto recorder =
        std::make_unique<MicRecorder>(std::make_unique<QtAudioInput>(), clock, [] { return files::runtimeFolder(); });
    recorder->setAccessCheck(std::move(access));
    return recorder;
}

}  // namespace vevu::audio
