/*
 * Pins the derived limits at compile time and builds both labels from maxBytes, so they follow the
 * cap.
 */
#include "capture/VoiceLimits.hpp"

#include "storage/AttachmentRules.hpp"

namespace vevu::VoiceLimits {

static_assert(ceilingBytes == 31'326'208);
static_assert(bytesPerSecond == 4'000);

std::string limitLabel() { return AttachmentRules::formatBytes(maxBytes); }

std::string stoppedLabel() { return "Stopped at the " + limitLabel() + " limit"; }

}  // namespace vevu::VoiceLimits
