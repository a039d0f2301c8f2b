/*
 * Assembles the transcriber from its production parts: it owns the recogniser alone, shares the
 * clip files with the transcriptions it spawns, and keeps only references to `runtime` and
 * `permissions`.
 */
#include "Vevu/services/speech/MakeOnDeviceTranscriber.hpp"

#include "Vevu/services/speech/PocketSphinxRecognizer.hpp"
#include "platform/text/Locale.hpp"

namespace vevu::speech {

std::unique_ptr<OnDeviceTranscriber> makeOnDeviceTranscriber(async::Runtime& runtime, PermissionFlow& permissions) {
    return std::make_unique<OnDeviceTranscriber>(
        runtime, permissions,
        std::make_unique<PocketSphinxRecognizer>(SphinxModel::installedEnglish(),
                                                 PocketSphinxRecognizer::WarmUp::inBackground),
        std::make_shared<DiskClipFiles>(), [] { return text::defaultLocaleId(); });
}

}  // namespace vevu::speech
