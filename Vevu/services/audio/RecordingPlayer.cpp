/*
 * Plays a recording from its bytes by way of a file, since the underlying player is given a path.
 * play() ends whatever went before, writes a fresh copy and starts it; stop() undoes both steps.
 * copy_ ties the two together: while it is set, there is a copy that stop() still has to remove.
 */
#include "Vevu/services/audio/RecordingPlayer.hpp"

#include <algorithm>
#include <system_error>
#include <utility>

#include "Vevu/model/vault/PrivateRuntimeFolder.hpp"
#include "platform/files/AtomicFile.hpp"
#include "platform/ids/Uuid.hpp"
#include "storage/AttachmentRules.hpp"

namespace vevu::audio {

namespace {

constexpr std::size_t kLongestExtension = 16;

bool isAsciiLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}  // namespace

RecordingPlayer::RecordingPlayer(std::unique_ptr<AudioFilePlayer> player, RuntimeFolder runtimeFolder)
    : player_(std::move(player)), runtimeFolder_(std::move(runtimeFolder)) {
    sweepAudioFolder(runtimeFolder_, folderName);
}

RecordingPlayer::~RecordingPlayer() { stop(); }

std::string RecordingPlayer::copyExtension(std::string_view filename) {
    const std::string extension = AttachmentRules::extensionOf(filename);
    // Upper-case letters fail this test too, so it counts on extensionOf to have lowered them.
    if (extension.empty() || extension.size() > kLongestExtension ||
        !std::ranges::all_of(extension, isAsciiLetterOrDigit)) {
        return "m4a";
    }
    return extension;
}

void RecordingPlayer::play(const std::vector<std::uint8_t>& data, const std::string& filename) {
    stop();
    const std::string name = "vevu-play-" + ids::upperCaseUuidV4() + "." + copyExtension(filename);
    std::filesystem::path copy;
    try {
        copy = readyAudioFolder(runtimeFolder_, folderName) / name;
        files::writeAtomically(copy, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    } catch (const AudioFolderError& error) {
        throw AttachmentPlayerError(error.what());
    } catch (const files::FileError& error) {
        throw AttachmentPlayerError(error.what());
    }
    // Noted before playback starts, so that the stop() in the handler below also deletes a copy
    // that would not play.
    copy_ = copy;
    try {
        player_->play(copy);
    } catch (const AudioPlaybackError& error) {
        stop();
        throw AttachmentPlayerError(error.what());
    }
}

void RecordingPlayer::stop() {
    // Playback ends before its file is removed. A failed removal is ignored, as the destructor
    // comes this way and must not throw.
    player_->stop();
    if (!copy_) return;
    std::error_code ignored;
    std::filesystem::remove(*copy_, ignored);
    copy_.reset();
}

}  // namespace vevu::audio
