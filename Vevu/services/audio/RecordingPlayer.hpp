// The app's player of recordings: the model's AttachmentPlayer. The clear
// bytes it is given are written to a copy of its own, "vevu-play-<UUID>." +
// the attachment's extension ("m4a" without one), in the private folder
// "vevu" / "Playback" of the session's runtime folder (never the shared
// temporary folder), and played from there. One recording plays at a time:
// the copy goes when the next play replaces it (before the next copy is
// written) or at stop(). Creating the player sweeps the copies a crashed
// run left behind. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Vevu/model/ports/AttachmentPlayer.hpp"
#include "Vevu/services/audio/AudioFilePlayer.hpp"
#include "Vevu/services/audio/AudioFolders.hpp"

namespace vevu::audio {

class RecordingPlayer final : public AttachmentPlayer {
public:
    static constexpr std::string_view folderName = "Playback";

    RecordingPlayer(std::unique_ptr<AudioFilePlayer> player, RuntimeFolder runtimeFolder);
    ~RecordingPlayer() override;
    RecordingPlayer(const RecordingPlayer&) = delete;
    RecordingPlayer& operator=(const RecordingPlayer&) = delete;

    void play(const std::vector<std::uint8_t>& data, const std::string& filename) override;
    void stop() override;

    // The extension of a copy: the attachment's own, lower-cased, or "m4a"
    // when it has none. The name comes from a row another device may have
    // written, so an extension other than up to 16 ASCII letters and digits
    // is not used either: a copy's name never leaves its folder.
    [[nodiscard]] static std::string copyExtension(std::string_view filename);

private:
    std::unique_ptr<AudioFilePlayer> player_;
    RuntimeFolder runtimeFolder_;
    std::optional<std::filesystem::path> copy_;
};

// The player over Qt Multimedia and the session's runtime folder.
[[nodiscard]] std::unique_ptr<AttachmentPlayer> makeAttachmentPlayer();

}  // namespace vevu::audio
