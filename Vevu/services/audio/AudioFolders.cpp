/*
 * Prepares and sweeps private audio folders, looking up the runtime folder on each call. Preparing
 * turns a std::exception or a refused folder into AudioFolderError, while sweeping swallows
 * whatever goes wrong.
 */
#include "Vevu/services/audio/AudioFolders.hpp"

#include <optional>
#include <string>

#include "Vevu/model/vault/PrivateRuntimeFolder.hpp"

namespace vevu::audio {

std::filesystem::path readyAudioFolder(const RuntimeFolder& runtimeFolder, std::string_view name) {
    std::optional<std::filesystem::path> folder;
    try {
        folder = privatefolder::prepare(runtimeFolder(), name);
    } catch (const std::exception& error) {
        throw AudioFolderError(std::string("no runtime folder: ") + error.what());
    }
    if (!folder) throw AudioFolderError("the folder \"" + std::string(name) + "\" is not private");
    return *folder;
}

void sweepAudioFolder(const RuntimeFolder& runtimeFolder, std::string_view name) noexcept {
    // The function is noexcept, so a throw from the folder lookup that escaped here would end the
    // program.
    try {
        privatefolder::remove(privatefolder::in(runtimeFolder(), name));
    } catch (...) {  // no runtime folder: nothing of ours to sweep
    }
}

}  // namespace vevu::audio
