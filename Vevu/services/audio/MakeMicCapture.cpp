#include <memory>

#include "Vevu/services/audio/MicRecorder.hpp"
#include "Vevu/services/audio/QtAudioInput.hpp"
#include "platform/files/Folders.hpp"

namespace vevu::audio {

std::unique_ptr<MicCapture> makeMicCapture(const Clock& clock) {
    return std::make_unique<MicRecorder>(std::make_unique<QtAudioInput>(), clock,
                                         [] { return files::runtimeFolder(); });
}

}  // namespace vevu::audio
