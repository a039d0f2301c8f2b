/*
 * Joins the recording player to Qt's file player and passes the runtime folder as a function,
 * looked up at each call.
 */
#include <memory>

#include "Vevu/services/audio/QtAudioFilePlayer.hpp"
#include "Vevu/services/audio/RecordingPlayer.hpp"
#include "platform/files/Folders.hpp"

namespace vevu::audio {

std::unique_ptr<AttachmentPlayer> makeAttachmentPlayer() {
    return std::make_unique<RecordingPlayer>(std::make_unique<QtAudioFilePlayer>(),
                                             [] { return files::runtimeFolder(); });
}

}  // namespace vevu::audio
