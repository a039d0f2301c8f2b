// The app's recording transcriber: pocketsphinx (its model loaded in the
// background from the start) over the clips' files on disk, for the process's locale (text::defaultLocaleId()), after the
// speech permission step of `permissions`, which must outlive it.
#pragma once

#include <memory>

#include "Vevu/services/speech/OnDeviceTranscriber.hpp"

namespace vevu::speech {

[[nodiscard]] std::unique_ptr<OnDeviceTranscriber> makeOnDeviceTranscriber(async::Runtime& runtime,
                                                                           PermissionFlow& permissions);

}  // namespace vevu::speech
