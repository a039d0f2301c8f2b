// The delivery state of a todo's nudge (the reminder the ingest service
// sends at `nudgeAt`): "pending" while it waits to be sent, then "sent", or
// "cancelled". Any other stored text is kept as it is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vevu::NudgeStatus {

inline constexpr std::string_view pending = "pending";
inline constexpr std::string_view sent = "sent";
inline constexpr std::string_view cancelled = "cancelled";

// A nudge that may still go out becomes "cancelled"; one already delivered
// stays "sent", and a todo that never had a nudge status keeps none.
[[nodiscard]] std::optional<std::string> cancelledUnlessSent(const std::optional<std::string>& status);

}  // namespace vevu::NudgeStatus
