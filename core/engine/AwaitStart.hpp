// The short day label of a capture's await line.
#pragma once

#include <string>

#include "platform/time/Calendar.hpp"

namespace vevu::CaptureEngine::detail {

// The abbreviated month and the day ("Mar 5" in English) in the user's
// current locale, in the calendar's time zone.
[[nodiscard]] std::string formatDay(double ms, const time::Calendar& calendar);

}  // namespace vevu::CaptureEngine::detail
