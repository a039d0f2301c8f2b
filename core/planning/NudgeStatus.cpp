/*
 * Returns an absent or "sent" status unchanged and replaces any other text with "cancelled".
 */
#include "planning/NudgeStatus.hpp"

namespace vevu::NudgeStatus {

std::optional<std::string> cancelledUnlessSent(const std::optional<std::string>& status) {
    if (!status || *status == sent) return status;
    return std::string(cancelled);
}

}  // namespace vevu::NudgeStatus
