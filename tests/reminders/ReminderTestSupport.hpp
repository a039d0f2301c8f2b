// What the reminder tests share: where their clocks start, an hour, and the
// phone number nudges go to.
#pragma once

#include "support/TimeFixtures.hpp"

namespace vevu::fixtures::reminders {

// 09:00 on 16 December 2026 in New York.
inline constexpr double nowMs = localMs(2026, 12, 16, 9, 0, -5);
inline constexpr double kHour = 3'600'000;
inline constexpr const char* kPhone = "+15551234567";

}  // namespace vevu::fixtures::reminders
